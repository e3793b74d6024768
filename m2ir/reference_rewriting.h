#pragma once

// Rewriting the references of a name that was undecided between a variable
// and a function while its scope was translated. Once the scope decides,
// every variable-or-call term built for the name becomes either the value
// (as a variable) or a call of the function, and field references on a name
// taken as a function become calls of the run-time lookups "_dot",
// "_class_dot" and "_class_dot_paren".

#include <string>

#include "m2ir/context.h"

enum mir_rewrite_mode : int {
  mir_rewrite_as_variable = 0,
  mir_rewrite_as_function = 1,
};

// Rewrites the terms of `*term` built for the variable `v`; the root may be
// replaced. Returns the number of rewrites. Walks the tree without recursion.
template <class T>
int rewrite_references(_M_to_IR_T<T>* context, const variable_node* v, term_node** term, mir_rewrite_mode mode);

// The variable that `t` reads (a variable term, a read `(@ x)`, or a named
// read of one), or null.
template <class T>
const variable_node* mir_read_variable_of(const _M_to_IR_T<T>* context, const term_node* t);

// The dotted text of a field-reference chain (a.b.c), or false when a field
// is computed. Raises mir_cannot_index_function for a step that is no field
// reference.
template <class T>
bool dot_chain_text(_M_to_IR_T<T>* context, const term_node* term, std::basic_string<T>* text);
