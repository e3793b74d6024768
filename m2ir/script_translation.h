#pragma once

// The translation of a script file, or of statement or expression input,
// into one top-level abstraction bound to the code's function variable; and
// the callback through which the caller declares the names visible to the
// code.

#include "m2ir/context.h"

// The term that binds the code's function variable to the top-level
// abstraction of the statement list `node`.
template <class T>
term_node* translate_file(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);

// Receives one name visible to the code: kind 0 a variable, 1 a function
// (a '/' in it is a path), 2 an import.
template <class T>
void add_visible_name(_M_to_IR_T<T>* context, const T* name, int kind);
