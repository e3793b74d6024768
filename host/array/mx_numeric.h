#pragma once

// The host array library's numeric services that constant folding asks
// for: the value of a scalar array and the elements of a colon range.

#include <cstddef>

struct mxArray_tag;

// The class number of double arrays.
inline constexpr int mxDOUBLE_CLASS = 6;

// The value of a scalar array: a double as it is, a logical as 0 or 1, a
// character row its first character's code; 0 for an empty or null array.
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
