#pragma once

// Field references (s.f, s.(e)) and brace indexing (c{i}) read as values.
// A dotted name at the bottom of the chain that names a function, a class or
// a package member becomes a call (of the function, or of the run-time
// lookups "_class_dot", "_dot" and "_brace"); otherwise the chain indexes a
// variable, or a name that may be a variable or a function at run time.

#include "m2ir/context.h"

template <class T>
term_node* convert_dot(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_cell_index(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);

// The "_class_dot" call of the member `node` of the class `name` at `position`.
template <class T>
term_node* mir_class_dot_call(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, const T* name,
                              unsigned long position);

// Whether an argument is a `:` or `end` token or holds an `end` of the index.
template <class T>
bool mir_argument_needs_index(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* argument, const T* enclosing);

// True when `object` (after warp and `@` stripping) reads the variable `variable`.
template <class T>
bool mir_reads_variable(_M_to_IR_T<T>* context, const term_node* object, const variable_node* variable);
