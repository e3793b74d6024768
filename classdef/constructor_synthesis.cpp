// Constructor synthesis: after the sections, the class's list of methods is
// completed so that translation sees a plain file of functions. A written
// constructor first creates the object with _kobs_instance and calls
// _kobs_constructor_done before every exit; a class without one gets a
// synthesised constructor, declared to the class object system too; every
// class file starts with the forwarding function dummy____. All nodes are
// made up here from generated leaves (position 0 unless stated).

#include <kobs/catalog_class.h>
#include <utility/ut_print.h>

#include "classdef/class_tree.h"
#include "classdef/kobs_call.h"
#include "classdef/superclass_pass.h"
#include "frontend/parser/parser.h"
#include "frontend/tree/pt_dump.h"

namespace sl = string_literals;

namespace {

// Children of a function definition: keyword, outputs, name, inputs,
// separator, body, `end`.
constexpr std::int32_t kBody = 5;

template <class T>
bool is_return_statement(const _M_parse_tree_T<T>& node) {
  return node.is_list_of(NonExprStmt) && node.has_children() && node.node.children[0].is_leaf() &&
         node.node.children[0].leaf.code == M_RETURN;
}

}  // namespace

template <class T>
void MPARSER_T<T>::clean_up_class_tree(Tree* result) {
  Stringer_T<T> qualified;
  qualified.add(class_name);
  qualified.add(sl::DOT<T>::value);
  qualified.add(class_name);
  if (class_state.ctor_node == nullptr) {
    const Tree constructor = make_null_constructor(qualified.text());
    *result = this->roll_up(this->yr2(Stmts, *result, constructor));
    const T* none[1] = {nullptr};
    const T* outputs[1] = {sl::OBJ<T>::value};
    const classdef::Narrow<T> method(*this, class_name);
    const classdef::Narrow<T> name(*this, qualified.text());
    classdef::NarrowArray<T> output_types(*this, none, 1);
    classdef::NarrowArray<T> input_types(*this, none, 0);
    classdef::NarrowArray<T> output_names(*this, outputs, 1);
    classdef::NarrowArray<T> input_names(*this, none, 0);
    // The method id is not needed: no attributes apply to it.
    classdef::kobs_call(*this, static_cast<Tree*>(nullptr), [&](kobs::ParserInterface& cos) {
      cos.addMethod(class_name_id, method.get(), name.get(), false, 1, output_types.get(), 0, input_types.get(),
                    output_names.get(), input_names.get(), true);
    });
  } else {
    clean_up_constructor();
  }
  *result = this->roll_up(this->yr2(Stmts, make_dummy(class_name), *result));
}

// The written constructor: the exit call before every return and at the
// end, the instance statement first (creating "%O" when the class has
// superclasses, else the output itself), then the superclass pass.
template <class T>
void MPARSER_T<T>::clean_up_constructor() {
  ClassDefState_T<T>& state = class_state;
  Tree* body = &state.ctor_node->node.children[kBody];
  if (!plug_constructor_exits(body)) *body = this->yr2(Stmts, *body, make_exit_call());
  const T* object = state.nsupers > 0 ? sl::PERCENT_O<T>::value : state.ctor_output;
  *body = this->roll_up(this->yr2(Stmts, instance(state.ctor_position, object), *body));
  if (state.nsupers > 0) classdef::superclass_pass(*this, body);
}

// function obj = Foo.Foo: obj = _kobs_instance; then one implicit
// superclass constructor call per superclass, in the order of the stashed
// superclasses (reverse source order); then _kobs_constructor_done.
template <class T>
_M_parse_tree_T<T> MPARSER_T<T>::make_null_constructor(const T* qualified_name) {
  ClassDefState_T<T>& state = class_state;
  const T* object = this->namehash_add(sl::OBJ<T>::value);
  state.ctor_output = object;
  Tree superclasses = this->made_up_leaf(M_EOL);
  for (std::int32_t j = 0; j < state.nsupers; ++j) {
    superclasses = this->yr2(Stmts, superclasses, gen_super_ctor(state.supers[j], object));
  }
  const Tree body = this->roll_up(
      this->yr3(Stmts, instance(state.class_name_position, object), superclasses, make_exit_call()));
  const Tree definition = this->yr7(
      ClosedFcnDef, PT_BUILDER_T<T>::made_up_leaf(M_FUNCTION_TOKEN, classdef::kFunctionKeywordLength),
      this->yr2(FcnOneOutput, this->make_id(object, 0), this->made_up_leaf(M_EQ)), this->make_id(qualified_name, 0),
      this->yred(NoFcnInputs, 0, nullptr), this->made_up_leaf(M_EOL), body,
      PT_BUILDER_T<T>::made_up_leaf(M_END, classdef::kEndKeywordLength));
  Tree result = this->yr2(Stmts, this->yr1(NonExprStmt, definition), this->made_up_leaf(M_EOL));
  if (pt_dump_switch) {
    utPrintf("\nNull Constructor:\n");
    ptDump(&result, 0, 1);
  }
  return result;
}

