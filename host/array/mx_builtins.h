#pragma once

// The host's evaluation of a builtin function on constant arrays, as
// constant folding asks for it. The host here evaluates a small set of
// pure builtins (docs/folding.md lists them): elementary functions,
// predicates and class conversions of scalars, constants without
// arguments, small arrays of zeros and ones, concatenation, transposes and
// short colon ranges. Every other call, and every call of these on
// arguments they do not take here, is declined: the caller keeps the call.

#include <cstddef>
#include <cstdint>

struct mxArray_tag;

namespace mfehost::array {

// What an evaluation gives: a new array (the caller's), nothing (declined),
// or the error the builtin raises on these arguments, by its message ID and
// the code of the legacy message table (0 for none).
struct builtin_result {
  enum kind_t { declined, value, error } kind = declined;
  mxArray_tag* array = nullptr;
  const char* error_id = nullptr;
  std::uint32_t legacy_code = 0;
};

// Evaluates the builtin `name` on `count` arrays (none may be null). Raises
// only the host's out-of-memory error.
builtin_result evaluate_builtin(const char* name, std::size_t count, const mxArray_tag* const* arguments);

// Whether `name` is one of the builtins above: a function of the host,
// whatever arguments it is called with.
bool is_evaluated_builtin(const char* name);

// The most elements an evaluation makes (zeros, ones, colon ranges): a
// constant larger than this stays a call.
inline constexpr std::size_t kMaxEvaluatedElements = 256;

}  // namespace mfehost::array
