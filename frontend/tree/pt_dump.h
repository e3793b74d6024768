#pragma once

// The debug printer of parse trees, through the host's utPrintf. One line per
// node, four spaces of indent per level:
//   interior: "* <kind name>  [<child count>]"
//   leaf:     "* <token name>  <position>(<length>) <text>"
// where the text is the first 29 units of a string token, the name of an
// identifier, and "????" for any other token.

#include "frontend/tree/parse_tree.h"

// Process-wide switch: while nonzero, the parser prints every finished tree.
// Nothing in the library sets it.
extern int pt_dump_switch;

// Prints the `count` sibling nodes that begin at `node` and everything below
// them, at the given indent. A null node prints "* NULL".
template <class T>
void ptDump(const _M_parse_tree_T<T>* node, int indent, int count);

extern template void ptDump<char>(const _M_parse_tree_T<char>*, int, int);
extern template void ptDump<char16_t>(const _M_parse_tree_T<char16_t>*, int, int);
