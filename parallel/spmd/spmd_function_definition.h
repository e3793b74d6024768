#pragma once

// The definition of a generated top-level function of the spmd lowering.
//
// The function receives its inputs as fresh formal parameters and gives
// their values to the input variables that the body uses, starts each
// output as unassigned, runs the body with a return variable of its own,
// checks each output against the number of outputs its caller asks for, and
// returns the outputs' values.
//
// `body` is taken, also when the call raises. On return `inputs` holds the
// inputs followed by a new reference to each output, in order; the caller
// releases both lists. The caller records `function` and the definition in
// a pair of the context's function lists.

#include <ir/ir_term.h>

#include "m2ir/context.h"

template <class T>
term_node* mps_make_function_definition(_M_to_IR_T<T>* ctx, term_node* body, unsigned long start, unsigned long end,
                                        _variable_list* inputs, _variable_list* outputs, variable_node* function);
