#include "m2ir/dispatch_table.h"

#include <algorithm>

namespace {

constexpr std::uint32_t token = mir_token_table;
constexpr std::uint32_t rule = mir_rule_table;

template <class T>
constexpr M_to_IR_handler_row<T> handler_rows[] = {
    // Tokens.
    {token, M_NUMBER, nullptr, "convert_number_token"},
    {token, M_STRING, nullptr, "convert_string_token"},
    {token, M_COLON, nullptr, "convert_colon_token"},
    {token, M_ID, nullptr, "convert_identifier_token"},
    {token, M_END, nullptr, "convert_end_token"},
    {token, M_DUAL_PARAMETER, nullptr, "convert_string_token"},
    {token, M_BREAK, nullptr, "convert_break_continue (break)"},
    {token, M_CONTINUE, nullptr, "convert_break_continue (continue)"},
    {token, M_RETURN, nullptr, "convert_return_token"},
    {token, M_BANG, nullptr, "convert_bang_token"},
    // Expressions.
    {rule, AnonymousFunction, nullptr, "convert_anonymous_function"},
    {rule, OrOr, nullptr, "convert_short_circuit (or)"},
    {rule, AndAnd, nullptr, "convert_short_circuit (and)"},
    {rule, And, nullptr, "operator and"},
    {rule, Or, nullptr, "operator or"},
    {rule, Lt, nullptr, "operator lt"},
    {rule, Le, nullptr, "operator le"},
    {rule, Gt, nullptr, "operator gt"},
    {rule, Ge, nullptr, "operator ge"},
    {rule, Eq, nullptr, "operator eq"},
    {rule, Ne, nullptr, "operator ne"},
    {rule, Colon, nullptr, "operator colon (two operands)"},
    {rule, Colon3, nullptr, "operator colon (three operands)"},
    {rule, Add, nullptr, "operator plus"},
    {rule, Sub, nullptr, "operator minus"},
    {rule, Mul, nullptr, "operator mtimes"},
    {rule, DotMul, nullptr, "operator times"},
    {rule, Div, nullptr, "operator mrdivide"},
    {rule, DotDiv, nullptr, "operator rdivide"},
    {rule, RDiv, nullptr, "operator mldivide"},
    {rule, DotRDiv, nullptr, "operator ldivide"},
    {rule, UnaryPlus, nullptr, "operator uplus"},
    {rule, UnaryMinus, nullptr, "operator uminus"},
    {rule, Not, nullptr, "operator not"},
    {rule, At, nullptr, "convert_at"},
    {rule, ParenExpr, nullptr, "convert_paren_expr"},
    {rule, Assign, nullptr, "convert_assign"},
    {rule, MultiAssign, nullptr, "convert_multi_assign"},
    {rule, Dot, nullptr, "convert_dot"},
    {rule, CellIndex, nullptr, "convert_cell_index"},
    {rule, Subsref, nullptr, "convert_subsref"},
    {rule, DotParen, nullptr, "convert_dot"},
    {rule, Power, nullptr, "operator mpower"},
    {rule, DotPower, nullptr, "operator power"},
    {rule, Transpose, nullptr, "operator ctranspose"},
    {rule, DotTranspose, nullptr, "operator transpose"},
    // The exponent forms translate as the unary operators.
    {rule, PlusExponent, nullptr, "operator uplus"},
    {rule, MinusExponent, nullptr, "operator uminus"},
    {rule, NotExponent, nullptr, "operator not"},
    // Arrays and goals.
    {rule, Matrix, nullptr, "convert_matrix"},
    {rule, CellArray, nullptr, "convert_cell_array"},
    {rule, ArrayBody, nullptr, "convert_array_body"},
    {rule, Row, nullptr, "convert_row"},
    {rule, Tremlock, nullptr, "convert_array_goal"},
    {rule, FileGoal, nullptr, "convert_file_goal"},
    {rule, StmtGoal, nullptr, "convert_statement_goal"},
    {rule, ExprGoal, nullptr, "convert_statement_goal"},
    {rule, Expression_2, nullptr, "convert_statement_goal"},
    // Statements.
    {rule, OpenFcnDef, nullptr, "convert_function_in_script"},
    {rule, ClosedFcnDef, nullptr, "convert_function_in_script"},
    {rule, ExprStmt, nullptr, "convert_expr_stmt"},
    {rule, NonExprStmt, nullptr, "convert_non_expr_stmt"},
    {rule, Stmts, nullptr, "convert_stmts"},
    {rule, IfStmt, nullptr, "convert_if_stmt"},
    {rule, ForStmt, nullptr, "convert_for_stmt"},
    {rule, ForStmt_2, nullptr, "convert_for_stmt_2"},
    {rule, ParForStmt, nullptr, "convert_parfor_stmt"},
    {rule, Spmd, nullptr, "convert_spmd_stmt"},
    {rule, WhileStmt, nullptr, "convert_while_stmt"},
    {rule, SwitchStmt_1, nullptr, "convert_switch_stmt_1"},
    {rule, SwitchStmt, nullptr, "convert_switch_stmt"},
    {rule, Global, nullptr, "convert_global"},
    {rule, Persistent, nullptr, "convert_persistent"},
    {rule, CommandDual, nullptr, "convert_command_syntax"},
    {rule, TryStmt, nullptr, "convert_try_catch"},
    {rule, Catch, nullptr, "convert_catch"},
    {rule, CatchE, nullptr, "convert_catch_e"},
};

static_assert(std::size(handler_rows<char>) == mir_handler_row_count);

}  // namespace

template <class T>
std::span<const M_to_IR_handler_row<T>, mir_handler_row_count> M_to_IR_handler_table() {
  return std::span<const M_to_IR_handler_row<T>, mir_handler_row_count>(handler_rows<T>);
}

template <class T>
void mir_fill_handler_arrays(_M_to_IR_T<T>* context) {
  std::fill(std::begin(context->rule_handlers), std::end(context->rule_handlers), nullptr);
  std::fill(std::begin(context->token_handlers), std::end(context->token_handlers), nullptr);
  for (const M_to_IR_handler_row<T>& row : M_to_IR_handler_table<T>()) {
    if (row.table == mir_rule_table) {
      context->rule_handlers[row.code] = row.handler;
    } else {
      context->token_handlers[row.code] = row.handler;
    }
  }
}

template std::span<const M_to_IR_handler_row<char>, mir_handler_row_count> M_to_IR_handler_table<char>();
template std::span<const M_to_IR_handler_row<char16_t>, mir_handler_row_count> M_to_IR_handler_table<char16_t>();
template void mir_fill_handler_arrays<char>(_M_to_IR_T<char>*);
template void mir_fill_handler_arrays<char16_t>(_M_to_IR_T<char16_t>*);
