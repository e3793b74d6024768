/*
 * Passes reductions above rule 166 to expression_rule and the parser's assignment-target check to
 * a free function, instantiating both for char and char16_t.
 */
#include "frontend/actions/expression_rules.h"
#include "frontend/actions/grammar_actions.h"
#include "frontend/parser.h"

namespace m_actions {

template <class T>
bool expression_action(MPARSER_T<T>& parser, int rule, _M_parse_tree_T<T>* rhs, int n, _M_parse_tree_T<T>& result,
                       m_automaton::Step& step) {
  return expression_rule(parser, rule, rhs, n, result, step);
}

template bool expression_action<char>(MPARSER_T<char>&, int, _M_parse_tree_T<char>*, int, _M_parse_tree_T<char>&,
                                      m_automaton::Step&);
template bool expression_action<char16_t>(MPARSER_T<char16_t>&, int, _M_parse_tree_T<char16_t>*, int,
                                          _M_parse_tree_T<char16_t>&, m_automaton::Step&);

}  // namespace m_actions

template <class T>
bool MPARSER_T<T>::check_lhs(Tree* stmt) {
  // The qualification is needed: a plain check_lhs would find this one-argument member, hiding the
  // free function.
  return m_actions::check_lhs(*this, stmt);
}

// Instantiates this one member, not the whole class.
template bool MPARSER_T<char>::check_lhs(_M_parse_tree_T<char>*);
template bool MPARSER_T<char16_t>::check_lhs(_M_parse_tree_T<char16_t>*);
