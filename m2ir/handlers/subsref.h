#pragma once

// Parenthesis indexing and calls, x(...): a call of a function or of a
// class or package member, an indexed reference to a variable, a call of
// "_dot_paren" or "_paren" on a call's value, or a variable-or-call term for
// a name that may be either at run time.

#include "m2ir/context.h"

template <class T>
term_node* convert_subsref(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
