#pragma once

// Small pieces that the expression and statement handlers share: the
// numbered constants by role, applications headed by them, the test for
// pending outputs, and owners of terms under construction.

#include <cstdint>

#include <ir/ir_term.h>

#include "m2ir/context.h"

template <class T>
inline _constant* mir_builtin(const _M_to_IR_T<T>* context, mps_builtin entry) {
  return mps_builtin_constant(context->builtin_context, entry);
}
template <class T>
inline _constant* mir_common(const _M_to_IR_T<T>* context, mps_common entry) {
  return mps_common_constant(context->common_context, entry);
}

// Outputs are pending while the value being built is a statement's value
// (a negative level) and the statement has targets to bind.
template <class T>
inline bool mir_outputs_pending(const _M_to_IR_T<T>* context) {
  return context->expression_level < 0 && context->lhs_node != nullptr;
}

// A read of a variable whose outputs are not asked: at statement level with
// no targets, or targets of which none is named.
template <class T>
inline bool mir_read_without_outputs(const _M_to_IR_T<T>* context) {
  return context->expression_level < 0 && (context->lhs_node == nullptr || context->lhs_node->node.count == 0);
}

// Counts one more definition of `v` (an assignment or a declaration); the
// host keeps the count in the variable's reserved word.
inline void mir_count_definition(variable_node* v) { ++v->reserved; }

// An empty application at `position` with room for `room` operands whose
// head is a constant term of `head` at the same position.
inline term_node* mir_new_headed_application(_ir_context* ir, unsigned long position, unsigned long room,
                                             _constant* head) {
  return mps_new_constant_headed_application(ir, position, room, head);
}

// Appends `operand` to `app` (the application takes it).
inline void mir_append(_ir_context* ir, term_node* app, term_node* operand) { mps_append_operand(ir, app, operand); }

// Owns one term while it is built: deletes it recursively unless released.
class mir_term_owner {
 public:
  explicit mir_term_owner(_ir_context* ir, term_node* term = nullptr) : ir_(ir), term_(term) {}
  mir_term_owner(const mir_term_owner&) = delete;
  mir_term_owner& operator=(const mir_term_owner&) = delete;
  ~mir_term_owner() {
    if (term_ != nullptr) mps_delete_term_recursively(ir_, term_);
  }
  term_node* get() const { return term_; }
  term_node* operator->() const { return term_; }
  // Owns `term` from now on (what it owned before is the caller's).
  void reset(term_node* term) { term_ = term; }
  term_node* release() {
    term_node* t = term_;
    term_ = nullptr;
    return t;
  }

 private:
  _ir_context* ir_;
  term_node* term_;
};

// True when the node is a leaf of token code `code`.
template <class T>
inline bool mir_is_token(const _M_parse_tree_T<T>* node, std::uint16_t code) {
  return node->is_leaf() && node->leaf.code == code;
}
// True when the node is an interior node of kind `kind`.
template <class T>
inline bool mir_is_rule(const _M_parse_tree_T<T>* node, std::uint32_t kind) {
  return node->is_interior() && node->node.kind == kind;
}
// Child `i` of an interior node.
template <class T>
inline _M_parse_tree_T<T>* mir_child(_M_parse_tree_T<T>* node, int i) {
  return &node->node.children[i];
}
// The number of children of an interior node (0 for a leaf or a node
// without a children array).
template <class T>
inline int mir_child_count(const _M_parse_tree_T<T>* node) {
  return node->has_children() ? node->node.count : 0;
}
