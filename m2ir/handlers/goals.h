#pragma once

// The goal handlers at the root of every parse tree, and the handler of a
// parenthesised expression (which leaves no term of its own).

#include "m2ir/context.h"

template <class T>
term_node* convert_file_goal(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_statement_goal(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_array_goal(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_paren_expr(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
