#pragma once

// The actions of the expression and array rules (the expression group of
// the grammar): operators,
// ranges, handles, indexing, expression lists, matrices, cell arrays and
// rows. P is the parser object (see parser_fixups.h). Lists are built as
// left nests and flattened by the rule that completes them.

#include "frontend/lexer/tokens.h"
#include "frontend/parser/grammar/m_grammar.h"
#include <iterator>

#include "frontend/parser/actions/parser_fixups.h"
#include "frontend/parser/actions/syntax_fixups.h"
#include "frontend/parser/automaton.h"
#include "frontend/tree/parse_tree.h"

namespace m_actions {

using namespace m_grammar;

// The node kind that the operator rules build, from the binary Expr OROR
// Expr to the unary Expr DOTSQ, in the order of the grammar; Case (unused
// there) for the other rules.
inline M_non_terminals operator_kind(int rule) {
  static constexpr M_non_terminals kinds[] = {
      OrOr, AndAnd, Or, And, Lt, Le, Gt, Ge, Eq, Ne,                         // binary
      Colon, Add, Sub, Mul, DotMul, Div, DotDiv, RDiv, DotRDiv,              // binary
      UnaryPlus, UnaryMinus, Not, Power, DotPower, Transpose, DotTranspose,  // prefix, power, postfix
  };
  static_assert(std::size(kinds) == R_Expr_Expr_DOTSQ - R_Expr_Expr_OROR_Expr + 1);
  return rule >= R_Expr_Expr_OROR_Expr && rule <= R_Expr_Expr_DOTSQ ? kinds[rule - R_Expr_Expr_OROR_Expr] : Case;
}

// Runs the action of an expression rule over rhs[0 .. n-1] into `result`
// (which starts as a copy of rhs[0]); returns false for any other rule.
template <class P, class T>
[[gnu::always_inline]] inline bool expression_rule_body(P& p, int rule, _M_parse_tree_T<T>* rhs, int n,
                                                        _M_parse_tree_T<T>& result, m_automaton::Step& step) {
  (void)n;
  using m_automaton::Step;
  step = Step::next;
  switch (rule) {
    case R_Expr_AT_NonEmptyFormalInputs_Expr:
      result = p.yr3(AnonymousFunction, rhs[0], rhs[1], rhs[2]);
      return true;
    case R_Expr_Expr_COLON_Expr:
      result = fix_colon<T>(p, rhs);
      return true;
    case R_Expr_Expr_HAT_Expr:
    case R_Expr_Expr_DOTHAT_Expr:
      result = p.yr3(operator_kind(rule), rhs[0], rhs[1], rhs[2]);
      fix_hat(&result);
      return true;
    case R_Expr_ADD_Expr:
    case R_Expr_SUB_Expr:
    case R_Expr_NOT_Expr:
    case R_Expr_Expr_SQ:
    case R_Expr_Expr_DOTSQ:
      result = p.yr2(operator_kind(rule), rhs[0], rhs[1]);
      return true;
    case R_Expr_LRB_Expr_RRB:
      result = p.yr3(ParenExpr, rhs[0], rhs[1], rhs[2]);
      return true;
    case R_Expr_AT_FunctionName:
      result = unary_at<T>(p, rhs[0], rhs[1]);
      return true;
    case R_Expr_QUEST_FunctionName:
      result = quest_fcn(p, rhs[1], rhs[0].leaf.position);
      if (p.in_error_mode()) step = Step::stop;
      return true;
    case R_Expr_EEND:
      result.leaf.code = M_END;  // `end` inside an index is an ordinary end
      return true;
    case R_Variable_Variable_DOT_ID:
      result = p.yr3(Dot, rhs[0], rhs[1], rhs[2]);
      return true;
    case R_Variable_Variable_LCB_ExprList_RCB:
      result = p.yr4(CellIndex, rhs[0], rhs[1], rhs[2], rhs[3]);
      return true;
    case R_Variable_Variable_LRB_ExprList0_RRB:
      result = fix_big_constant<T>(p, p.yr4(Subsref, rhs[0], rhs[1], rhs[2], rhs[3]));
      return true;
    case R_Variable_Variable_DOT_LRB_Expr_RRB:
      result = p.yr5(DotParen, rhs[0], rhs[1], rhs[2], rhs[3], rhs[4]);
      return true;
    case R_Variable_Variable_AT_FunctionName:
      result = binary_at(p, &rhs[0], &rhs[2], static_cast<_M_parse_tree_T<T>*>(nullptr));
      if (p.in_error_mode()) step = Step::stop;
      return true;
    case R_Variable_Variable_AT_FunctionName_LRB_ExprList0_RRB:
      result = binary_at(p, &rhs[0], &rhs[2], &rhs[4]);
      if (p.in_error_mode()) step = Step::stop;
      return true;
    case R_ExprList0_empty:
      result = p.yred(ExprList, 0, nullptr);
      return true;
    case R_ExprList_ExprList1:
    case R_ArrayData_ArrayBody:
      result = p.roll_up(rhs[0]);
      return true;
    case R_ExprList1_Expr:
    case R_ExprList1_COLON:
    case R_ExprList2_Expr:
      result = p.yr1(ExprList, rhs[0]);
      return true;
    case R_ExprList1_ExprList1_COMMA_Expr:
    case R_ExprList1_ExprList1_COMMA_COLON:
      // Rolled up by ExprList -> ExprList1 only: the list may grow in place.
      result = p.append(ExprList, rhs[0], rhs[2]);
      return true;
    case R_ExprList2_ExprList2_COMMA_Expr:
      result = p.yr2(ExprList, rhs[0], rhs[2]);
      return true;
    case R_Matrix_LSB_ArrayBody_RSB:
      result = p.yr3(Matrix, rhs[0], p.roll_up(rhs[1]), rhs[2]);
      return true;
    case R_Matrix_LSB_RowSeps_ArrayBody_RSB:
      result = p.yr3(Matrix, rhs[0], p.roll_up(rhs[2]), rhs[3]);
      return true;
    case R_CellArray_LCB_ArrayBody_RCB:
      result = p.yr3(CellArray, rhs[0], p.roll_up(rhs[1]), rhs[2]);
      return true;
    case R_CellArray_LCB_RowSeps_ArrayBody_RCB:
      result = p.yr3(CellArray, rhs[0], p.roll_up(rhs[2]), rhs[3]);
      return true;
    case R_ArrayData_RowSeps_ArrayBody:
      result = p.roll_up(rhs[1]);
      return true;
    case R_ArrayBody_Row:
    case R_ArrayBody_Row_COMMA:
      result = p.yr1(ArrayBody, p.roll_up(rhs[0]));
      return true;
    case R_ArrayBody_ArrayBody_RowSeps_Row:
    case R_ArrayBody_ArrayBody_RowSeps_Row_COMMA:
      result = p.yr2(ArrayBody, rhs[0], p.roll_up(rhs[2]));
      return true;
    case R_Row_empty:
      result = p.yred(Row, 0, nullptr);
      return true;
    case R_Row_Expr:
      result = p.yr1(Row, rhs[0]);
      return true;
    case R_Row_Row_COMMA_NOT:
      p.unique_node(&rhs[2]);
      [[fallthrough]];
    case R_Row_Row_COMMA_Expr:
      // Every Row is rolled up by the ArrayBody rules: it may grow in place.
      result = p.append(Row, rhs[0], rhs[2]);
      return true;
    case R_Row_NOT:
      p.unique_node(&rhs[0]);
      result = p.yr1(Row, rhs[0]);
      return true;
    default:
      if (rule >= R_Expr_Expr_OROR_Expr && rule <= R_Expr_Expr_DOTSLASH_Expr) {
        result = p.yr3(operator_kind(rule), rhs[0], rhs[1], rhs[2]);
        return true;
      }
      return false;
  }
}

// The group's action of `rule`; the driver's per-rule table inlines
// expression_rule_body with the rule fixed instead.
template <class P, class T>
bool expression_rule(P& p, int rule, _M_parse_tree_T<T>* rhs, int n, _M_parse_tree_T<T>& result,
                     m_automaton::Step& step) {
  return expression_rule_body(p, rule, rhs, n, result, step);
}

}  // namespace m_actions
