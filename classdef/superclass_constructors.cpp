// Superclass constructor calls inside a written constructor: the tests that
// recognise them and the statements generated for constructors, the
// rewrites that route the object through "%O", and the pass that checks
// where the calls stand and adds the implicit ones.

#include "classdef/superclass_pass.h"

#include <string>
#include <string_view>
#include <vector>

#include <kobs/cos_dictionary.h>

#include "classdef/class_tree.h"
#include "frontend/parser/parser.h"

namespace lt = ORVANT::legacy_two_part;
namespace sl = string_literals;

namespace {

template <class T>
using Node = _M_parse_tree_T<T>;

// Records error X at `node` with the node's text and raises it at once.
template <class X, class T>
[[noreturn]] void raise_at(MPARSER_T<T>& parser, Node<T>* node) {
  parser.template record_error<X>(parser.keep_error_text(classdef::leaf_string(*node)));
  parser.set_error_position(parser.get_error_position(node));
  parser.issue_error();
  // issue_error throws whenever an error is pending.
  mxErrMsgId(lt::m_complicated_parse(std::string()));
}

// Replaces a name leaf by an identifier with `name`, at the same place.
template <class T>
void rename(MPARSER_T<T>& parser, Node<T>* leaf, const T* name) {
  *leaf = parser.make_id(name, leaf->is_leaf() ? leaf->leaf.position : 0);
}

// Whether an identifier leaf's text has exactly the units of `segment`.
template <class T>
bool is_segment(const Node<T>& node, std::string_view segment) {
  if (!node.is_leaf() || node.leaf.code != M_ID || node.leaf.text == nullptr) return false;
  const std::basic_string_view<T> text(node.leaf.text);
  if (text.size() != segment.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != static_cast<T>(static_cast<unsigned char>(segment[i]))) return false;
  }
  return true;
}

// The last child of a Dot node: its name part.
template <class T>
const Node<T>* dot_name(const Node<T>& dot) {
  return dot.has_children() && dot.node.count >= 2 ? &dot.node.children[dot.node.count - 1] : nullptr;
}

// The segments of a dotted class name.
std::vector<std::string_view> segments_of(std::string_view name) {
  std::vector<std::string_view> segments;
  for (std::size_t start = 0;;) {
    const std::size_t dot = name.find('.', start);
    segments.push_back(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return segments;
    start = dot + 1;
  }
}

// The full name of the class (from the class object system), or "".
std::string full_class_name(const kobs::COSNameID& class_id) {
  kobs::COSStringRecord* record = kobs::COSDictionary::getString(class_id);
  if (record == nullptr) return {};
  std::string name(record->c_str(), record->size());
  record->decr();
  return name;
}

}  // namespace

// A superclass constructor call statement: ExprStmt [K, sep] or
// ExprStmt [Assign [output, =, K], sep], where K calls
// _kobs_superclass_construct or _kobs_superclass_implicit_construct with
// the output and the superclass as its first two arguments.
template <class T>
_M_parse_tree_T<T>* MPARSER_T<T>::is_super_ctor(Tree* statement) {
  const T* output = class_state.ctor_output;
  if (!statement->is_list_of(ExprStmt) || !statement->has_children()) return nullptr;
  Tree* call = &statement->node.children[0];
  if (!call->is_interior()) return nullptr;
  if (call->is_list_of(Assign)) {
    if (call->node.count < 3 || !classdef::is_id(call->node.children[0], output) ||
        !call->node.children[2].is_interior()) {
      return nullptr;
    }
    call = &call->node.children[2];
  }
  if (!call->is_list_of(Subsref) || call->node.count < 3) return nullptr;
  const Tree& callee = call->node.children[0];
  if (!classdef::is_id(callee, sl::KOBS_SC_CONST<T>::value) &&
      !classdef::is_id(callee, sl::KOBS_SC_IMP_CONST<T>::value)) {
    return nullptr;
  }
  Tree* arguments = &call->node.children[2];
  if (!arguments->is_list_of(ExprList) || arguments->node.count < 2 ||
      !classdef::is_id(arguments->node.children[0], output)) {
    return nullptr;
  }
  Tree* superclass = &arguments->node.children[1];
  for (std::int32_t i = 2; i < arguments->node.count; ++i) {
    if (uses_object(&arguments->node.children[i])) {
      // The call reads the object before the superclass has made it.
      this->template record_error<lt::m_super_ctor_late>(this->keep_error_text(classdef::leaf_string(*superclass)));
      this->error_pos = get_error_position(superclass);
    }
  }
  return superclass;
}

