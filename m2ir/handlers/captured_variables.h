#pragma once

// The capture pass of anonymous functions. It walks the translated body of
// an anonymous function and turns every read of a variable of the enclosing
// scope into a plain variable term of an input of the generated creating
// function, collecting the outer reads as the arguments its call passes. A
// variable read twice is captured once, in the order of first reading.

#include "m2ir/context.h"

// Captures the outer reads below `term`. `values` receives the outer reads
// (terms taken out of the body) and `variables` the captured variables, in
// step. With `rewrite`, a name still undecided between variable and
// function whose function reading is possible is taken as a function.
// Returns -1 when capture is impossible (a script outside parfor bodies, an
// undecided name without rewrite), 0 when nothing above `term` changed, and
// k > 0 when the k nearest ancestors of `term` were replaced.
template <class T>
int replace_captured_variables(_M_to_IR_T<T>* context, term_node* term, _term_list* values, _variable_list* variables,
                               bool rewrite);

// Reduces every variable-or-call term below `*place` (following
// abstractions) to its value read: the call alternative is dropped.
template <class T>
void strip_variable_or_call(_M_to_IR_T<T>* context, term_node** place);
