#pragma once

// Constants: unique per value and counted.
//
// Every operation that returns a `_constant*` gives the caller one reference
// unless it says "borrowed". Equal values of one type give the same pointer:
// numbers compare bit for bit (so 0.0 and -0.0 are two constants), texts by
// their characters, function constants by the constant or variable they
// hold, arrays by class, size and contents. Allocation failure raises the
// host's out-of-memory error and takes nothing from the caller.

#include <cstddef>
#include <cstdint>
#include <string>

#include <ir/ir_contexts.h>

// A constant of `type` holding the value at `value`, which is copied:
//   int, double, boolean: std::int32_t, double, bool
//   complex: double[2] (real, imaginary)
//   string, name, procedure: mps_string_value (the characters are copied)
//   ustring: mps_ustring_value
//   M-function, M-ans-function: _constant* (a procedure constant; the new
//     constant takes its own reference)
//   type: const _type*
//   builtin: std::uint32_t (a builtin number)
//   double and complex vectors: const double* (count from the type)
// Arrays are made with mps_create_mxarray_constant, function constants over
// a variable with mps_new_function_constant_of_variable.
_constant* mps_new_constant(_type_context* types, const _type* type, const void* value);
// One more reference to `c`.
_constant* mps_copy_constant(_type_context* types, _constant* c);
// Releases one reference; the last one frees the constant. Null is ignored.
void mps_delete_constant(_type_context* types, _constant* c);

// An M-function or M-ans-function constant whose value is a function
// variable; the constant holds a reference to the variable.
_constant* mps_new_function_constant_of_variable(_type_context* types, const _type* type, variable_node* v);

// Typed makers over the common context's types.
_constant* mps_new_int_constant(_common_context* common, std::int32_t value);
_constant* mps_new_double_constant(_common_context* common, double value);
_constant* mps_new_bool_constant(_common_context* common, bool value);
// A complex constant from two double constants (neither is taken); `code` is
// the common context's complex type code.
_constant* mps_new_complex_constant_from_doubles(_common_context* common, std::uint16_t code, const _constant* re,
                                                 const _constant* im);
// A string constant of `type` (the common string type when null) holding
// `length` characters of `text`.
_constant* mps_make_constant_string(_type_context* types, const _type* type, const char* text, std::size_t length);
// A vector constant of `count` doubles (complex: 2 * count doubles, real and
// imaginary per element) at `values`.
_constant* mps_make_double_vector_constant(_common_context* common, std::uint32_t count, const double* values);
_constant* mps_make_complex_vector_constant(_common_context* common, std::uint32_t count, const double* values);

// The type of vectors of `count` elements (`code` is mps_code_double_vector
// or mps_code_complex_vector); types live as long as the type context.
const _type* mps_vector_type(_type_context* types, std::uint16_t code, std::uint32_t count);
// The standard type of a code (for mps_code_mxarray the array type); null
// for vector codes and unknown ones.
const _type* mps_type_of_code(const _type_context* types, std::uint16_t code);

// Named constants of the type-I/O context. `mps_new_named_constant`
// registers `c` under a copy of `name` (the context takes its own
// reference) and returns the registered constant, borrowed: a name that is
// already registered keeps its first constant. `mps_name_to_constant`
// returns the constant registered under `name`, borrowed, or null for a name
// never registered. Every builtin and value constant of the registry is
// registered under its name while its context is set up.
_constant* mps_new_named_constant(_type_io_context* type_io, const char* name, _constant* c);
_constant* mps_name_to_constant(const _type_io_context* type_io, const char* name);

// The name of a constant: a builtin's registry name, the name of a
// procedure or name constant, the procedure name (or variable name) inside
// a function constant, the name a constant is registered under; otherwise
// the empty text. The text lives as long as the constant.
const char* mps_constant_to_name(const _type_io_context* type_io, const _constant* c);

// The text of a string or ustring constant as narrow text (UTF-16 as
// UTF-8); the empty text for null and for any other constant.
std::string mps_ustring_to_cstring(const _constant* c);