// The superclass argument of the first superclass call in the subtree, the
// node itself first, then its children in order, depth first.
template <class T>
_M_parse_tree_T<T>* MPARSER_T<T>::check_super_ctor(Tree* node) {
  boost::container::small_vector<Tree*, 32> todo{node};
  while (!todo.empty()) {
    Tree* n = todo.back();
    todo.pop_back();
    if (!n->is_interior()) continue;
    if (Tree* superclass = is_super_ctor(n)) return superclass;
    for (std::int32_t i = n->has_children() ? n->node.count : 0; i-- > 0;) todo.push_back(&n->node.children[i]);
  }
  return nullptr;
}

// Whether the constructor's output is named anywhere in the subtree.
template <class T>
bool MPARSER_T<T>::uses_object(const Tree* node) {
  boost::container::small_vector<const Tree*, 32> todo{node};
  while (!todo.empty()) {
    const Tree* n = todo.back();
    todo.pop_back();
    if (n->is_leaf()) {
      if (classdef::is_id(*n, class_state.ctor_output)) return true;
      continue;
    }
    for (std::int32_t i = 0; n->has_children() && i < n->node.count; ++i) todo.push_back(&n->node.children[i]);
  }
  return false;
}

// %O = F(%O, S, ...); or F(%O, S, ...); without display.
template <class T>
void MPARSER_T<T>::fix_super_ctor(Tree* statement) {
  const T* internal = sl::PERCENT_O<T>::value;
  Tree* call = &statement->node.children[0];
  if (call->is_list_of(Assign)) {
    rename(*this, &call->node.children[0], internal);
    call = &call->node.children[2];
  }
  rename(*this, &call->node.children[2].node.children[0], internal);
  if (statement->node.count >= 2 && statement->node.children[1].is_leaf()) {
    statement->node.children[1].leaf.code = M_SEMI;
  }
}

// The last superclass call delivers the output: output = F(%O, S, ...);.
template <class T>
void MPARSER_T<T>::fix_last_super_ctor(Tree* statement) {
  if (statement->is_list_of(Stmts) && statement->has_children()) statement = &statement->node.children[0];
  if (!statement->has_children()) return;
  Tree* call = &statement->node.children[0];
  if (call->is_list_of(Assign)) {
    Tree* target = &call->node.children[0];
    if (target->is_leaf() && target->leaf.text != nullptr && target->leaf.text[0] == T('%')) {
      rename(*this, target, class_state.ctor_output);
    }
    return;
  }
  const std::uint64_t at = call->has_children() ? classdef::first_position(call->node.children[0]) : 0;
  *call = this->yr3(Assign, this->make_id(class_state.ctor_output, at), this->made_up_leaf(M_EQ), *call);
}

// The statements generated for constructors: output = _kobs_instance;,
// _kobs_constructor_done(...);, and the array constructor
// [pkg.]Class.newarray(...), with or without an assignment to the output.
template <class T>
bool MPARSER_T<T>::is_call_to_instance_or_done(Tree* statement) {
  if (!statement->is_list_of(ExprStmt) || !statement->has_children()) return false;
  const Tree* e = &statement->node.children[0];
  if (e->is_list_of(Assign)) {
    if (e->node.count < 3 || !classdef::is_id(e->node.children[0], class_state.ctor_output)) return false;
    e = &e->node.children[2];
  }
  if (classdef::is_id(*e, sl::KOBS_INST<T>::value)) return true;
  const bool is_call = e->is_list_of(Subsref) && e->has_children();
  if (is_call && classdef::is_id(e->node.children[0], sl::KOBS_CONST<T>::value)) return true;
  const Tree* chain = is_call && e->node.children[0].is_interior() ? &e->node.children[0] : e;
  if (!chain->is_list_of(Dot)) return false;
  const Tree* name = dot_name(*chain);
  if (name == nullptr || !classdef::is_id(*name, sl::NEW_ARRAY<T>::value)) return false;

  const std::string full_name = full_class_name(class_name_id);
  if (full_name.empty()) return false;
  const std::vector<std::string_view> segments = segments_of(full_name);
  // From the outside in, each further part names the next segment from the
  // right; the innermost operand ends the walk.
  std::size_t next = segments.size();
  for (const Tree* part = &chain->node.children[0];; part = &part->node.children[0]) {
    if (next == 0) return false;
    const std::string_view segment = segments[--next];
    if (!part->is_list_of(Dot)) return is_segment(*part, segment);
    const Tree* component = dot_name(*part);
    if (component == nullptr || !is_segment(*component, segment)) return false;
  }
}

