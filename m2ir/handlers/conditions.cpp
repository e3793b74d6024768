#include "m2ir/handlers/conditions.h"

#include <fl/scope_guard.h>

#include <vector>

#include "m2ir/dispatcher.h"
#include "m2ir/handlers/term_parts.h"
#include "m2ir/protected_terms.h"
#include "m2ir/term_support.h"

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// Where a clause starts: its first token, or the end of a clause that is a
// token itself.
template <class T>
unsigned long clause_start(const _M_to_IR_T<T>* context, const Tree<T>* clause) {
  return clause->is_leaf() ? last_token_end(context, clause) : first_token_position(clause);
}

template <class T>
term_node* lambda_of_node(_M_to_IR_T<T>* context, Tree<T>* node, unsigned long position) {
  return mir_lambda(context->ir_context, position, convert_node(context, node));
}

template <class T>
bool is_condition_operator(const Tree<T>* node) {
  return node->is_list_of(Or) || node->is_list_of(And);
}

template <class T>
Tree<T>* without_parentheses(Tree<T>* node) {
  while (node->is_list_of(ParenExpr)) node = &node->node.children[1];
  return node;
}

// A chain of `|` and `&` (left-deep as the grammar builds it, so as long as
// its text): each operator's application over its left operand, then its
// right one as an abstraction. The left spine is walked without recursion;
// each operand is translated one expression level deeper than the operator
// it belongs to.
template <class T>
term_node* translate_condition_operators(_M_to_IR_T<T>* context, Tree<T>* node) {
  _ir_context* ir = context->ir_context;
  std::vector<Tree<T>*, mir_memory_allocator<Tree<T>*>> spine(mir_memory_allocator<Tree<T>*>(context->memory_context));
  for (Tree<T>* n = node; is_condition_operator(n); n = without_parentheses(&n->node.children[0])) spine.push_back(n);
  const std::int32_t level = context->expression_level;
  context->expression_level = level + static_cast<std::int32_t>(spine.size());
  mir_term_owner result(ir, convert_node(context, without_parentheses(&spine.back()->node.children[0])));
  for (std::size_t i = spine.size(); i-- > 0;) {
    Tree<T>* op = spine[i];
    const mps_builtin head = op->node.kind == Or ? mps_builtin::condition_or : mps_builtin::condition_and;
    term_node* app = mir_builtin_application(context, head, op->node.children[1].leaf.position, 2);
    mps_append_operand(ir, app, result.release());
    result.reset(app);
    context->expression_level = level + static_cast<std::int32_t>(i) + 1;
    term_node* right = translate_condition_chain(context, &op->node.children[2], false);
    mir_append_owned(ir, app, mir_lambda(ir, last_token_end(context, &op->node.children[2]), right));
  }
  context->expression_level = level;
  return result.release();
}

}  // namespace

template <class T>
term_node* translate_condition_chain(_M_to_IR_T<T>* context, Tree<T>* node, bool test) {
  // Parentheses add nothing: the test goes inside them.
  node = without_parentheses(node);
  term_node* result =
      is_condition_operator(node) ? translate_condition_operators(context, node) : convert_node(context, node);
  if (!test) return result;
  try {
    return mps_new_constant_application_M_builtin_constant(
        context->builtin_context, mps_position(result),
        mps_builtin_constant(context->builtin_context, mps_builtin::condition), {result});
  } catch (...) {
    mps_delete_term_recursively(context->ir_context, result);
    throw;
  }
}

template <class T>
term_node* translate_condition_block(_M_to_IR_T<T>* context, Tree<T>* node) {
  return mir_wrap_statement_temporaries(context, translate_condition_chain(context, node, true));
}

