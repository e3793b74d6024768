#pragma once

// Array literals: each row joins its elements with the frame's row builtin
// and several rows are stacked with its column builtin. Matrices and cell
// arrays share the body and row handlers; the frame (_cat_fns) says which.

#include "m2ir/context.h"

template <class T>
term_node* convert_matrix(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_cell_array(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_array_body(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
// The joined elements of a row, the empty array of the frame, or null for
// an empty row that the body drops.
template <class T>
term_node* convert_row(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
