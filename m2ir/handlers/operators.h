#pragma once

// Operators: every one-, two- and three-operand operator becomes a call of
// the builtin procedure named after it, with its operands as arguments.
// Left-deep chains of two-operand operators (a + b + c ...) are translated
// without recursion, so that a long sum cannot exhaust the stack.

#include "m2ir/context.h"

// The positions of a shape's operands among the node's children, then the
// position of its operator token.
struct mir_operand_positions {
  int operands[3];
  int count;
  int operator_child;
};
extern const mir_operand_positions mir_two_operand_positions;
extern const mir_operand_positions mir_prefix_positions;
extern const mir_operand_positions mir_postfix_positions;
extern const mir_operand_positions mir_range_positions;

// The call of the builtin procedure `name` over the operands of `node`.
template <class T>
term_node* convert_builtin_operator(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, const char* name,
                                    const mir_operand_positions& positions);

// The rule handlers: every two-operand operator (its procedure by its node
// kind), the range a:b:c, and the one-operand operators (the exponent forms
// share the plain unary handlers).
template <class T>
term_node* convert_binary_operator(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_range_operator(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
enum mir_unary_operator : int {
  mir_uplus,
  mir_uminus,
  mir_not,
  mir_ctranspose,
  mir_transpose,
};
template <class T, mir_unary_operator Op>
term_node* convert_unary_operator(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
