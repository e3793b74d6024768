/*
 * Binds token codes and grammar rules to their conversion handlers in one constant table per
 * character type, and spreads that table into a context's two arrays. Filling clears both arrays
 * and then stores the handler of each row at the index given by its code, so dispatch costs one
 * array load instead of a search through the rows. The table holds only constants and function
 * pointers, so the contexts of one character type can share it.
 */
#include "m2ir/dispatch_table.h"

#include <algorithm>

#include "m2ir/handlers/anonymous_functions.h"
#include "m2ir/handlers/arrays.h"
#include "m2ir/handlers/assignments.h"
#include "m2ir/handlers/command_syntax.h"
#include "m2ir/handlers/conditions.h"
#include "m2ir/handlers/declarations.h"
#include "m2ir/handlers/field_brace.h"
#include "m2ir/handlers/function_handles.h"
#include "m2ir/handlers/goals.h"
#include "m2ir/handlers/loops.h"
#include "m2ir/handlers/operators.h"
#include "m2ir/handlers/parallel_statements.h"
#include "m2ir/handlers/short_circuit.h"
#include "m2ir/handlers/statements.h"
#include "m2ir/handlers/subsref.h"
#include "m2ir/handlers/tokens.h"
#include "m2ir/handlers/try_catch.h"

namespace {

// Short names that keep a row on one line. The value chooses the array that the row's code
// indexes, so a token code and a node kind may have the same number without clashing.
constexpr std::uint32_t token = mir_token_table;
constexpr std::uint32_t rule = mir_rule_table;

// The order of the rows has no effect on dispatch, because a row is stored by its code; if two
// rows had the same table and code, the later one would win. Rows may share a handler: the
// two-operand operators go through convert_binary_operator, which is given the node and so has its
// kind at hand, while the unary operators pass their operation as a template argument. The last
// column is only a label and takes no part in filling the arrays.
template <class T>
constexpr M_to_IR_handler_row<T> handler_rows[] = {
    // Tokens.
    {token, M_NUMBER, &convert_number_token<T>, "convert_number_token"},
    {token, M_STRING, &convert_string_token<T>, "convert_string_token"},
    {token, M_COLON, &convert_colon_token<T>, "convert_colon_token"},
    {token, M_ID, &convert_identifier_token<T>, "convert_identifier_token"},
    {token, M_END, &convert_end_token<T>, "convert_end_token"},
    {token, M_DUAL_PARAMETER, &convert_string_token<T>, "convert_string_token"},
    {token, M_BREAK, &convert_break<T>, "convert_break_continue (break)"},
    {token, M_CONTINUE, &convert_continue<T>, "convert_break_continue (continue)"},
    {token, M_RETURN, &convert_return_token<T>, "convert_return_token"},
    {token, M_BANG, &convert_bang_token<T>, "convert_bang_token"},
    // Expressions.
    {rule, AnonymousFunction, &convert_anonymous_function_node<T>, "convert_anonymous_function"},
    {rule, OrOr, &convert_or_or<T>, "convert_short_circuit (or)"},
    {rule, AndAnd, &convert_and_and<T>, "convert_short_circuit (and)"},
    {rule, And, &convert_binary_operator<T>, "operator and"},
    {rule, Or, &convert_binary_operator<T>, "operator or"},
    {rule, Lt, &convert_binary_operator<T>, "operator lt"},
    {rule, Le, &convert_binary_operator<T>, "operator le"},
    {rule, Gt, &convert_binary_operator<T>, "operator gt"},
    {rule, Ge, &convert_binary_operator<T>, "operator ge"},
    {rule, Eq, &convert_binary_operator<T>, "operator eq"},
    {rule, Ne, &convert_binary_operator<T>, "operator ne"},
    {rule, Colon, &convert_binary_operator<T>, "operator colon (two operands)"},
    {rule, Colon3, &convert_range_operator<T>, "operator colon (three operands)"},
    {rule, Add, &convert_binary_operator<T>, "operator plus"},
    {rule, Sub, &convert_binary_operator<T>, "operator minus"},
    {rule, Mul, &convert_binary_operator<T>, "operator mtimes"},
    {rule, DotMul, &convert_binary_operator<T>, "operator times"},
    {rule, Div, &convert_binary_operator<T>, "operator mrdivide"},
    {rule, DotDiv, &convert_binary_operator<T>, "operator rdivide"},
    {rule, RDiv, &convert_binary_operator<T>, "operator mldivide"},
    {rule, DotRDiv, &convert_binary_operator<T>, "operator ldivide"},
    {rule, UnaryPlus, &convert_unary_operator<T, mir_uplus>, "operator uplus"},
    {rule, UnaryMinus, &convert_unary_operator<T, mir_uminus>, "operator uminus"},
    {rule, Not, &convert_unary_operator<T, mir_not>, "operator not"},
    {rule, At, &convert_at<T>, "convert_at"},
    {rule, ParenExpr, &convert_paren_expr<T>, "convert_paren_expr"},
    {rule, Assign, &convert_assign<T>, "convert_assign"},
    {rule, MultiAssign, &convert_multi_assign<T>, "convert_multi_assign"},
    {rule, Dot, &convert_dot<T>, "convert_dot"},
    {rule, CellIndex, &convert_cell_index<T>, "convert_cell_index"},
    {rule, Subsref, &convert_subsref<T>, "convert_subsref"},
    {rule, DotParen, &convert_dot<T>, "convert_dot"},
    {rule, Power, &convert_binary_operator<T>, "operator mpower"},
    {rule, DotPower, &convert_binary_operator<T>, "operator power"},
    {rule, Transpose, &convert_unary_operator<T, mir_ctranspose>, "operator ctranspose"},
    {rule, DotTranspose, &convert_unary_operator<T, mir_transpose>, "operator transpose"},
    // The exponent forms translate as the unary operators.
    {rule, PlusExponent, &convert_unary_operator<T, mir_uplus>, "operator uplus"},
    {rule, MinusExponent, &convert_unary_operator<T, mir_uminus>, "operator uminus"},
    {rule, NotExponent, &convert_unary_operator<T, mir_not>, "operator not"},
    // Arrays and goals.
    {rule, Matrix, &convert_matrix<T>, "convert_matrix"},
    {rule, CellArray, &convert_cell_array<T>, "convert_cell_array"},
    {rule, ArrayBody, &convert_array_body<T>, "convert_array_body"},
    {rule, Row, &convert_row<T>, "convert_row"},
    {rule, Tremlock, &convert_array_goal<T>, "convert_array_goal"},
    {rule, FileGoal, &convert_file_goal<T>, "convert_file_goal"},
    {rule, StmtGoal, &convert_statement_goal<T>, "convert_statement_goal"},
    {rule, ExprGoal, &convert_statement_goal<T>, "convert_statement_goal"},
    {rule, Expression_2, &convert_statement_goal<T>, "convert_statement_goal"},
    // Statements.
    {rule, OpenFcnDef, &convert_function_in_script<T>, "convert_function_in_script"},
    {rule, ClosedFcnDef, &convert_function_in_script<T>, "convert_function_in_script"},
    {rule, ExprStmt, &convert_expr_stmt<T>, "convert_expr_stmt"},
    {rule, NonExprStmt, &convert_non_expr_stmt<T>, "convert_non_expr_stmt"},
    {rule, Stmts, &convert_stmts<T>, "convert_stmts"},
    {rule, IfStmt, &convert_if_stmt<T>, "convert_if_stmt"},
    {rule, ForStmt, &convert_for_stmt<T>, "convert_for_stmt"},
    {rule, ForStmt_2, &convert_for_stmt_2<T>, "convert_for_stmt_2"},
    {rule, ParForStmt, &convert_parfor_stmt<T>, "convert_parfor_stmt"},
    {rule, Spmd, &convert_spmd_stmt<T>, "convert_spmd_stmt"},
    {rule, WhileStmt, &convert_while_stmt<T>, "convert_while_stmt"},
    {rule, SwitchStmt_1, &convert_switch_stmt_1<T>, "convert_switch_stmt_1"},
    {rule, SwitchStmt, &convert_switch_stmt<T>, "convert_switch_stmt"},
    {rule, Global, &convert_global<T>, "convert_global"},
    {rule, Persistent, &convert_persistent<T>, "convert_persistent"},
    {rule, CommandDual, &convert_command_syntax<T>, "convert_command_syntax"},
    {rule, TryStmt, &convert_try_catch<T>, "convert_try_catch"},
    {rule, Catch, &convert_catch<T>, "convert_catch"},
    {rule, CatchE, &convert_catch_e<T>, "convert_catch_e"},
};

// Ties the number of rows to the fixed extent of the span returned below, so adding or removing a
// row means changing mir_handler_row_count as well. Checking the char table is enough, since the
// number of rows does not depend on T.
static_assert(std::size(handler_rows<char>) == mir_handler_row_count);

}  // namespace

