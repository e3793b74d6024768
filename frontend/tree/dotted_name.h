#pragma once

// dot_id: a name (an identifier or a chain of Dot nodes) as one identifier
// leaf, for the class syntax, the `?` query and the superclass forms. P is
// the parser object (see parser_fixups.h).

#include "ORVANT/legacy_two_part.h"
#include "frontend/parser/actions/syntax_fixups.h"
#include "frontend/tree/parse_tree.h"

namespace m_actions {

// dot_id: the name as one identifier leaf with the dotted text. A text too
// long for the parser records m_complicated_parse at the rightmost
// identifier and yields a leaf with the empty text; the calling action then
// ends the parse.
template <class P, class T>
_M_parse_tree_T<T> dot_id(P& parser, const _M_parse_tree_T<T>& name) {
  _M_parse_tree_T<T> leaf;
  if (!collapse_dotted_name<T>(parser, name, &leaf)) {
    parser.template record_error<ORVANT::legacy_two_part::m_complicated_parse>(nullptr);
    parser.set_error_position(leaf.leaf.position);
  }
  return leaf;
}

}  // namespace m_actions
