#pragma once

// The superclass list of a class head and the call of a superclass method.
// P is the parser object (see frontend/parser/actions/parser_fixups.h).

#include <cstdint>

#include <kobs/catalog_class.h>

#include "frontend/lexer/tokens.h"
#include "frontend/parser/class_state.h"
#include "frontend/text/string_literals.h"
#include "frontend/tree/dotted_name.h"
#include "frontend/tree/parse_tree.h"

namespace m_actions {

// stash_supers: fills the class state's superclass list with copies of the
// names of a `<` list (a name leaf, or the left-nested And chain of
// A & B & C), from the right: C, B, A. A null list leaves the list empty.
template <class P, class T>
void stash_supers(P& parser, const _M_parse_tree_T<T>* supers) {
  ClassDefState_T<T>& state = parser.class_state;
  state.supers = nullptr;
  state.nsupers = 0;
  if (supers == nullptr) return;
  std::int32_t n = 1;
  for (const _M_parse_tree_T<T>* s = supers; s->has_children(); s = &s->node.children[0]) ++n;
  _M_parse_tree_T<T>* names = parser.node_allocator.alloc(n);
  std::int32_t k = 0;
  const _M_parse_tree_T<T>* s = supers;
  for (; s->has_children(); s = &s->node.children[0]) names[k++] = s->node.children[s->node.count - 1];
  names[k++] = *s;
  state.supers = names;
  state.nsupers = k;
}

namespace detail {

// The name operands of a superclass call pass as strings; the bracket
// forms pass as they are; anything else is rejected with `key`.
template <class P, class T, class Key>
void as_string_operand(P& parser, _M_parse_tree_T<T>* operand) {
  if (operand->is_leaf()) {
    operand->leaf.code = M_STRING;
    return;
  }
  switch (operand->node.kind) {
    case ArrayBody: case Row: case CellArray:
      return;
    default:
      parser.kobs_err(Key(), operand);
  }
}

template <class T>
bool is_empty_interior(const _M_parse_tree_T<T>& n) {
  return n.is_interior() && n.node.count == 0;
}

}  // namespace detail

// call_parent: name@Super and name@Super(args) as
// _feval(_kobs_parent_function('name', 'Super'), args...); for obj.name@Super
// the object obj comes first among the arguments. Both operands are changed
// in place (dotted superclass names collapsed, names turned into strings);
// the made-up leaves get the position of the method name. A method operand
// or a superclass that is not a name is raised through kobs_err.
template <class P, class T>
_M_parse_tree_T<T> call_parent(P& parser, _M_parse_tree_T<T>* name, _M_parse_tree_T<T>* superclass,
                               const _M_parse_tree_T<T>* arguments) {
  using Node = _M_parse_tree_T<T>;
  using namespace component_ORVANT::catalog_class;
  if (superclass->is_list_of(Dot)) *superclass = dot_id(parser, *superclass);
  Node* method = name;
  const Node* object = nullptr;
  if (name->is_list_of(Dot) && name->node.count >= 2) {
    method = &name->node.children[name->node.count - 1];
    object = &name->node.children[0];
  }
  detail::as_string_operand<P, T, key_InvalidIdBeforeAt>(parser, method);
  detail::as_string_operand<P, T, key_InvalidSuperclassName>(parser, superclass);

  // The two names as one argument list. (Joining them as list fragments
  // would make a bad list node of a bracket-form superclass.)
  Node fcn = parser.call(string_literals::KOBS_PARENT_FCN<T>::value, 0, parser.yr2(ExprList, *method, *superclass));
  Node list = parser.yr1(ExprList, fcn);
  if (object && !detail::is_empty_interior(*object)) list = parser.yr2(ExprList, list, *object);
  if (arguments && !detail::is_empty_interior(*arguments)) list = parser.yr2(ExprList, list, *arguments);
  Node result = parser.call(string_literals::FEVAL<T>::value, 0, list);
  const Node* first = pt_first_leaf(method);
  parser.start_location(&result, first ? first->leaf.position : 0);
  return result;
}

}  // namespace m_actions
