#pragma once

// Dotted names: a name (an identifier or a chain of Dot nodes) as one
// identifier leaf, for the class syntax, the `?` query, the superclass forms
// and method names.

#include "diagnostics/message_ids.h"
#include "frontend/tree/parse_tree.h"
#include "frontend/tree/tree_builder.h"

namespace m_actions {

// Units a dotted name may have, its terminating 0 not counted.
inline constexpr int kMaxDottedName = 1026;

// Collapses a name (an identifier leaf or a chain of Dot nodes) into one
// identifier leaf holding the dotted text "a.b.c" (interned), with the
// token code of the rightmost identifier and the position of the first, so
// that the leaf spans the name it stands for. Returns false when
// the text needs more than kMaxDottedName units or the chain is not a name;
// *out is then the rightmost leaf with the empty text and length 0.
template <class T>
bool collapse_dotted_name(PT_BUILDER_T<T>& b, const _M_parse_tree_T<T>& name, _M_parse_tree_T<T>* out);

// dot_id: the name as one identifier leaf with the dotted text. A text too
// long for the parser records m_complicated_parse at the rightmost
// identifier and yields a leaf with the empty text; the calling action then
// ends the parse.
// P is the parser object (see frontend/parser/actions/parser_fixups.h).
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
