#pragma once

// The syntax fix-ups that record the parser's pending error: dotted names,
// assignment targets, the `?` class query, the `@` superclass forms and the
// report of a block left open at the end of the input.
//
// They are templates over the parser object P, which the grammar actions
// hand them. P is MPARSER_T<T> (or a test stand-in) and provides:
//   - the tree builder PT_BUILDER_T<T> and the error state
//     ParserErrorState_T<T> as public bases;
//   - `set_error_position(std::uint64_t)`, where the pending error is
//     reported (the parser keeps it for the errors whose recorders choose
//     their place);
//   - `current()`, the lookahead token (const M_token_T<T>&);
//   - `class_name_text()` (const T*&), the class being defined or null;
//   - `class_context()` (bool&), true while a class body is read;
//   - `set_script(bool)`, what is_a_script will answer;
//   - `class_state`, the rest of the class definition state
//     (ClassDefState_T<T>, a public field);
//   - `kobs_err(const resource_core::BaseMsgID&, _M_parse_tree_T<T>*)`, which
//     records m_bad_kobs with the catalogue text and raises it (no return).

#include <cstdint>

#include "diagnostics/message_ids.h"
#include <kobs/catalog_class.h>

#include "frontend/lexer/tokens.h"
#include "frontend/parser/actions/syntax_fixups.h"
#include "frontend/text/string_literals.h"
#include "frontend/tree/dotted_name.h"
#include "frontend/tree/parse_tree.h"

template <class T>
struct M_token_T;

namespace m_actions {

namespace detail {

template <class T>
std::uint64_t last_token_position(const _M_parse_tree_T<T>& node, std::uint64_t fallback) {
  const _M_parse_tree_T<T>* last = pt_last_leaf(&node);
  return last ? last->leaf.position : fallback;
}

template <class T>
bool is_placeholder(const _M_parse_tree_T<T>& n) {
  return n.is_leaf() && n.leaf.code == M_ID && n.leaf.text != nullptr && n.leaf.text[0] == T('%') &&
         n.leaf.text[1] == T('U');
}

template <class T>
bool empty_call(const _M_parse_tree_T<T>& n) {
  return n.is_list_of(Subsref) && n.node.count == 4 && n.node.children[2].is_interior() &&
         n.node.children[2].node.count == 0;
}

}  // namespace detail

// check_lhs: `stmt` is ExprStmt [Assign [target, =, value], separator].
// A target of several rows records m_col_array_on_lhs at the last token of
// the first row; an element f() (or a whole target f()) records
// m_empty_indices at its "("; both return true, and the calling action ends
// the parse. Each `~` placeholder of a one-row target gets an assignment of
// 0 after the statement: *stmt becomes Stmts [old statement, Stmts [%Un = 0;]].
template <class P, class T>
bool check_lhs(P& parser, _M_parse_tree_T<T>* stmt) {
  using Node = _M_parse_tree_T<T>;
  using namespace ORVANT::legacy_two_part;
  if (!stmt->has_children() || !stmt->node.children[0].has_children()) return false;
  const Node target = stmt->node.children[0].node.children[0];
  if (target.is_leaf()) return false;
  if (detail::empty_call(target)) {
    parser.template record_error<m_empty_indices>(nullptr);
    parser.set_error_position(detail::last_token_position(target.node.children[1], parser.current().offset));
    return true;
  }
  if (!target.is_list_of(Matrix) || target.node.count != 3 || !target.node.children[1].is_interior()) return false;
  const Node& rows = target.node.children[1];
  if (rows.node.count > 1) {
    const Node& first_row = rows.node.children[0];
    parser.template record_error<m_col_array_on_lhs>(nullptr);
    parser.set_error_position(
        detail::last_token_position(first_row, detail::last_token_position(target.node.children[0], 0)));
    return true;
  }
  if (rows.node.count < 1 || !rows.node.children[0].has_children()) return false;
  const Node& row = rows.node.children[0];
  for (std::int32_t i = 0; i < row.node.count; ++i) {
    const Node& element = row.node.children[i];
    if (detail::empty_call(element)) {
      parser.template record_error<m_empty_indices>(nullptr);
      parser.set_error_position(detail::last_token_position(element.node.children[1], parser.current().offset));
      return true;
    }
    if (!detail::is_placeholder(element)) continue;
    Node zero = parser.make_int(string_literals::ZERO<T>::value);
    Node assign = parser.yr3(Assign, element, PT_BUILDER_T<T>::made_up_leaf(M_EQ), zero);
    Node init = parser.yr1(Stmts, parser.yr2(ExprStmt, assign, PT_BUILDER_T<T>::made_up_leaf(M_SEMI)));
    // Only the new statement's made-up leaves take the placeholder's place.
    parser.start_location(&init, element.leaf.position);
    *stmt = parser.yr2(Stmts, *stmt, init);
  }
  return false;
}

// quest_fcn: ?Name becomes _kobs_meta_class('Name') at the `?`. A name
// that is not an identifier or a dotted name is rejected by the class
// system's key InvalidClassName (raised); a dotted name too long for the
// parser records m_complicated_parse (see dot_id).
template <class P, class T>
_M_parse_tree_T<T> quest_fcn(P& parser, _M_parse_tree_T<T> name, std::uint64_t position) {
  if (!(name.is_leaf() && name.leaf.code == M_ID) && !name.is_list_of(Dot)) {
    parser.kobs_err(component_ORVANT::catalog_class::key_InvalidClassName(), &name);
  }
  _M_parse_tree_T<T> leaf = dot_id(parser, name);
  leaf.leaf.code = M_STRING;
  return parser.call(string_literals::KOBS_META_CLASS<T>::value, position, leaf);
}

// binary_at: name@Super and name@Super(args). Inside a class definition
// (a class name is set) an At node [name, Super] or [name, Super, args]
// that class definition processing resolves; outside, the superclass
// method call that the parser's call_parent builds. The `@` leaf is not kept.
template <class P, class T>
_M_parse_tree_T<T> binary_at(P& parser, _M_parse_tree_T<T>* object, _M_parse_tree_T<T>* superclass,
                             _M_parse_tree_T<T>* arguments) {
  if (parser.class_name_text() != nullptr) {
    return arguments ? parser.yr3(At, *object, *superclass, *arguments) : parser.yr2(At, *object, *superclass);
  }
  return parser.call_parent(object, superclass, arguments);
}

// missing_end: the input ended while a construct was open. With an open
// block (found between `top` and the entry above `bottom + 1` of the value
// stack) m_missing_end is recorded and the block's keyword becomes the
// current token `current`, so that the error is reported there; otherwise
// m_incomplete_statement, the current token left alone.
template <class P, class T>
void missing_end(P& parser, M_token_T<T>& current, const _M_parse_tree_T<T>* top,
                 const _M_parse_tree_T<T>* bottom) {
  using namespace ORVANT::legacy_two_part;
  const _M_parse_tree_T<T>* opener = find_open_block(top, bottom);
  if (opener == nullptr) {
    parser.template record_error<m_incomplete_statement>(nullptr);
    return;
  }
  parser.template record_error<m_missing_end>(nullptr);
  current.text = opener->leaf.text;
  current.offset = opener->leaf.position;
  current.length = opener->leaf.length;
  current.code = opener->leaf.code;
}

}  // namespace m_actions
