// External methods (signatures without a body) and the `@` forms of a class
// file: method@Super calls a superclass's method, and obj@Super in a
// constructor calls a superclass's constructor. Both become ordinary calls.

#include <kobs/catalog_class.h>

#include "classdef/class_tree.h"
#include "classdef/method_signature.h"
#include "frontend/parser/parser.h"
#include "frontend/tree/dotted_name.h"

namespace lt = ORVANT::legacy_two_part;
namespace catalog = component_ORVANT::catalog_class;

namespace {

template <class T>
using Node = _M_parse_tree_T<T>;

// A name operand of a superclass call is passed as a string; the bracket
// forms pass as they are; anything else is refused with the catalogue
// message `Key` at the operand.
template <class Key, class T>
void as_string_operand(MPARSER_T<T>& parser, Node<T>* operand) {
  if (operand->is_leaf()) {
    operand->leaf.code = M_STRING;
  } else if (!classdef::is_bracket_form(*operand)) {
    parser.kobs_err(Key(), operand);
  }
}

// An At node that is a function handle, @name: at most two children, the
// first the `@` itself.
template <class T>
bool is_function_handle(const Node<T>& at) {
  return at.node.count <= 2 && at.node.children[0].is_leaf() && at.node.children[0].leaf.code == M_AT;
}

}  // namespace

// A prototype is ClosedFcnDef [outputs, name, inputs].
template <class T>
void MPARSER_T<T>::external_method(Tree* attributes, Tree* prototype) {
  if (!prototype->has_children() || prototype->node.count < 3) return;
  Tree* outputs = &prototype->node.children[0];
  Tree* name = &prototype->node.children[1];
  Tree* inputs = &prototype->node.children[2];
  class_state.method_name = munge_method_name(name);
  classdef::MethodSignature<T> signature;
  const bool taken = signature.take(*this, outputs, inputs, name);
  class_state.method_nin = signature.nin;
  class_state.method_nout = signature.nout;
  if (!taken || this->in_error_mode()) return;
  if (class_state.method_name == class_name) {
    // Still declared, so that the class object system knows the method.
    this->template record_error<lt::m_external_constructor>(nullptr);
    this->error_pos = get_error_position(name);
  }
  const kobs::COSNameID method = signature.declare(*this, name, true);
  if (!this->in_error_mode()) method_av_pairs(method, attributes);
}

// Rewrites the `@` forms of a method body, walking it in source order. In
// a method other than the constructor, method@Super must name the method
// itself (else m_not_current_method) and becomes the call that call_parent
// builds; its operands and arguments are not searched further. In the
// constructor, obj@Super(args) must name the constructor's first output
// (else m_not_output_name) and becomes _kobs_superclass_construct(obj,
// 'Super', args...), for the superclass pass to check.
template <class T>
void MPARSER_T<T>::handle_at_constructions(Tree* node) {
  boost::container::small_vector<Tree*, 32> todo{node};
  const bool in_constructor = class_state.method_name == class_name;
  while (!todo.empty()) {
    Tree* n = todo.back();
    todo.pop_back();
    if (!n->has_children()) continue;
    if (!n->is_list_of(At)) {
      for (std::int32_t i = n->node.count; i-- > 0;) {
        if (n->node.children[i].is_interior()) todo.push_back(&n->node.children[i]);
      }
      continue;
    }
    if (is_function_handle(*n) || n->node.count < 2) continue;
    Tree* object = &n->node.children[0];
    Tree* superclass = &n->node.children[1];
    Tree* arguments = n->node.count >= 3 ? &n->node.children[2] : nullptr;
    if (!in_constructor) {
      Tree* method =
          object->is_list_of(Dot) && object->has_children() ? &object->node.children[object->node.count - 1] : object;
      if (!classdef::has_text(*method, class_state.method_name)) {
        this->template record_error<lt::m_not_current_method>(nullptr);
        this->error_pos = get_error_position(method);
      }
      *n = call_parent(object, superclass, arguments);
      continue;
    }
    if (!classdef::is_id(*object, class_state.ctor_output)) {
      this->template record_error<lt::m_not_output_name>(nullptr);
      this->error_pos = get_error_position(object);
    }
    if (superclass->is_list_of(Dot)) *superclass = m_actions::dot_id(*this, *superclass);
    as_string_operand<catalog::key_InvalidSuperclassName>(*this, superclass);
    Tree parts[3] = {*object};
    int count = 1;
    if (!classdef::is_empty_interior(*superclass)) parts[count++] = *superclass;
    if (arguments != nullptr && !classdef::is_empty_interior(*arguments)) parts[count++] = *arguments;
    const std::uint64_t position = classdef::first_position(*object);
    *n = this->call(string_literals::KOBS_SC_CONST<T>::value, 0, this->yred(ExprList, count, parts));
    this->start_location(n, position);
  }
}

// name@Super and name@Super(args) as
// _feval(_kobs_parent_function('name', 'Super'), args...); for obj.name@Super
// the object obj comes first among the arguments. Both operands are changed
// in place (a dotted superclass name collapsed into one, names turned into
// strings); the made-up leaves get the position of the method name. A method
// operand or a superclass that is not a name is refused through kobs_err.
template <class T>
_M_parse_tree_T<T> MPARSER_T<T>::call_parent(Tree* name, Tree* superclass, const Tree* arguments) {
  if (superclass->is_list_of(Dot)) *superclass = m_actions::dot_id(*this, *superclass);
  Tree* method = name;
  const Tree* object = nullptr;
  if (name->is_list_of(Dot) && name->has_children() && name->node.count >= 2) {
    method = &name->node.children[name->node.count - 1];
    object = &name->node.children[0];
  }
  as_string_operand<catalog::key_InvalidIdBeforeAt>(*this, method);
  as_string_operand<catalog::key_InvalidSuperclassName>(*this, superclass);
  // The two names as one argument list of two: joining them as list
  // fragments would make a bracket-form superclass the kind of the list.
  Tree fcn = this->call(string_literals::KOBS_PARENT_FCN<T>::value, 0, this->yr2(ExprList, *method, *superclass));
  Tree list = this->yr1(ExprList, fcn);
  if (object != nullptr && !classdef::is_empty_interior(*object)) list = this->yr2(ExprList, list, *object);
  if (arguments != nullptr && !classdef::is_empty_interior(*arguments)) list = this->yr2(ExprList, list, *arguments);
  Tree result = this->call(string_literals::FEVAL<T>::value, 0, list);
  this->start_location(&result, classdef::first_position(*method));
  return result;
}

#define MFE_SUPERCLASS_CALLS_FOR(T)                                                    \
  template void MPARSER_T<T>::external_method(Tree*, Tree*);                           \
  template void MPARSER_T<T>::handle_at_constructions(Tree*);                          \
  template _M_parse_tree_T<T> MPARSER_T<T>::call_parent(Tree*, Tree*, const Tree*);
MFE_SUPERCLASS_CALLS_FOR(char)
MFE_SUPERCLASS_CALLS_FOR(char16_t)
#undef MFE_SUPERCLASS_CALLS_FOR
