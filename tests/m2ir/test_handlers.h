#pragma once

// Small handlers that the driver tests register in a context in place of
// the real ones: enough to translate statement lists of names, numbers and
// assignments, so that the driver's road can be tested on its own. A name
// is a call of the procedure of that name; a number is an int constant.
// Each records the static level and the pending outputs it saw.

#include <ir/ir_term.h>

#include "m2ir/context.h"
#include "m2ir/dispatcher.h"
#include "m2ir/generated_names.h"

namespace m2irtest {

// What the handlers saw, for the tests to read.
struct handler_log {
  unsigned static_level = 0;
  int expression_level = 0;
  int pending_outputs = -1;  // the child count of lhs_node, -1 when none
};
inline handler_log last_seen;

template <class T>
term_node* convert_first_child(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node) {
  last_seen.static_level = context->static_level;
  last_seen.expression_level = context->expression_level;
  last_seen.pending_outputs = context->lhs_node != nullptr ? context->lhs_node->node.count : -1;
  return convert_node(context, &node->node.children[0]);
}

// The statements of a list in a sequence; line ends and separators are skipped.
template <class T>
term_node* convert_statement_list(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node) {
  term_node* sequence = mps_new_protected_application(
      context->ir_context, first_token_position(node), 1,
      mps_new_constant_term(context->ir_context, 0,
                            mps_common_constant(context->common_context, mps_common::sequence)));
  try {
    for (std::int32_t i = 0; i < node->node.count; ++i) {
      _M_parse_tree_T<T>* child = &node->node.children[i];
      if (child->is_leaf()) continue;
      mps_append_operand(context->ir_context, sequence, convert_node(context, child));
    }
  } catch (...) {
    mps_delete_term_recursively(context->ir_context, sequence);
    throw;
  }
  return sequence;
}

template <class T>
term_node* convert_assignment(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node) {
  term_node* target = convert_node(context, &node->node.children[0]);
  term_node* value = nullptr;
  try {
    value = convert_node(context, &node->node.children[2]);
    return mps_new_constant_application_M_builtin_constant(
        context->builtin_context, first_token_position(node),
        mps_builtin_constant(context->builtin_context, mps_builtin::assign), {target, value});
  } catch (...) {
    mps_delete_term_recursively(context->ir_context, target);
    mps_delete_term_recursively(context->ir_context, value);
    throw;
  }
}

template <class T>
term_node* convert_name(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node) {
  return mps_new_M_procedure_term(context, node->leaf.text, node->leaf.position, false);
}

// A number of decimal digits.
template <class T>
term_node* convert_number(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node) {
  std::int32_t value = 0;
  for (std::uint64_t i = 0; i < node->leaf.length; ++i) value = 10 * value + (node->leaf.text[i] - T('0'));
  return mps_make_int_term(context->common_context, node->leaf.position, value);
}

template <class T>
void register_test_handlers(_M_to_IR_T<T>* context) {
  for (M_non_terminals kind : {FileGoal, StmtGoal, ExprGoal, Expression_2, ExprStmt, NonExprStmt}) {
    context->rule_handlers[kind] = &convert_first_child<T>;
  }
  context->rule_handlers[Stmts] = &convert_statement_list<T>;
  context->rule_handlers[Assign] = &convert_assignment<T>;
  context->token_handlers[M_ID] = &convert_name<T>;
  context->token_handlers[M_NUMBER] = &convert_number<T>;
}

}  // namespace m2irtest