// function [varargout] = dummy____(varargin)
//   [varargout{1:nargout}] = K(varargin{:});
// end
template <class T>
_M_parse_tree_T<T> MPARSER_T<T>::make_dummy(const T* class_name_text) {
  const auto leaf = [this](std::uint16_t code) { return this->made_up_leaf(code); };
  const auto id = [this](const T* text) { return this->make_id(text, 0); };
  const Tree outputs = this->yr4(FcnManyOutputs, leaf(M_LSB), this->yr1(IdList, id(sl::VARARGOUT<T>::value)),
                                 leaf(M_RSB), leaf(M_EQ));
  const Tree inputs =
      this->yr3(FcnInputs, leaf(M_LRB), this->yr1(IdList, id(sl::VARARGIN<T>::value)), leaf(M_RRB));
  const Tree range = this->yr3(Colon, this->make_int(sl::ONE<T>::value), leaf(M_COLON), id(sl::NARGOUT<T>::value));
  const Tree targets = this->yr3(
      Matrix, leaf(M_LSB),
      this->yr1(ArrayBody, this->yr1(Row, this->yr4(CellIndex, id(sl::VARARGOUT<T>::value), leaf(M_LCB),
                                                    this->yr1(ExprList, range), leaf(M_RCB)))),
      leaf(M_RSB));
  const Tree all_inputs =
      this->yr4(CellIndex, id(sl::VARARGIN<T>::value), leaf(M_LCB), this->yr1(ExprList, leaf(M_COLON)), leaf(M_RCB));
  const Tree forward =
      this->yr4(Subsref, id(class_name_text), leaf(M_LRB), this->yr1(ExprList, all_inputs), leaf(M_RRB));
  const Tree body = this->yr2(
      Stmts, this->yr2(ExprStmt, this->yr3(MultiAssign, targets, leaf(M_EQ), forward), leaf(M_SEMI)), leaf(M_EOL));
  const Tree definition =
      this->yr7(ClosedFcnDef, PT_BUILDER_T<T>::made_up_leaf(M_FUNCTION_TOKEN, classdef::kFunctionKeywordLength), outputs,
                id(sl::DUMMY<T>::value), inputs, leaf(M_EOL), body,
                PT_BUILDER_T<T>::made_up_leaf(M_END, classdef::kEndKeywordLength));
  return this->yr1(Stmts, this->yr1(NonExprStmt, definition));
}

// Puts the exit call before every return statement below `node`, at any
// depth: a return statement R becomes Stmts [exit call, end of line, R],
// spliced into one list of four. True only when `node` itself was one.
template <class T>
bool MPARSER_T<T>::plug_constructor_exits(Tree* node) {
  if (node->is_leaf()) return false;
  if (is_return_statement(*node)) {
    *node = this->yr3(Stmts, make_exit_call(), this->made_up_leaf(M_EOL), *node);
    return true;
  }
  boost::container::small_vector<Tree*, 32> todo{node};
  while (!todo.empty()) {
    Tree* n = todo.back();
    todo.pop_back();
    for (std::int32_t i = 0; n->has_children() && i < n->node.count; ++i) {
      Tree* child = &n->node.children[i];
      if (!child->is_interior()) continue;
      if (is_return_statement(*child)) {
        *child = this->roll_up(this->yr3(Stmts, make_exit_call(), this->made_up_leaf(M_EOL), *child));
      } else {
        todo.push_back(child);
      }
    }
  }
  return false;
}

// _kobs_constructor_done; and an end of line.
template <class T>
_M_parse_tree_T<T> MPARSER_T<T>::make_exit_call() {
  return this->yr2(Stmts,
                   this->yr2(ExprStmt, this->make_id(sl::KOBS_CONST<T>::value, 0), this->made_up_leaf(M_SEMI)),
                   this->made_up_leaf(M_EOL));
}

// X = _kobs_instance; with every leaf at `position`.
template <class T>
_M_parse_tree_T<T> MPARSER_T<T>::instance(std::uint64_t position, const T* object) {
  Tree statement = this->yr2(
      ExprStmt,
      this->yr3(Assign, this->make_id(object, 0), this->made_up_leaf(M_EQ), this->make_id(sl::KOBS_INST<T>::value, 0)),
      this->made_up_leaf(M_SEMI));
  this->start_location(&statement, position);
  return statement;
}

// X = _kobs_superclass_implicit_construct(X, 'S'); and an end of line. The
// superclass is passed as a string; a bracket form passes as it is.
template <class T>
_M_parse_tree_T<T> MPARSER_T<T>::gen_super_ctor(Tree superclass, const T* object) {
  if (superclass.is_leaf()) {
    superclass.leaf.code = M_STRING;
  } else if (!classdef::is_bracket_form(superclass)) {
    kobs_err(component_ORVANT::catalog_class::key_InvalidSuperclassName(), &superclass);
  }
  const Tree call = this->call(sl::KOBS_SC_IMP_CONST<T>::value, 0,
                               this->yr2(ExprList, this->make_id(object, 0), superclass));
  return this->yr2(
      Stmts,
      this->yr2(ExprStmt, this->yr3(Assign, this->make_id(object, 0), this->made_up_leaf(M_EQ), call),
                this->made_up_leaf(M_SEMI)),
      this->made_up_leaf(M_EOL));
}

#define MFE_CONSTRUCTOR_SYNTHESIS_FOR(T)                                            \
  template void MPARSER_T<T>::clean_up_class_tree(Tree*);                           \
  template void MPARSER_T<T>::clean_up_constructor();                               \
  template _M_parse_tree_T<T> MPARSER_T<T>::make_null_constructor(const T*);        \
  template _M_parse_tree_T<T> MPARSER_T<T>::make_dummy(const T*);                   \
  template bool MPARSER_T<T>::plug_constructor_exits(Tree*);                        \
  template _M_parse_tree_T<T> MPARSER_T<T>::make_exit_call();                       \
  template _M_parse_tree_T<T> MPARSER_T<T>::instance(std::uint64_t, const T*);      \
  template _M_parse_tree_T<T> MPARSER_T<T>::gen_super_ctor(Tree, const T*);
MFE_CONSTRUCTOR_SYNTHESIS_FOR(char)
MFE_CONSTRUCTOR_SYNTHESIS_FOR(char16_t)
#undef MFE_CONSTRUCTOR_SYNTHESIS_FOR
