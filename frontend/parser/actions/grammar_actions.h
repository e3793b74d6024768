#pragma once

// The grammar actions: what each reduction of the automaton builds. The
// actions are grouped by the rules they serve (the groups of m_grammar.y);
// each group answers whether it handled the rule. A rule that no group
// handles keeps the copied first value: the rules marked @keep, which the
// automaton does not even call.
//
// The driver reaches a rule's action through one table of per-rule
// functions: each entry is its group's action compiled for that one rule,
// so a reduction costs a single indirect call and no search through the
// groups and their switches. An entry builds the rule's value straight in
// the stack entry of its first right-hand-side value, where the automaton
// keeps it.

#include <array>
#include <cstddef>
#include <utility>

#include "frontend/parser/automaton.h"
#include "frontend/parser/grammar/m_grammar.h"
#include "frontend/parser/grammar/m_tables.h"
#include "frontend/tree/parse_tree.h"
// The four groups, templates over the parser type: file_action,
// class_rule, statement_action and expression_rule.
#include "frontend/parser/actions/class_actions.h"
#include "frontend/parser/actions/expression_actions.h"
#include "frontend/parser/actions/file_actions.h"
#include "frontend/parser/actions/statement_actions.h"

template <class T>
class MPARSER_T;

namespace m_actions {

namespace detail {

template <class T>
using RuleStepFn = m_automaton::Step (*)(MPARSER_T<T>&, _M_parse_tree_T<T>*, int);

// The action of rule R alone: its group, inlined with the rule fixed, keeps
// only that rule's case. Its value is built straight in rhs[0], where the
// automaton keeps it: every action reads what it needs of rhs[0] before it
// writes its value (a traced parse runs the actions into a separate value,
// and the tests compare the two). An action that accepts or stops may leave
// rhs[0] changed; the stack is not read after that.
template <class T, int R>
m_automaton::Step rule_step(MPARSER_T<T>& p, _M_parse_tree_T<T>* rhs, int n) {
  m_automaton::Step step = m_automaton::Step::next;
  if constexpr (R < m_grammar::kFirstClassRule) {
    file_action_body(p, R, rhs, n, *rhs, step);
  } else if constexpr (R < m_grammar::kFirstStatementRule) {
    class_rule_body(p, R, rhs, n, *rhs, step);
  } else if constexpr (R < m_grammar::kFirstExpressionRule) {
    statement_action_body(p, R, rhs, n, *rhs, step);
  } else {
    expression_rule_body(p, R, rhs, n, *rhs, step);
  }
  return step;
}

template <class T, std::size_t... R>
constexpr std::array<RuleStepFn<T>, sizeof...(R)> make_rule_table(std::index_sequence<R...>) {
  return {&rule_step<T, static_cast<int>(R)>...};
}

template <class T>
inline constexpr std::array<RuleStepFn<T>, m_tables::kRuleCount> kRuleSteps =
    make_rule_table<T>(std::make_index_sequence<m_tables::kRuleCount>{});

}  // namespace detail

// Runs the action of `rule` over rhs[0 .. n-1], leaving the rule's value in
// `result` (which starts as a copy of rhs[0]) and telling the driver in
// `step` whether to go on, accept or stop. False for a rule outside the
// grammar or one that no group handles. This form goes through the group
// functions; the automaton uses run_rule_in_place.
template <class T>
bool run_grammar_action(MPARSER_T<T>& parser, int rule, _M_parse_tree_T<T>* rhs, int n,
                        _M_parse_tree_T<T>& result, m_automaton::Step& step) {
  if (rule < 0 || rule >= m_tables::kRuleCount) return false;
  if (rule < m_grammar::kFirstClassRule) return file_action(parser, rule, rhs, n, result, step);
  if (rule < m_grammar::kFirstStatementRule) return class_rule(parser, rule, rhs, n, result, step);
  if (rule < m_grammar::kFirstExpressionRule) return statement_action(parser, rule, rhs, n, result, step);
  return expression_rule(parser, rule, rhs, n, result, step);
}

// Runs the action of grammar rule `rule` (0 .. kRuleCount-1) over
// rhs[0 .. n-1] and leaves the rule's value in rhs[0]. A rule that no group
// handles keeps rhs[0].
template <class T>
m_automaton::Step run_rule_in_place(MPARSER_T<T>& parser, int rule, _M_parse_tree_T<T>* rhs, int n) {
  return detail::kRuleSteps<T>[static_cast<std::size_t>(rule)](parser, rhs, n);
}

}  // namespace m_actions
