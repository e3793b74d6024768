#pragma once

// The host array library's numeric services that constant folding asks
// for: the value of a scalar array and the elements of a colon range.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <array/mx_array.h>

// The value of an array's first element (its real part) as a double: a
// number as it is, a logical as 0 or 1, a character its code; 0 for an
// empty or null array.
double mxGetScalar(const mxArray_tag* a);

// The number of elements of start:step:limit for an array class (only the
// double class is computed; others give NaN): NaN when an operand is NaN,
// 0 for an empty range (a zero step, or a step away from the limit), +Inf
// when the range is unbounded, otherwise floor((limit - start) / step)
// plus one, the quotient rounded up when it falls within a few units in
// the last place below an integer.
double mxColonop_size(int array_class, double start, double step, double limit);

// Fills `out` with the `count` elements of start:step:limit (count as
// mxColonop_size gave it): the first half counted up from the start, the
// second half counted down from the last element (the limit, where the
// range reaches it), so that both ends are exact.
void mxColonop_fill_with_doubles(double* out, double count, double start, double step, double limit);

namespace mfehost::array {

// Calls `f(real, imaginary)` with the parts of the array's elements typed
// by its class: double, float, the fixed-width integers, bool for logical,
// char16_t for char; `imaginary` is null for a real array. Null, cells and
// structures call `f(nullptr, nullptr)` as pointers to double.
template <class F>
decltype(auto) visit_parts(const mxArray_tag* a, F&& f) {
  auto call = [&](auto* typed) -> decltype(auto) {
    using T = std::remove_pointer_t<decltype(typed)>;
    return f(static_cast<const T*>(mxGetData(a)), static_cast<const T*>(mxGetImagData(a)));
  };
  switch (mxGetClassID(a)) {
    case mxLOGICAL_CLASS: return call(static_cast<bool*>(nullptr));
    case mxCHAR_CLASS: return call(static_cast<char16_t*>(nullptr));
    case mxSINGLE_CLASS: return call(static_cast<float*>(nullptr));
    case mxINT8_CLASS: return call(static_cast<std::int8_t*>(nullptr));
    case mxUINT8_CLASS: return call(static_cast<std::uint8_t*>(nullptr));
    case mxINT16_CLASS: return call(static_cast<std::int16_t*>(nullptr));
    case mxUINT16_CLASS: return call(static_cast<std::uint16_t*>(nullptr));
    case mxINT32_CLASS: return call(static_cast<std::int32_t*>(nullptr));
    case mxUINT32_CLASS: return call(static_cast<std::uint32_t*>(nullptr));
    case mxINT64_CLASS: return call(static_cast<std::int64_t*>(nullptr));
    case mxUINT64_CLASS: return call(static_cast<std::uint64_t*>(nullptr));
    case mxDOUBLE_CLASS: return call(static_cast<double*>(nullptr));
    default: return f(static_cast<const double*>(nullptr), static_cast<const double*>(nullptr));
  }
}

// The real (or imaginary) part of element `i` as a double (a 64-bit
// integer rounds to the nearest double); 0 for an imaginary part of a real
// array.
double element_value(const mxArray_tag* a, std::size_t i, bool imaginary = false);

}  // namespace mfehost::array
