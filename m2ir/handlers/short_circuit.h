#pragma once

// `||` and `&&` evaluate their right operand only when needed, so the right
// operand becomes a parameterless abstraction; `break` and `continue` call
// the continuation variables that the enclosing loop put in scope.

#include "m2ir/context.h"

template <class T>
term_node* convert_short_circuit(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, _constant* op);
template <class T>
term_node* convert_break_continue(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* token, bool is_break);

// The rule and token entries of the dispatch table.
template <class T>
term_node* convert_or_or(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_and_and(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_break(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* token);
template <class T>
term_node* convert_continue(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* token);
