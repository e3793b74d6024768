#pragma once

// What the evaluated builtins share: reading scalar arguments, making
// results, and the entry points of the builtin families. Internal to the
// host array library.

#include <cstddef>

#include <array/mx_array.h>
#include <array/mx_builtins.h>

namespace mfehost::array::builtins {

using args_t = const mxArray_tag* const*;

inline builtin_result declined() { return {}; }
inline builtin_result value(mxArray_tag* a) { return {builtin_result::value, a, nullptr, 0}; }
inline builtin_result error(const char* id, std::uint32_t legacy_code) {
  return {builtin_result::error, nullptr, id, legacy_code};
}

// Whether `a` is a 1-by-1 array (of any class), and of a real double.
bool is_scalar(const mxArray_tag* a);
bool real_double_scalar(const mxArray_tag* a, double* value);
// A real 1-by-1 number of a numeric class, a logical or a character, read
// as a double (64-bit integers must be exact doubles).
bool real_scalar_value(const mxArray_tag* a, double* value);

mxArray_tag* complex_scalar(double re, double im);
// A complex result with a zero imaginary part is the real one.
mxArray_tag* maybe_complex_scalar(double re, double im);

// One evaluated builtin: its name and what evaluates it.
struct row {
  const char* name;
  builtin_result (*run)(std::size_t count, args_t args);
};
struct rows {
  const row* first;
  std::size_t count;
};

// The families: elementary functions, conversions and inquiries of
// scalars and arrays; constants and the builders of arrays.
rows scalar_rows();
rows array_rows();

}  // namespace mfehost::array::builtins