namespace classdef {

template <class T>
void superclass_pass(MPARSER_T<T>& parser, _M_parse_tree_T<T>* body) {
  using Tree = _M_parse_tree_T<T>;
  ClassDefState_T<T>& state = parser.class_state;
  boost::container::small_vector<unsigned char, 16> called(static_cast<std::size_t>(state.nsupers), 0);
  Tree* statements = body->node.children;
  const std::int32_t n = body->has_children() ? body->node.count : 0;
  if (n < 2) return;
  // The statement before which missing calls go: the last written call, or
  // the statement after the instance statement.
  Tree* last = &statements[1];
  bool have_call = false;
  std::int32_t first_use = -1;
  for (std::int32_t i = 1; i < n && first_use < 0; ++i) {
    Tree* superclass = parser.is_super_ctor(&statements[i]);
    if (superclass == nullptr) {
      if (Tree* inner = parser.check_super_ctor(&statements[i])) raise_at<lt::m_super_ctor_not_top>(parser, inner);
      if (parser.uses_object(&statements[i])) first_use = i;
      continue;
    }
    std::int32_t j = 0;
    while (j < state.nsupers && !has_text(*superclass, state.supers[j].leaf.text)) ++j;
    if (j == state.nsupers) raise_at<lt::m_super_ctor_bad>(parser, superclass);
    if (called[j]) raise_at<lt::m_super_ctor_dup>(parser, superclass);
    called[j] = 1;
    parser.fix_super_ctor(&statements[i]);
    last = &statements[i];
    have_call = true;
  }
  for (std::int32_t k = first_use + 1; first_use >= 0 && k < n; ++k) {
    if (Tree* inner = parser.check_super_ctor(&statements[k])) raise_at<lt::m_super_ctor_late>(parser, inner);
  }
  if (have_call) parser.fix_last_super_ctor(last);
  for (std::int32_t j = 0; j < state.nsupers; ++j) {
    if (called[j]) continue;
    *last = parser.yr2(Stmts, parser.gen_super_ctor(state.supers[j], sl::PERCENT_O<T>::value), *last);
    last = &last->node.children[0];
    if (!have_call) {
      parser.fix_last_super_ctor(last);
      have_call = true;
    }
  }
  *body = parser.roll_up(*body);
}

template void superclass_pass<char>(MPARSER_T<char>&, _M_parse_tree_T<char>*);
template void superclass_pass<char16_t>(MPARSER_T<char16_t>&, _M_parse_tree_T<char16_t>*);

}  // namespace classdef

#define MFE_SUPERCLASS_CONSTRUCTORS_FOR(T)                                         \
  template _M_parse_tree_T<T>* MPARSER_T<T>::is_super_ctor(Tree*);                 \
  template _M_parse_tree_T<T>* MPARSER_T<T>::check_super_ctor(Tree*);              \
  template bool MPARSER_T<T>::uses_object(const Tree*);                            \
  template void MPARSER_T<T>::fix_super_ctor(Tree*);                               \
  template void MPARSER_T<T>::fix_last_super_ctor(Tree*);                          \
  template bool MPARSER_T<T>::is_call_to_instance_or_done(Tree*);
MFE_SUPERCLASS_CONSTRUCTORS_FOR(char)
MFE_SUPERCLASS_CONSTRUCTORS_FOR(char16_t)
#undef MFE_SUPERCLASS_CONSTRUCTORS_FOR
