#pragma once

// The one road from a parse-tree node to its IR term, and the source
// positions of subtrees that every handler gives its terms and messages.
//
// A position is an offset into the source text (a line number for P-file
// input); mir_no_position (all bits set) means none.

#include "m2ir/context.h"

inline constexpr unsigned long mir_no_position = ~0ul;

// The term of `node`: a read of its temporary when the statement being
// converted evaluated the node into one, else what its rule or token
// handler gives. A node without a handler raises mir_unrecognized_conversion.
template <class T>
term_node* convert_node(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);

// Makes `node` the statement being translated. Its first position is found
// only when it is asked for: most statements bind no temporary and never ask.
// The node must stay as it is until then or until another statement is set.
template <class T>
void mir_set_statement(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* node) {
  context->statement_node = node;
}

// convert_node of a statement whose term gets the expression-statement
// treatment (`show`: its value is shown).
template <class T>
term_node* convert_displayed_node(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, bool show);

// convert_node at statement level: records the statement (its first
// position is found when mir_statement_position asks) and, with `display`,
// gives the term the expression-statement treatment (`show`: the statement
// is not ended by a semicolon, its value is shown).
template <class T>
term_node* convert_node_with_display(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, bool display, bool show) {
  mir_set_statement(context, node);
  return display ? convert_displayed_node(context, node, show) : convert_node(context, node);
}

// first_token_position_nonnull of a subtree whose leftmost path ends in a
// node without children.
template <class T>
unsigned long first_token_position_past_empty(const _M_parse_tree_T<T>* node);

// The position of the first token of the subtree, or mir_no_position for a
// null node or a subtree without tokens.
template <class T>
unsigned long first_token_position_nonnull(const _M_parse_tree_T<T>* node) {
  // Most subtrees start with their leftmost leaf: walk down to it without
  // recursion (operator chains nest deeply on the left). Inline: handlers
  // ask for the positions of most nodes they make terms of.
  const _M_parse_tree_T<T>* n = node;
  while (n->has_children()) n = &n->node.children[0];
  if (n->is_leaf()) return n->leaf.position;
  return first_token_position_past_empty(node);
}
template <class T>
unsigned long first_token_position(const _M_parse_tree_T<T>* node) {
  return node != nullptr ? first_token_position_nonnull(node) : mir_no_position;
}

// The first position of the statement being translated (the one set last).
template <class T>
unsigned long mir_statement_position(_M_to_IR_T<T>* context) {
  if (context->statement_node != nullptr) {
    context->statement_position = first_token_position_nonnull(context->statement_node);
    context->statement_node = nullptr;
  }
  return context->statement_position;
}

// The end of the last token of the subtree (a trailing line end skipped), or
// mir_no_position. For P-file input a token's end is its line.
template <class T>
unsigned long last_token_end(const _M_to_IR_T<T>* context, const _M_parse_tree_T<T>* node);

// Raises mir_unrecognized_conversion for `node`: "non-terminal" and the
// rule's name, or "token" and the token's name.
template <class T>
[[noreturn]] void report_unrecognized_conversion(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* node);
