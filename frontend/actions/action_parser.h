#pragma once

// What the file, function and statement actions need of the parser object,
// and the helpers they share. The actions are templates over the parser type
// `Parser`, which provides:
//
//   PT_BUILDER_T<T> as a public base        node building, root node, open-
//                                           function depth, last ended function
//   template <class X> void record_error(const T* text)
//                                           records the pending error X
//   void store_error_position(std::uint64_t)
//                                           the position an action reports at;
//                                           the parser's error-position rule
//                                           keeps it for m_no_dots and
//                                           m_drange_args
//   std::uint64_t current_token_position() const
//                                           the lookahead's position
//   bool check_lhs(_M_parse_tree_T<T>* stmt)
//                                           the assignment-target check; true
//                                           when it recorded an error
//   std::uint8_t script_flag                is_a_script's answer
//   std::uint8_t class_context              1 while a class body is read

#include <cstdint>

#include "ORVANT/legacy_two_part.h"
#include "frontend/automaton.h"
#include "frontend/parse_tree.h"
#include "frontend/string_literals.h"
#include "frontend/tokens.h"

namespace m_actions::detail {

// Records error X with `text` (null for the empty text) and tells the driver
// to end the parse.
template <class X, class Parser, class T>
m_automaton::Step fail(Parser& parser, const T* text) {
  parser.template record_error<X>(text != nullptr ? text : string_literals::EMPTY_STR<T>::value);
  return m_automaton::Step::stop;
}

// As fail, at a position of the action's own choosing.
template <class X, class Parser, class T>
m_automaton::Step fail_at(Parser& parser, const T* text, std::uint64_t position) {
  parser.store_error_position(position);
  return fail<X>(parser, text);
}

// An interior node of `kind` without children.
template <class T>
_M_parse_tree_T<T> empty_node(M_non_terminals kind) {
  _M_parse_tree_T<T> node;
  node.tag = kPtInterior;
  node.node.kind = kind;
  node.node.count = 0;
  node.node.children = nullptr;
  return node;
}

// The leaf that stands where the grammar has nothing: `Space` and `Empt`.
template <class Parser>
auto empty_token(Parser& parser) {
  return parser.made_up_leaf(M_EMPTYTOKEN);
}

}  // namespace m_actions::detail
