#pragma once

// The grammar actions: what each reduction of the automaton builds. The
// actions are grouped by the rules they serve; each group answers whether it
// handled the rule. A rule that no group handles keeps the parser's generic
// reduction (an interior node of the rule's kind over the right-hand side).

#include "frontend/automaton.h"
#include "frontend/parse_tree.h"
// file_action (rules 0-44) and statement_action (rules 97-166), templates
// over the parser type.
#include "frontend/actions/file_actions.h"
#include "frontend/actions/statement_actions.h"

template <class T>
class MPARSER_T;

namespace m_actions {

// Each returns true when it ran the action of `rule` over rhs[0 .. n-1],
// leaving the rule's value in `result` (which starts as a copy of rhs[0]) and
// telling the driver in `step` whether to go on, accept or stop.
template <class T>
bool class_action(MPARSER_T<T>& parser, int rule, _M_parse_tree_T<T>* rhs, int n,
                  _M_parse_tree_T<T>& result, m_automaton::Step& step);  // rules 45-96
template <class T>
bool expression_action(MPARSER_T<T>& parser, int rule, _M_parse_tree_T<T>* rhs, int n,
                       _M_parse_tree_T<T>& result, m_automaton::Step& step);  // rules 167-237

// Runs the action of `rule` from the group that serves it.
template <class T>
bool run_grammar_action(MPARSER_T<T>& parser, int rule, _M_parse_tree_T<T>* rhs, int n,
                        _M_parse_tree_T<T>& result, m_automaton::Step& step) {
  if (rule <= 44) return file_action(parser, rule, rhs, n, result, step);
  if (rule <= 96) return class_action(parser, rule, rhs, n, result, step);
  if (rule <= 166) return statement_action(parser, rule, rhs, n, result, step);
  return expression_action(parser, rule, rhs, n, result, step);
}

}  // namespace m_actions
