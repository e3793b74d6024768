#pragma once

// Array constants: constants of the builtin context's array type whose
// value is a host array, and their simple forms ("partition types").
//
// An array constant holds any array of the host array library: numeric,
// logical or character, real or complex, of any two-dimensional size.

#include <cstdint>

#include <ir/ir_contexts.h>

// The simple kind of an array (its partition type).
enum mps_partition : int {
  mps_partition_none = 0,            // no simple form (matrices, columns, other classes, ...)
  mps_partition_int_scalar = 1,      // a real int32 scalar; an int constant
  mps_partition_double_scalar = 2,   // a real double scalar; a double constant
  mps_partition_complex_scalar = 3,  // a complex double scalar; a complex constant
  mps_partition_boolean_scalar = 4,  // a logical scalar; a boolean constant
  mps_partition_string = 5,          // a character row (or ''); a ustring constant (its length the size field)
  mps_partition_double_vector = 6,   // a real double row of other than one element; a double vector constant
  mps_partition_complex_vector = 7,  // the same, complex; a complex vector constant
};

// An array constant holding `array`, which the constant takes over (when an
// equal constant exists, `array` is destroyed and that constant returned).
// On failure the caller keeps the array.
_constant* mps_create_mxarray_constant(_common_context_M_builtin* builtins, mxArray_tag* array);

// The partition of a host array (null: none).
int mps_partition_mxarray(const _common_context_M_builtin* builtins, const mxArray_tag* array);

// The simple constant of an array constant, by its partition (above). Null
// when `c` is no array constant or its array has no simple form.
_constant* mps_convert_mxarray_to_partition_type_constant(_common_context_M_builtin* builtins, const _constant* c);

// The array constant of a simple constant: a character row from a string
// or ustring constant, a double, complex or logical scalar from a double,
// complex or boolean constant, a double row from an int constant (an
// integer literal of M is a double), a real or complex row from a vector
// constant, the array itself from an array constant. Any other kind of
// constant is no simple form: std::invalid_argument.
_constant* mps_convert_partition_type_to_mxarray_constant(_common_context_M_builtin* builtins, const _constant* c,
                                                          _ir_context* ir);

// The array constant `c` reshaped to m rows and n columns, its elements in
// the same column-major order. A shape of another element count, or a `c`
// that is no array constant, is refused (std::invalid_argument).
_constant* mps_set_mxarray_constant_mn(_common_context_M_builtin* builtins, const _constant* c, std::uint32_t m,
                                       std::uint32_t n);

// Evaluates the function constant `function` (an M function over a
// procedure constant, or a builtin) on `count` arrays (the value words of
// array constants) through the host array library's builtins
// (array/mx_builtins.h). Returns the constant of the result, the caller's;
// or null, leaving in `*result` (owned by the caller) the error term of the
// error the builtin raises on these arrays, or, when the host evaluates
// nothing for this call, the call itself: an application at `position` of
// a constant term of `function` to constant terms of the arrays.
// `host_value`, `source` and `source_map` are passed through for the host.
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
