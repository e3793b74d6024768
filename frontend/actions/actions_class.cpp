/*
 * Compiles the class-rule templates for both character types behind class_action, which
 * run_grammar_action calls for rules 45 to 96.
 */
#include "frontend/actions/class_rules.h"
#include "frontend/actions/grammar_actions.h"
#include "frontend/parser.h"

namespace m_actions {

template <class T>
bool class_action(MPARSER_T<T>& parser, int rule, _M_parse_tree_T<T>* rhs, int n, _M_parse_tree_T<T>& result,
                  m_automaton::Step& step) {
  return class_rule(parser, rule, rhs, n, result, step);
}

// grammar_actions.h only declares class_action, so callers link against these instantiations;
// another character type needs its own.
template bool class_action<char>(MPARSER_T<char>&, int, _M_parse_tree_T<char>*, int, _M_parse_tree_T<char>&,
                                 m_automaton::Step&);
template bool class_action<char16_t>(MPARSER_T<char16_t>&, int, _M_parse_tree_T<char16_t>*, int,
                                     _M_parse_tree_T<char16_t>&, m_automaton::Step&);

}  // namespace m_actions
