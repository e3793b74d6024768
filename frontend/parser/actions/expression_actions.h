#pragma once

// The actions of the expression and array rules (167 to 237): operators,
// ranges, handles, indexing, expression lists, matrices, cell arrays and
// rows. P is the parser object (see parser_fixups.h). Lists are built as
// left nests and flattened by the rule that completes them.

#include "frontend/lexer/tokens.h"
#include "frontend/parser/actions/parser_fixups.h"
#include "frontend/parser/actions/syntax_fixups.h"
#include "frontend/parser/automaton.h"
#include "frontend/tree/parse_tree.h"

namespace m_actions {

// The node kind that binary rules 168-186 and unary rules 187-193 build;
// 0 for the other rules.
inline M_non_terminals operator_kind(int rule) {
  static constexpr M_non_terminals kinds[] = {
      OrOr, AndAnd, Or, And, Lt, Le, Gt, Ge, Eq, Ne,               // 168-177
      Colon, Add, Sub, Mul, DotMul, Div, DotDiv, RDiv, DotRDiv,    // 178-186
      UnaryPlus, UnaryMinus, Not, Power, DotPower, Transpose, DotTranspose,  // 187-193
  };
  return rule >= 168 && rule <= 193 ? kinds[rule - 168] : Case;
}

// Runs the action of rule 167..237 over rhs[0 .. n-1] into `result`
// (which starts as a copy of rhs[0]); returns false for any other rule.
template <class P, class T>
[[gnu::always_inline]] inline bool expression_rule_body(P& p, int rule, _M_parse_tree_T<T>* rhs, int n,
                                                        _M_parse_tree_T<T>& result, m_automaton::Step& step) {
  (void)n;
  using m_automaton::Step;
  step = Step::next;
  switch (rule) {
    case 167:
      result = p.yr3(AnonymousFunction, rhs[0], rhs[1], rhs[2]);
      return true;
    case 178:
      result = fix_colon<T>(p, rhs);
      return true;
    case 190: case 191:
      result = p.yr3(operator_kind(rule), rhs[0], rhs[1], rhs[2]);
      fix_hat(&result);
      return true;
    case 187: case 188: case 189: case 192: case 193:
      result = p.yr2(operator_kind(rule), rhs[0], rhs[1]);
      return true;
    case 194:
      result = p.yr3(ParenExpr, rhs[0], rhs[1], rhs[2]);
      return true;
    case 195:
      result = unary_at<T>(p, rhs[0], rhs[1]);
      return true;
    case 196:
      result = quest_fcn(p, rhs[1], rhs[0].leaf.position);
      if (p.in_error_mode()) step = Step::stop;
      return true;
    case 197: case 198: case 199: case 200: case 201: case 203:
    case 211: case 234: case 235: case 236: case 237:
      return true;  // $1
    case 202:
      result.leaf.code = M_END;  // `end` inside an index is an ordinary end
      return true;
    case 204:
      result = p.yr3(Dot, rhs[0], rhs[1], rhs[2]);
      return true;
    case 205:
      result = p.yr4(CellIndex, rhs[0], rhs[1], rhs[2], rhs[3]);
      return true;
    case 206:
      result = fix_big_constant<T>(p, p.yr4(Subsref, rhs[0], rhs[1], rhs[2], rhs[3]));
      return true;
    case 207:
      result = p.yr5(DotParen, rhs[0], rhs[1], rhs[2], rhs[3], rhs[4]);
      return true;
    case 208:
      result = binary_at(p, &rhs[0], &rhs[2], static_cast<_M_parse_tree_T<T>*>(nullptr));
      if (p.in_error_mode()) step = Step::stop;
      return true;
    case 209:
      result = binary_at(p, &rhs[0], &rhs[2], &rhs[4]);
      if (p.in_error_mode()) step = Step::stop;
      return true;
    case 210:
      result = p.yred(ExprList, 0, nullptr);
      return true;
    case 212: case 223:
      result = p.roll_up(rhs[0]);
      return true;
    case 213: case 215: case 217:
      result = p.yr1(ExprList, rhs[0]);
      return true;
    case 214: case 216:
      // Rolled up by rule 212 only: the list may grow in place.
      result = p.append(ExprList, rhs[0], rhs[2]);
      return true;
    case 218:
      result = p.yr2(ExprList, rhs[0], rhs[2]);
      return true;
    case 219:
      result = p.yr3(Matrix, rhs[0], p.roll_up(rhs[1]), rhs[2]);
      return true;
    case 220:
      result = p.yr3(Matrix, rhs[0], p.roll_up(rhs[2]), rhs[3]);
      return true;
    case 221:
      result = p.yr3(CellArray, rhs[0], p.roll_up(rhs[1]), rhs[2]);
      return true;
    case 222:
      result = p.yr3(CellArray, rhs[0], p.roll_up(rhs[2]), rhs[3]);
      return true;
    case 224:
      result = p.roll_up(rhs[1]);
      return true;
    case 225: case 226:
      result = p.yr1(ArrayBody, p.roll_up(rhs[0]));
      return true;
    case 227: case 228:
      result = p.yr2(ArrayBody, rhs[0], p.roll_up(rhs[2]));
      return true;
    case 229:
      result = p.yred(Row, 0, nullptr);
      return true;
    case 230:
      result = p.yr1(Row, rhs[0]);
      return true;
    case 231:
      p.unique_node(&rhs[2]);
      [[fallthrough]];
    case 232:
      // Every Row is rolled up by the ArrayBody rules: it may grow in place.
      result = p.append(Row, rhs[0], rhs[2]);
      return true;
    case 233:
      p.unique_node(&rhs[0]);
      result = p.yr1(Row, rhs[0]);
      return true;
    default:
      if (rule >= 168 && rule <= 186) {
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
