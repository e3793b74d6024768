#pragma once
// The remainder of a division that truncates toward zero.

namespace qdm_scalar::detail {

// x - n*y with n = trunc(x/y), exact, with the sign of x. A zero y or an
// infinite x gives the quiet NaN; a NaN operand gives a NaN.
double qdmFdlibm_fmod(double x, double y);

}  // namespace qdm_scalar::detail
