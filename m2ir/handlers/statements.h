#pragma once

// Statement lists and the statements directly under them: the expression
// statement (whose value may be shown), the wrapper of every other
// statement, and the refusal of a function definition where only
// statements may stand. A statement whose conversion kept values in
// temporaries is wrapped so that the engine can clear them.

#include "m2ir/context.h"

template <class T>
term_node* convert_stmts(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_expr_stmt(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_non_expr_stmt(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
[[noreturn]] term_node* convert_function_in_script(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);

