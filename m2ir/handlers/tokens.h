#pragma once

// The handlers of the token-handler array: numbers become typed literal
// constants, strings and command words character arrays, a lone `:` and
// `end` references to the index being translated, identifiers variable
// reads, calls or variable-or-call terms, `return` a call of the return
// continuation and a shell escape a call of the shell builtin.

#include "m2ir/context.h"

template <class T>
term_node* convert_number_token(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* token);
template <class T>
term_node* convert_string_token(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* token);
template <class T>
term_node* convert_colon_token(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* token);
template <class T>
term_node* convert_end_token(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* token);
template <class T>
term_node* convert_identifier_token(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* token);
template <class T>
term_node* convert_return_token(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* token);
template <class T>
term_node* convert_bang_token(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* token);

// The call with no arguments of the function `name` at `position`.
template <class T>
term_node* mir_call_by_name(_M_to_IR_T<T>* context, const T* name, unsigned long position);