template <class T>
std::span<const M_to_IR_handler_row<T>, mir_handler_row_count> M_to_IR_handler_table() {
  // The span views the static table and owns nothing, so it stays valid for the whole run of the
  // program.
  return std::span<const M_to_IR_handler_row<T>, mir_handler_row_count>(handler_rows<T>);
}

// The result does not depend on what the arrays held before, so filling the same context again
// gives the same arrays.
template <class T>
void mir_fill_handler_arrays(_M_to_IR_T<T>* context) {
  // Clearing has to come before the rows are stored. A code without a row must read as null,
  // because handler_of returns the slot as it finds it and convert_node takes null to mean that
  // the node cannot be converted.
  std::fill(std::begin(context->rule_handlers), std::end(context->rule_handlers), nullptr);
  std::fill(std::begin(context->token_handlers), std::end(context->token_handlers), nullptr);
  for (const M_to_IR_handler_row<T>& row : M_to_IR_handler_table<T>()) {
    // Any table value other than mir_rule_table is taken as a token row, and the code must lie
    // within the array it indexes. For example, the M_COLON row stores convert_colon_token at
    // token_handlers[M_COLON], while the Colon row stores convert_binary_operator at
    // rule_handlers[Colon].
    if (row.table == mir_rule_table) {
      context->rule_handlers[row.code] = row.handler;
    } else {
      context->token_handlers[row.code] = row.handler;
    }
  }
}

// The template bodies are in this source and not in the header, so other sources can link only to
// the character types instantiated here. A further type would need its own line for both
// templates.
template std::span<const M_to_IR_handler_row<char>, mir_handler_row_count> M_to_IR_handler_table<char>();
template std::span<const M_to_IR_handler_row<char16_t>, mir_handler_row_count> M_to_IR_handler_table<char16_t>();
template void mir_fill_handler_arrays<char>(_M_to_IR_T<char>*);
template void mir_fill_handler_arrays<char16_t>(_M_to_IR_T<char16_t>*);
