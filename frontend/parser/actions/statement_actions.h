/*
 * Builds the tree node for a reduced statement rule. The rule number picks a case, which reads the
 * right-hand-side values by position, writes the node to `result` and may set `step` to end the
 * parse. Lists grow as left-leaning nests while the input is read and are flattened when the
 * construct that owns them is reduced. Optional parts that are absent get empty nodes of their own
 * kind, so later passes can rely on fixed child positions.
 */
#pragma once

// Grammar actions of statements (the statement group of the grammar):
// separators, statement
// lists, control flow, loops, function names, declarations, command syntax
// and try/catch. Translation dispatches on the kinds chosen here, so kinds
// and the order of children are fixed.

#include "frontend/parser/actions/action_parser.h"
#include "frontend/parser/actions/parfor_ranges.h"

namespace m_actions {

using namespace m_grammar;

// The index into `rhs` follows the order of symbols in the rule's name, counting from 0. A true
// return means only that the rule belongs to this group; a failed action also returns true and
// tells of the error through `step`. False leaves `result` untouched.
template <class Parser, class T>
[[gnu::always_inline]] inline bool statement_action_body(Parser& p, int rule, _M_parse_tree_T<T>* rhs, int n,
                                                         _M_parse_tree_T<T>& result, m_automaton::Step& step) {
  using Node = _M_parse_tree_T<T>;
  using m_automaton::Step;
  namespace ids = ORVANT::legacy_two_part;
  (void)n;
  step = Step::next;
  // The lists of the right-hand side are rolled up once and given up: a
  // statement list's nest goes back to the allocator (roll_up_statements).
  auto roll = [&](Node& list) { return list.is_list_of(Stmts) ? p.roll_up_statements(list) : p.roll_up(list); };
  // The assignment forms of NonCommandStmt: an assignment statement, then
  // its target check.
  auto assignment = [&](M_non_terminals kind) {
    result = p.yr2(ExprStmt, p.yr3(kind, rhs[0], rhs[1], rhs[2]), rhs[3]);
    // The check needs the complete ExprStmt and gets its address, so it can put another statement
    // in its place.
    if (detail::lhs_check_failed(p, &result)) step = Step::stop;
    return true;
  };

  switch (rule) {
    case R_Id_or_end_EEND:
      // Only the code changes, so the rest of the token must already be in `result` when this case
      // runs.
      result.leaf.code = M_ID;  // `end` as a function name
      return true;
    case R_Id_or_end_ID_DOT_FunctionName:
      // A dotted function name (get.Prop, set.Prop) belongs in class files.
      // The node is [first identifier, the rest of the name]: the dot is
      // not kept, and the rest is an identifier or a FunctionName chain.
      if (!p.class_context()) {
        step = detail::fail_at<ids::m_no_dots>(p, static_cast<const T*>(nullptr), rhs[1].leaf.position);
        return true;
      }
      result = p.yr2(Dot, rhs[0], rhs[2]);
      return true;
    case R_NonCommandStmt_Expr_Sep:
    case R_NonCommandStmt_Expr_EOI:
      // The second child is the terminator, either a separator or the end of the input.
      result = p.yr2(ExprStmt, rhs[0], rhs[1]);
      return true;
    case R_NonCommandStmt_UnseparatedStmt_Sep:
    case R_NonCommandStmt_UnseparatedStmt_EOI:
      result = p.yr2(NonExprStmt, rhs[0], rhs[1]);
      return true;
    case R_NonCommandStmt_Variable_EQ_Expr_Sep:
    case R_NonCommandStmt_Variable_EQ_Expr_EOI:
      return assignment(Assign);
    case R_NonCommandStmt_Matrix_EQ_Expr_Sep:
    case R_NonCommandStmt_Matrix_EQ_Expr_EOI:
      return assignment(MultiAssign);
    case R_SpmdBlock_SPMD_Stmts_END:
      result = p.yr3(Spmd, rhs[0], roll(rhs[1]), rhs[2]);
      return true;
    case R_SpmdBlock_SPMD_LRB_ExprList_RRB_Stmts_END:
      // The worker arguments and their parentheses are kept, so the body is child 4 here and child
      // 1 in the short form; the child count, 6 or 3, tells them apart.
      result = p.yr6(Spmd, rhs[0], rhs[1], rhs[2], rhs[3], roll(rhs[4]), rhs[5]);
      return true;
    case R_Stmts_empty:
      // The empty list is the seed that the next rule extends one statement at a time.
      result = p.yred(Stmts, 0, nullptr);
      return true;
    case R_Stmts_Stmts_Stmt: {
      // Once a file's functions are closed by `end`, only further closed
      // functions may follow at the top level.
      const Node& stmt = rhs[1];
      // A statement passes if it is a leaf or if its first child is a ClosedFcnDef. While a
      // function is still open, the depth is not 0 and the test does not apply.
      if (p.open_function_depth == 0 && p.last_ended_function != nullptr && stmt.is_interior() &&
          !(stmt.has_children() && stmt.node.children[0].is_list_of(ClosedFcnDef))) {
        step = detail::fail<ids::m_statement_not_in_a_function>(p, p.last_ended_function);
        return true;
      }
      // After statements a and b the value is Stmts [Stmts [Stmts [], a], b]. Flattening waits for
      // the enclosing block, since doing it here would walk the earlier statements again for each
      // new one.
      result = p.yr2(Stmts, rhs[0], rhs[1]);
      return true;
    }
    case R_IfStmt_IF_Expr_Stmts_ElseifSelections_ElseStmts_END:
      // There are six children whether or not the source has elseif or else: an absent part is an
      // empty PossibleElseif or a NoElse node.
      result = p.yr6(IfStmt, rhs[0], rhs[1], roll(rhs[2]), roll(rhs[3]), roll(rhs[4]), rhs[5]);
      return true;
    case R_ElseifSelections_empty:
      result = p.yred(PossibleElseif, 0, nullptr);
      return true;
    case R_ElseifSelections_ElseifSelections_ElseifStmts:
      result = p.yr2(PossibleElseif, rhs[0], rhs[1]);
      return true;
    case R_ElseifStmts_ELSEIF_Expr_Stmts:
      result = p.yr3(ElseifStmt, rhs[0], rhs[1], roll(rhs[2]));
      return true;
    case R_ElseStmts_empty:
      result = p.yred(NoElse, 0, nullptr);
      return true;
    case R_ElseStmts_ELSE_Stmts:
      result = p.yr2(Else, rhs[0], roll(rhs[1]));
      return true;
    case R_SwitchStmt_SWITCH_Expr_Seps_CaseSelections_OtherwiseStmts_END:
      // rhs[2], the separators after the switch expression, is dropped, so both switch rules give
      // the same five children.
      result = p.yr5(SwitchStmt, rhs[0], rhs[1], roll(rhs[3]), rhs[4], rhs[5]);
      return true;
    case R_SwitchStmt_SWITCH_Expr_CaseSelections_OtherwiseStmts_END:
      result = p.yr5(SwitchStmt, rhs[0], rhs[1], roll(rhs[2]), rhs[3], rhs[4]);
      return true;
    case R_CaseSelections_empty:
      result = p.yred(Cases, 0, nullptr);
      return true;
    case R_CaseSelections_CaseSelections_CaseSelection:
      result = p.yr2(Cases, rhs[0], rhs[1]);
      return true;
    case R_CaseSelection_CASE_Expr_Sep_Stmts:
      // The separator after the case expression is kept, which puts the body at child 3, unlike
      // ElseifStmt, where it is child 2.
      result = p.yr4(Case, rhs[0], rhs[1], rhs[2], roll(rhs[3]));
      return true;
    case R_OtherwiseStmts_empty:
      result = p.yred(NoOtherwise, 0, nullptr);
      return true;
    case R_OtherwiseStmts_OTHERWISE_Stmts:
      result = p.yr2(Otherwise, rhs[0], roll(rhs[1]));
      return true;
    case R_ForStmt_FOR_ID_EQ_Expr_Stmts_END: {
      // Rolled up before the branches because both loop forms use it. The list is given up here,
      // so rhs[4] must not be used again.
      const Node body = roll(rhs[4]);
      const int drange = is_drange<T>(p, rhs[3]);
      if (drange < 0) {
        // A negative answer is given only after the name has matched, so children[0] is known to
        // be an identifier leaf with a position.
        const Node& name = rhs[3].node.children[0];
        step = detail::fail_at<ids::m_drange_args>(p, static_cast<const T*>(nullptr), name.leaf.position);
        return true;
      }
      if (drange == 0) {
        result = p.yr6(ForStmt, rhs[0], rhs[1], rhs[2], rhs[3], body, rhs[5]);
        return true;
      }
      // Only the argument list goes in, not the call: drange(1, 10) yields parforfirst(1,
      // 10):parforfinal(1, 10).
      const Node range = parfor_expr<T>(p, rhs[3].node.children[2]);
      // The result is a Stmts list and not a ForStmt, with the loop inside its try.
      result = wrap_parfor<T>(p, p.yr6(ForStmt, rhs[0], rhs[1], rhs[2], range, body, rhs[5]));
      return true;
    }
    case R_ForStmt_FOR_LRB_ID_EQ_Expr_RRB_Stmts_END:
      // The parentheses, rhs[1] and rhs[5], are left out, so the node has the same six children as
      // the plain form.
      result = p.yr6(ForStmt, rhs[0], rhs[2], rhs[3], rhs[4], roll(rhs[6]), rhs[7]);
      return true;
    case R_ForStmt_PARFOR_ID_EQ_Expr_Stmts_END: {
      // parfor does the opposite of `for`: missing parentheses are made up, so this form matches
      // the eight children of the parenthesized one.
      const Node parts[8] = {rhs[0], p.made_up_leaf(M_LRB), rhs[1], rhs[2],
                             rhs[3], p.made_up_leaf(M_RRB), roll(rhs[4]), rhs[5]};
      result = p.yred(ParForStmt, 8, parts);
      return true;
    }
    case R_ForStmt_PARFOR_LRB_ID_EQ_Expr_RRB_Stmts_END: {
      const Node parts[8] = {rhs[0], rhs[1], rhs[2], rhs[3], rhs[4], rhs[5], roll(rhs[6]), rhs[7]};
      result = p.yred(ParForStmt, 8, parts);
      return true;
    }
    case R_ForStmt_PARFOR_LRB_ID_EQ_Expr_COMMA_ExprList2_RRB_Stmts_END: {
      // The extra comma and option list sit at 5 and 6, which moves the body from child 6 to child
      // 8. A count of 10 marks this form.
      Node parts[10];
      for (int i = 0; i < 10; ++i) parts[i] = rhs[i];
      parts[6] = roll(rhs[6]);
      parts[8] = roll(rhs[8]);
      result = p.yred(ParForStmt, 10, parts);
      return true;
    }
    case R_WhileStmt_WHILE_Expr_Stmts_END:
      result = p.yr4(WhileStmt, rhs[0], rhs[1], roll(rhs[2]), rhs[3]);
      return true;
    case R_FunctionName_FunctionName_DOT_ID:
      // The dot is kept here, so the last name is child 2; in the two-child Dot of a get.Prop name
      // the rest is child 1.
      result = p.yr3(Dot, rhs[0], rhs[1], rhs[2]);
      return true;
    case R_Ids_ID:
      result = p.yr1(IdSeq, rhs[0]);
      return true;
    case R_Ids_Ids_ID:
      result = p.yr2(IdSeq, rhs[0], rhs[1]);
      return true;
    case R_GlobalStmt_GLOBAL_Ids:
      // `global a b` arrives as IdSeq [IdSeq [a], b] and is stored as one flat IdSeq [a, b].
      result = p.yr2(Global, rhs[0], roll(rhs[1]));
      return true;
    case R_GlobalStmt_PERSISTENT_Ids:
      result = p.yr2(Persistent, rhs[0], roll(rhs[1]));
      return true;
    case R_CommandStmt_ID_DualParameters_SepEOI:
      result = p.yr3(CommandDual, rhs[0], roll(rhs[1]), rhs[2]);
      return true;
    case R_TryStmt_TRY_Stmts_OptionalCatch_END:
      // Child 2 is a NoCatch, Catch or CatchE node. wrap_parfor builds this same four-child shape
      // by hand.
      result = p.yr4(TryStmt, rhs[0], roll(rhs[1]), rhs[2], rhs[3]);
      return true;
    case R_OptionalCatch_empty:
      result = p.yred(NoCatch, 0, nullptr);
      return true;
    case R_OptionalCatch_CATCH:
      // A bare catch gets an empty body, so a Catch node has its statement list at child 1 in
      // either form.
      result = p.yr2(Catch, rhs[0], p.yred(Stmts, 0, nullptr));
      return true;
    case R_OptionalCatch_CATCH_Stmt_Stmts:
      // The grammar reads the first statement apart from the others, so it is put in front of them
      // and the pair is flattened into one list.
      result = p.yr2(Catch, rhs[0], p.roll_up(p.yr2(Stmts, rhs[1], rhs[2])));
      return true;
    case R_OptionalCatch_CATCH_ID_Sep_Stmts:
      result = p.yr4(CatchE, rhs[0], rhs[1], rhs[2], roll(rhs[3]));
      return true;
    case R_DualParameters_DUAL_PARAMETER:
      result = p.yr1(DualParameters, rhs[0]);
      return true;
    case R_DualParameters_DualParameters_DUAL_PARAMETER:
      result = p.yr2(DualParameters, rhs[0], rhs[1]);
      return true;
    default:
      // Not a rule of this group; the caller can tell this from a failed action, which returns
      // true.
      return false;
  }
}

// The group's action of `rule`; the driver's per-rule table inlines
// statement_action_body with the rule fixed instead.
template <class Parser, class T>
bool statement_action(Parser& p, int rule, _M_parse_tree_T<T>* rhs, int n, _M_parse_tree_T<T>& result,
                      m_automaton::Step& step) {
  return statement_action_body(p, rule, rhs, n, result, step);
}

}  // namespace m_actions