template <class T>
term_node* convert_if_stmt(_M_to_IR_T<T>* context, Tree<T>* node) {
  Tree<T>* children = node->node.children;
  Tree<T>* elseifs = &children[3];
  Tree<T>* else_part = &children[4];
  const std::int32_t k = elseifs->is_interior() ? elseifs->node.count : 0;
  const bool has_else = else_part->is_list_of(Else);
  _ir_context* ir = context->ir_context;

  const unsigned long statement_start = first_token_position(node);
  const unsigned long statement_end = last_token_end(context, node);
  // Where the body before clause i (0 .. k-1 the elseifs, k the else) ends.
  auto end_of_body_before = [&](std::int32_t i) {
    if (i < k) return clause_start(context, &elseifs->node.children[i]);
    return has_else ? clause_start(context, else_part) : statement_end;
  };

  term_node* app = mir_common_application(context, mps_common::if_chain, children[0].leaf.position,
                                          2 * static_cast<unsigned long>(k) + 2 + (has_else ? 1 : 0));
  fl::util::scope_guard release([ir, app] { mps_delete_term_recursively(ir, app); });
  mir_append_owned(ir, app, translate_condition_block(context, &children[1]));
  mir_append_owned(ir, app, lambda_of_node(context, &children[2], end_of_body_before(0)));
  for (std::int32_t j = 0; j < k; ++j) {
    Tree<T>* clause = &elseifs->node.children[j];
    term_node* condition = translate_condition_block(context, &clause->node.children[1]);
    mir_append_owned(ir, app, mir_lambda(ir, statement_start, condition));
    mir_append_owned(ir, app, lambda_of_node(context, &clause->node.children[2], end_of_body_before(j + 1)));
  }
  if (has_else) mir_append_owned(ir, app, lambda_of_node(context, &else_part->node.children[1], statement_end));
  release.cancel();
  return app;
}

template <class T>
term_node* translate_switch(_M_to_IR_T<T>* context, unsigned long position, Tree<T>* expression, Tree<T>* cases,
                            Tree<T>* otherwise, unsigned long end) {
  const std::int32_t n = cases->is_interior() ? cases->node.count : 0;
  const bool has_otherwise = otherwise->is_list_of(Otherwise);
  _ir_context* ir = context->ir_context;
  _common_context_M_builtin* builtins = context->builtin_context;

  term_node* app = mir_builtin_application(context, mps_builtin::switch_statement, position,
                                           2 * static_cast<unsigned long>(n) + 1 + (has_otherwise ? 1 : 0));
  fl::util::scope_guard release([ir, app] { mps_delete_term_recursively(ir, app); });

  // The switch expression is evaluated once, at the switch: it gets no wrap
  // of its own and stands at the switch's position, as does the variable of
  // a named read.
  term_node* x = convert_node(context, expression);
  context->temporaries_used = false;
  mps_set_position(x, position);
  const _constant* head = mps_head_constant(x);
  if (head != nullptr && x->count > 1 && x->operands[1] != nullptr &&
      (head == mps_builtin_constant(builtins, mps_builtin::input_variable_value) ||
       head == mps_builtin_constant(builtins, mps_builtin::variable_value))) {
    mps_set_position(x->operands[1], position);
  }
  mir_append_owned(ir, app, x);

  for (std::int32_t j = 0; j < n; ++j) {
    Tree<T>* clause = &cases->node.children[j];
    term_node* value = convert_node(context, &clause->node.children[1]);
    if (j > 0) value = mir_lambda(ir, mps_position(value), value);
    mir_append_owned(ir, app, value);
    const unsigned long body_end = j + 1 < n       ? clause_start(context, &cases->node.children[j + 1])
                                   : has_otherwise ? clause_start(context, otherwise)
                                                   : end;
    mir_append_owned(ir, app, lambda_of_node(context, &clause->node.children[3], body_end));
  }
  if (has_otherwise) mir_append_owned(ir, app, lambda_of_node(context, &otherwise->node.children[1], end));
  release.cancel();
  return app;
}

template <class T>
term_node* convert_switch_stmt_1(_M_to_IR_T<T>* context, Tree<T>* node) {
  Tree<T>* c = node->node.children;
  return translate_switch(context, c[0].leaf.position, &c[1], &c[3], &c[4], last_token_end(context, node));
}

template <class T>
term_node* convert_switch_stmt(_M_to_IR_T<T>* context, Tree<T>* node) {
  Tree<T>* c = node->node.children;
  return translate_switch(context, c[0].leaf.position, &c[1], &c[2], &c[3], last_token_end(context, node));
}

#define MFE_M2IR_CONDITIONS(T)                                                                                     \
  template term_node* translate_condition_chain<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*, bool);                     \
  template term_node* translate_condition_block<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);                           \
  template term_node* convert_if_stmt<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);                                     \
  template term_node* convert_switch_stmt_1<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);                               \
  template term_node* convert_switch_stmt<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);                                 \
  template term_node* translate_switch<T>(_M_to_IR_T<T>*, unsigned long, _M_parse_tree_T<T>*, _M_parse_tree_T<T>*, \
                                          _M_parse_tree_T<T>*, unsigned long);
MFE_M2IR_CONDITIONS(char)
MFE_M2IR_CONDITIONS(char16_t)
#undef MFE_M2IR_CONDITIONS
