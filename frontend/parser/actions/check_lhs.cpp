/*
 * Forwards the parser's assignment-target check to m_actions::check_lhs and instantiates it for
 * char and char16_t.
 */
#include "frontend/parser/actions/expression_actions.h"
#include "frontend/parser/parser.h"

template <class T>
bool MPARSER_T<T>::check_lhs(Tree* stmt) {
  return m_actions::check_lhs(*this, stmt);
}

template bool MPARSER_T<char>::check_lhs(_M_parse_tree_T<char>*);
template bool MPARSER_T<char16_t>::check_lhs(_M_parse_tree_T<char16_t>*);
