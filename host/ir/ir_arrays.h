#pragma once

// Array constants: constants of the builtin context's array type whose
// value is a host array, and their simple forms ("partition types").
//
// The host array library holds character rows, logical scalars and double
// scalars, so these are the arrays that array constants hold here. An array
// that another operation would need and the host cannot hold is refused
// with std::invalid_argument.

#include <cstdint>

#include <ir/ir_contexts.h>

// The simple kind of an array (its partition type).
enum mps_partition : int {
  mps_partition_none = 0,           // no simple form
  mps_partition_int_scalar = 1,
  mps_partition_double_scalar = 2,
  mps_partition_complex_scalar = 3,
  mps_partition_boolean_scalar = 4,
  mps_partition_string = 5,         // a character row; its simple form is a ustring constant
};

// An array constant holding `array`, which the constant takes over (when an
// equal constant exists, `array` is destroyed and that constant returned).
// On failure the caller keeps the array.
_constant* mps_create_mxarray_constant(_common_context_M_builtin* builtins, mxArray_tag* array);

// The partition of a host array (null: none).
int mps_partition_mxarray(const _common_context_M_builtin* builtins, const mxArray_tag* array);

// The simple constant of an array constant: a ustring constant for a
// character row (its length is the size field), a double constant for a
// double scalar, a boolean constant for a logical scalar. Null when `c` is
// no array constant or its array has no simple form.
_constant* mps_convert_mxarray_to_partition_type_constant(_common_context_M_builtin* builtins, const _constant* c);

// The array constant of a simple constant: a character row from a string
// or ustring constant, a double scalar from a double, a logical scalar from
// a boolean. Other kinds have no host array here: std::invalid_argument.
_constant* mps_convert_partition_type_to_mxarray_constant(_common_context_M_builtin* builtins, const _constant* c,
                                                          _ir_context* ir);

// The array constant `c` reshaped to m rows and n columns. The host arrays
// here are rows and scalars: any other shape is refused (std::invalid_argument).
_constant* mps_set_mxarray_constant_mn(_common_context_M_builtin* builtins, const _constant* c, std::uint32_t m,
                                       std::uint32_t n);

// Evaluates the function constant `function` on `count` arrays (the value
// words of array constants) through the host. The host of this library
// evaluates nothing: it returns null and leaves in `*result` the call
// itself, an application at `position` of a constant term of `function` to
// constant terms of the arrays, owned by the caller. `host_value`,
// `source` and `source_map` are passed through for the host.
_constant* mps_call_constant_mxarray_function_constant(term_node** result, _common_context_M_builtin* builtins,
                                                       std::uint64_t host_value, const char* source,
                                                       const unsigned char* source_map, unsigned long position,
                                                       _constant* function, unsigned int count,
                                                       mxArray_tag* const* values);

// A term that raises an error when the engine runs it: the application at
// `position` of the common context's error builtin to the message ID as a
// string constant term and the legacy code as an int constant term.
term_node* mps_generate_error_term_from_code(_common_context_M_builtin* builtins, const char* source,
                                             const unsigned char* source_map, unsigned long position,
                                             const char* message_id, std::uint32_t legacy_code, int reserved);
