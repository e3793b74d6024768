#pragma once
// x raised to the power y.

namespace qdm_scalar::detail {

// x^y. Tested first, in this order: y == 2 gives x*x, y == 1 gives x, y == 0
// gives 1 unless x is NaN, y == -1 gives 1/x, and a NaN x or y gives the quiet
// NaN (so NaN^0 is NaN). A negative x with a non-integral finite y, and +-1 to
// an infinite power, give the quiet NaN too.
double qdmFdlibm_pow(double x, double y);

}  // namespace qdm_scalar::detail
