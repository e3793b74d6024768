#pragma once

// The formal input and output variables of a function, and the check that
// a requested output was assigned.

#include "m2ir/context.h"

// Fills `outputs`, then `inputs` (lists with room for the counts) with new
// variables of the names, in order: outputs of the builtin variable type,
// inputs too, except that an input that is also an output is named with
// "%in" appended and has the input-output type. A name given twice on one
// side raises mir_error_repeated_output or mir_error_repeated_input at
// `position` (the outputs are checked first); the variables made before it
// stay in the lists.
template <class T>
MFE_API void mps_fill_input_output_lists(_M_to_IR_T<T>* context, unsigned long position, int input_count,
                                         const T** input_names, _variable_list* inputs, int output_count,
                                         const T** output_names, _variable_list* outputs);

// The application at `position` that checks output number `index` (from 1)
// of the function being translated: the output's value, the index, the
// number of outputs asked for, the output's name and the function's name.
template <class T>
MFE_API term_node* mps_make_validate_output(_M_to_IR_T<T>* context, unsigned long position, variable_node* output,
                                            int index);
