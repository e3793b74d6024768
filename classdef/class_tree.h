#pragma once

// Small tests and builders on parse-tree nodes that class definition
// processing shares.

#include <boost/container/small_vector.hpp>
#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/lexer/tokens.h"
#include "frontend/text/stringer.h"
#include "frontend/text/text_utils.h"
#include "frontend/tree/expr_text.h"
#include "frontend/tree/parse_tree.h"
#include "frontend/tree/tree_builder.h"

namespace classdef {

template <class T>
using Node = _M_parse_tree_T<T>;

// Units in a keyword leaf made up for `function` and for `end`.
inline constexpr std::uint64_t kFunctionKeywordLength = 8;
inline constexpr std::uint64_t kEndKeywordLength = 3;

// Whether the node is a leaf whose text is `name`. Identifier texts are
// interned and NUL-terminated; other leaves count by their length.
template <class T>
bool has_text(const Node<T>& node, const T* name) {
  if (!node.is_leaf() || node.leaf.text == nullptr || name == nullptr) return false;
  if (node.leaf.text == name) return true;
  if (node.leaf.code == M_ID) return m_parser::strcmp(node.leaf.text, name) == 0;
  const std::size_t n = std::char_traits<T>::length(name);
  return node.leaf.length == n && std::char_traits<T>::compare(node.leaf.text, name, n) == 0;
}

// Whether the node is an identifier leaf named `name`.
template <class T>
bool is_id(const Node<T>& node, const T* name) {
  return node.is_leaf() && node.leaf.code == M_ID && has_text(node, name);
}

// An interior node with no children, which stands for nothing.
template <class T>
bool is_empty_interior(const Node<T>& node) {
  return node.is_interior() && node.node.count <= 0;
}

// The bracket forms that may stand for a class name in a superclass call.
template <class T>
bool is_bracket_form(const Node<T>& node) {
  return node.is_list_of(ArrayBody) || node.is_list_of(Row) || node.is_list_of(CellArray);
}

// The text of a leaf as a string of its own ("" for no text).
template <class T>
std::basic_string<T> leaf_string(const Node<T>& node) {
  if (!node.is_leaf() || node.leaf.text == nullptr) return {};
  if (node.leaf.code == M_ID) return node.leaf.text;
  return std::basic_string<T>(node.leaf.text, node.leaf.length);
}

// The position of the first leaf of a node (0 when it has none).
template <class T>
std::uint64_t first_position(const Node<T>& node) {
  const Node<T>* first = pt_first_leaf(&node);
  return first ? first->leaf.position : 0;
}

// Appends a value of the class file as source text: a leaf by its token
// text, an expression by its rebuilt text, quotes as written.
template <class T>
void render_value(Stringer_T<T>* out, const Node<T>* value) {
  if (value->is_leaf()) {
    expr_text::save_token(out, value, false);
  } else {
    expr_text::save_expr(out, value, false);
  }
}

// The levels of a left-nested list of `kind` (each [rest of the list,
// entry...]), from the outermost, which holds the last entry, inwards. The
// walk keeps no stack, so lists of any length are safe.
template <class T, std::size_t N>
void list_levels(Node<T>* list, M_non_terminals kind, boost::container::small_vector<Node<T>*, N>* out) {
  for (Node<T>* level = list; level != nullptr && level->is_list_of(kind) && level->has_children();
       level = &level->node.children[0]) {
    out->push_back(level);
  }
}

template <class T>
using Levels = boost::container::small_vector<Node<T>*, 32>;

// Calls take(entry) for each level of a left-nested list of `kind`, in
// source order (a level holds its entry in its children after the first),
// while `parser` has no pending error.
template <class Parser, class T, class Take>
void for_each_entry(const Parser& parser, Node<T>* list, M_non_terminals kind, Take&& take) {
  Levels<T> levels;
  list_levels(list, kind, &levels);
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
    if (parser.in_error_mode()) return;
    if ((*level)->node.count >= 2) take(**level);
  }
}

}  // namespace classdef
