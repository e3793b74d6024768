#pragma once

// For and while loops. A loop is one application of the loop builtin whose
// body is an abstraction over two variables, "continue%" and "break%", that
// the engine binds to the loop's continuation and exit; `continue` and
// `break` in the body call them. While the loop's range or condition and
// its body are translated, the context's `loop_variables` points at the
// loop's two (the enclosing loop's come back after), so the innermost
// loop's variables are the ones found. A script's top level holds a pair of
// its own in the same way.

#include "m2ir/context.h"

// The two loop variables of one loop: index 0 "continue%", index 1 "break%".
inline constexpr int mir_loop_variable_count = 2;
inline constexpr int mir_continue_variable_index = 0;
inline constexpr int mir_break_variable_index = 1;

// Makes the two loop variables into `vars`. Each has two references: one
// for the abstraction that binds it, one that release_loop_variables gives
// back.
template <class T>
void make_break_continue_variables(_M_to_IR_T<T>* context, variable_node** vars);

// Releases one reference of each loop variable (nothing for null).
template <class T>
void release_loop_variables(_M_to_IR_T<T>* context, variable_node** vars);

// for v = r, body, end: the loop over the range at the position of v, its
// body abstraction ending at `end`. With `parfor`, the body is translated
// as the body of a parfor loop.
template <class T>
term_node* translate_for_loop(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* variable, _M_parse_tree_T<T>* range,
                              _M_parse_tree_T<T>* body, unsigned long end, bool parfor);

// Handlers of ForStmt, ForStmt_2 and WhileStmt.
template <class T>
term_node* convert_for_stmt(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_for_stmt_2(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_while_stmt(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
