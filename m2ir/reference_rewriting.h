#pragma once

// Rewriting the references of a name that was undecided between a variable
// and a function while its scope was translated. Once the scope decides,
// every variable-or-call term built for the name becomes either the value
// (as a variable) or a call of the function, and field references on a name
// taken as a function become calls of the run-time lookups "_dot",
// "_class_dot" and "_class_dot_paren".

#include <cstddef>
#include <cstdint>
#include <string>

#include "m2ir/context.h"

enum mir_rewrite_mode : int {
  mir_rewrite_as_variable = 0,
  mir_rewrite_as_function = 1,
};

// A name the scope decided: its variable, what it became, and how many of
// the variable's references are held by something other than a term (its
// scope's list, its symbol entry). The walk passes the variable's reads as
// it goes: once it has passed as many as the variable has references beyond
// `holders`, no reference of the name is left to rewrite. `holders` may
// count fewer holders than there are (0 is always right), never more.
struct mir_rewrite {
  const variable_node* variable;
  mir_rewrite_mode mode;
  std::uint32_t holders = 0;
};

// Rewrites the terms of `*term` built for the variable `v`; the root may be
// replaced. Returns the number of rewrites. Walks the tree without recursion.
template <class T>
int rewrite_references(_M_to_IR_T<T>* context, const variable_node* v, term_node** term, mir_rewrite_mode mode);

// The same for the `count` names of `decided` (reordered), in one walk of
// `*term`: the result is that of rewriting them one after another. The walk
// ends early once every read of the decided variables is behind it, and is
// not made at all when they have none. When a rewrite raises, `*failed` (if
// given) is the variable it was rewriting and `*term` the current root.
template <class T>
int rewrite_references(_M_to_IR_T<T>* context, mir_rewrite* decided, std::size_t count, term_node** term,
                       const variable_node** failed = nullptr);

// The variable that `t` reads (a variable term, a read `(@ x)`, or a named
// read of one), or null.
template <class T>
const variable_node* mir_read_variable_of(const _M_to_IR_T<T>* context, const term_node* t);

// The dotted text of a field-reference chain (a.b.c), or false when a field
// is computed. Raises mir_cannot_index_function for a step that is no field
// reference.
template <class T>
bool dot_chain_text(_M_to_IR_T<T>* context, const term_node* term, std::basic_string<T>* text);
