/*
 * Routes a parse-tree node to the handler of its kind or token code, and finds where a subtree
 * starts and ends in the source. Conversion is recursive: handlers call convert_node for their
 * children, so the fast path there is kept small and the rarer cases go to convert_node_checked.
 * Position searches try the outermost path of the subtree first and fall back to a full
 * depth-first search when that path ends without a usable token.
 */
#include "m2ir/dispatcher.h"

#include <ir/ir_builders.h>
#include <ir/ir_terms.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/display.h"
#include "m2ir/messages.h"
#include "m2ir/stack_room.h"

namespace {

template <class T>
bool has_children(const _M_parse_tree_T<T>& node) {
  return node.node.count > 0 && node.node.children != nullptr;
}

// Searches depth first from left to right and stops at the first leaf. For a node whose children
// are an empty rule and a leaf at position 12, the first child gives mir_no_position and the
// second gives 12.
template <class T>
unsigned long first_position_of(const _M_parse_tree_T<T>& node) {
  if (node.is_leaf()) return node.leaf.position;
  if (!has_children(node)) return mir_no_position;
  for (std::int32_t i = 0; i < node.node.count; ++i) {
    const unsigned long p = first_position_of(node.node.children[i]);
    if (p != mir_no_position) return p;
  }
  return mir_no_position;
}

// The mirror search, from right to left. A line-end leaf counts as no token, so the search moves
// on to what stands before it.
template <class T>
unsigned long last_end_of(const _M_to_IR_T<T>* context, const _M_parse_tree_T<T>& node) {
  if (node.is_leaf()) {
    if (node.leaf.code == M_EOL) return mir_no_position;
    // The end is one past the last character: a token at position 10 with length 3 ends at 13. For
    // P-file input the position is a line number, so adding a length to it would be meaningless.
    return context->is_pcode_file ? node.leaf.position : node.leaf.position + node.leaf.length;
  }
  if (!has_children(node)) return mir_no_position;
  for (std::int32_t i = node.node.count; i > 0; --i) {
    const unsigned long p = last_end_of(context, node.node.children[i - 1]);
    if (p != mir_no_position) return p;
  }
  return mir_no_position;
}

}  // namespace

template <class T>
unsigned long first_token_position_past_empty(const _M_parse_tree_T<T>* node) {
  return first_position_of(*node);
}

// Walks down the rightmost path in a loop, which uses no stack however deep the tree is. Only when
// that path ends in a line end or an empty node does it start again from the root with the
// recursive search.
template <class T>
unsigned long last_token_end(const _M_to_IR_T<T>* context, const _M_parse_tree_T<T>* node) {
  if (node == nullptr) return mir_no_position;
  const _M_parse_tree_T<T>* n = node;
  while (n->is_interior() && has_children(*n)) n = &n->node.children[n->node.count - 1];
  if (n->is_leaf() && n->leaf.code != M_EOL) {
    return context->is_pcode_file ? n->leaf.position : n->leaf.position + n->leaf.length;
  }
  return last_end_of(context, *node);
}

template <class T>
void report_unrecognized_conversion(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* node) {
  // The node must not be null: its position, kind and name are read without a test.
  const std::string location = mir_location_text(context, first_token_position_nonnull(node));
  const bool interior = node->is_interior();
  const char* name = interior ? context->parser->non_terminal_name(static_cast<int>(node->node.kind))
                              : context->parser->lexer.token_name(node->leaf.code);
  mxErrMsgId(ORVANT::legacy_two_part::mir_unrecognized_conversion(location, interior ? "non-terminal" : "token",
                                                                  name != nullptr ? name : "?"));
}

namespace {

// The handler of the node's rule or token, or null.
template <class T>
M_to_IR_handler<T> handler_of(const _M_to_IR_T<T>* context, const _M_parse_tree_T<T>* node) {
  // A kind or code beyond its array gives null, just like one without a row, so callers have a
  // single case to handle.
  if (node->is_interior()) {
    return node->node.kind < static_cast<std::uint32_t>(mir_rule_handler_count) ? context->rule_handlers[node->node.kind]
                                                                                : nullptr;
  }
  return node->leaf.code < mir_token_handler_count ? context->token_handlers[node->leaf.code] : nullptr;
}

// convert_node with every check: the node's temporary, a missing handler
// and the stack's room.
template <class T>
[[gnu::noinline]] term_node* convert_node_checked(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node) {
  // Temporaries come before handlers, so that a node already evaluated into a variable is read
  // back and not evaluated twice. If no dereference can be made, the node is converted in the
  // usual way.
  for (std::int32_t i = 0; i < context->temporaries_count; ++i) {
    if (context->temporaries[i].node != node) continue;
    term_node* read =
        mps_make_dereference(context->common_context, first_token_position(node), context->temporaries[i].variable);
    if (read != nullptr) return read;
    break;
  }
  M_to_IR_handler<T> handler = handler_of(context, node);
  // Does not return for a null handler, so the handler is known to be set when it is called below.
  // The stack check comes before that call because the handler may recurse through convert_node.
  if (handler == nullptr) report_unrecognized_conversion(context, node);
  mir_check_stack_room(context, node);
  return handler(context, node);
}

}  // namespace

template <class T>
term_node* convert_node(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node) {
  // Most nodes have no temporary, a handler and room below them: those go
  // straight to their handler. The floor is the context's copy of the
  // thread's, so that the common road reads no thread-local storage (a call
  // in a shared library) and needs no frame of its own.
  M_to_IR_handler<T> handler = handler_of(context, node);
  // The stack grows towards lower addresses, so a frame address at or below the floor means that
  // too little room is left. Any one of the three conditions sends the node to the checked path,
  // which works out which of them applies.
  if (context->temporaries_count != 0 || handler == nullptr ||
      reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) <= context->stack_floor) {
    return convert_node_checked(context, node);
  }
  return handler(context, node);
}

template <class T>
term_node* convert_displayed_node(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, bool show) {
  // Stands outside the try block because there is no term to delete when the conversion itself
  // raises.
  term_node* term = convert_node(context, node);
  // The term is deleted when its display raises: a handler, unlike a guard,
  // costs nothing on the road that does not raise.
  try {
    return display_result(context, term, show);
  } catch (...) {
    // Relies on display_result leaving the term with its caller when it raises; if a half-built
    // wrapper also deleted it, the term would be freed twice.
    mps_delete_term_recursively(context->ir_context, term);
    throw;
  }
}

#define MFE_M2IR_DISPATCH(T)                                                                 \
  template term_node* convert_node<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);                  \
  template term_node* convert_displayed_node<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*, bool);  \
  template unsigned long first_token_position_past_empty<T>(const _M_parse_tree_T<T>*);      \
  template unsigned long last_token_end<T>(const _M_to_IR_T<T>*, const _M_parse_tree_T<T>*); \
  template void report_unrecognized_conversion<T>(_M_to_IR_T<T>*, const _M_parse_tree_T<T>*);
// Instantiates the public templates of this source for both character types.
MFE_M2IR_DISPATCH(char)
MFE_M2IR_DISPATCH(char16_t)
#undef MFE_M2IR_DISPATCH
