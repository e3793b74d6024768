#include "frontend/actions/grammar_actions.h"

namespace m_actions {

template <class T>
bool expression_action(MPARSER_T<T>&, int, _M_parse_tree_T<T>*, int, _M_parse_tree_T<T>&, m_automaton::Step&) {
  return false;
}

template bool expression_action<char>(MPARSER_T<char>&, int, _M_parse_tree_T<char>*, int, _M_parse_tree_T<char>&,
                                 m_automaton::Step&);
template bool expression_action<char16_t>(MPARSER_T<char16_t>&, int, _M_parse_tree_T<char16_t>*, int,
                                     _M_parse_tree_T<char16_t>&, m_automaton::Step&);

}  // namespace m_actions
