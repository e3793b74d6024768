#pragma once

// Rebuilding source text from parse trees. The parser keeps no slices of its
// source, so class definition processing and the dotted-name action rebuild
// the text they need (an attribute value, a property default, a method name,
// a dotted name) from the nodes. The text is a normalised form: numbers get
// a leading blank, lists are joined without spaces, and an anonymous
// function becomes anonymousFunction( '<its text>' ), its quotes doubled so
// that it stands inside the quoted argument.
//
// "doubled" asks for every single quote of the output to be written twice,
// as text that will stand inside a quoted string. It is a yes/no flag: the
// body of an anonymous function is rebuilt doubled whatever the flag was
// outside it, and the fixed texts around it ("anonymousFunction( '" and
// "' )") are never doubled, so a nested anonymous function doubles once.
//
// Every walk here keeps its own stack, so trees of any depth are safe.
// Errors: only std::bad_alloc from the output text.

#include <cstdint>
#include <span>

#include "frontend/text/string_literals.h"
#include "frontend/text/stringer.h"
#include "frontend/tree/parse_tree.h"

namespace expr_text {

// The fixed text of each token code a leaf can hold: the 93 lexer codes and
// the goal tokens STMTDO, EXPDO and ARRDO. Same characters in both widths.
inline constexpr int kTokenTextCount = 96;
template <class T>
inline constexpr std::span<const T* const, kTokenTextCount> token_texts{string_literals::token_source_text<T>,
                                                                        kTokenTextCount};

// The text of one leaf: a string with its quotes (a word without a leading
// quote gets a blank and enclosing quotes), a number after one blank, an
// identifier as written, any other token as its fixed text (nothing for a
// code without one).
template <class T>
void save_token(Stringer_T<T>* out, const _M_parse_tree_T<T>* leaf, bool doubled);

// The text of an interior node (see the .cpp for the rule of each kind).
template <class T>
void save_expr(Stringer_T<T>* out, const _M_parse_tree_T<T>* node, bool doubled);

// save_token for a leaf, save_expr for an interior node.
template <class T>
void save_string(Stringer_T<T>* out, const _M_parse_tree_T<T>* node, bool doubled);

// The token text of the node's first child, as it stands in the source.
template <class T>
void save_string_contents(Stringer_T<T>* out, const _M_parse_tree_T<T>* node);

// The text of a name, or of an IdSeq of names joined by blanks.
template <class T>
void id_string(Stringer_T<T>* out, const _M_parse_tree_T<T>* node);

// Writes the dotted name held by a chain of Dot nodes ("a.b.c") into
// buffer[offset ..], NUL-terminated, and copies the last name component into
// *leaf_out. Returns the index of the NUL (the length of the text from the
// buffer's start), or -1 when the text and its NUL do not fit in `capacity`
// units, when offset is negative, or when the chain does not end in leaves.
template <class T>
int dot_string(_M_parse_tree_T<T>* leaf_out, const _M_parse_tree_T<T>* node, T* buffer, int capacity, int offset);

}  // namespace expr_text
