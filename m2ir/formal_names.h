#pragma once

// The formal inputs and outputs of a function definition, read from its
// header in the parse tree: how many there are, their names (interned) and
// whether the last one is the variable-count name of its side (the names of
// builtin entries 880 for inputs and 879 for outputs).
//
// A definition node's child 1 is its output part (FcnNoOutputs,
// FcnOneOutput, FormalOutputs_3 or FcnManyOutputs) and its child 3 its input
// part (FormalInputs_1, NoFcnInputs or FcnInputs). Name arrays come from the
// memory context of the builtin context's common context; the caller owns them.

#include <type_traits>

#include <ir/ir_function_info.h>

#include "m2ir/context.h"

// Fills `info` (output count; flag bit 4 when the last output is the
// variable-count output name) from an output part, and `*names` (when
// given) with the output names, null for none. Returns 1 when some output's
// name is the name of builtin entry 878, else 0.
template <class T>
MFE_API int mps_count_formal_outputs(_M_to_IR_T<T>* context, _common_context_M_builtin* builtins,
                                     _M_function_application_info* info, const _M_parse_tree_T<T>* outputs,
                                     std::type_identity_t<const T***> names);

// The counts, names (when places are given) and variable-count flags of
// both sides of the function definition `definition`.
template <class T>
MFE_API void mps_compute_M_formal_names(_M_to_IR_T<T>* context, _common_context_M_builtin* builtins, int* input_count,
                                        std::type_identity_t<const T***> input_names, int* input_flag,
                                        int* output_count, std::type_identity_t<const T***> output_names,
                                        int* output_flag, const _M_parse_tree_T<T>* definition);

// The identifier leaves of both sides of the function definition
// `definition` (null for none), as many as mps_compute_M_formal_names
// counts: the names without a name array.
template <class T>
struct mir_formal_leaves {
  const _M_parse_tree_T<T>* inputs = nullptr;
  int input_count = 0;
  const _M_parse_tree_T<T>* outputs = nullptr;
  int output_count = 0;
};
template <class T>
mir_formal_leaves<T> mir_formal_leaves_of(const _M_parse_tree_T<T>* definition);
