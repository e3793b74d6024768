#pragma once
// The arc tangent of one argument and of a quotient.

namespace qdm_scalar::detail {

// atan x in [-pi/2, pi/2]; a NaN x is returned quieted.
double qdmFdlibm_atan(double x);

// The angle of the point (x, y) in [-pi, pi], with the signs of zeros and
// infinities deciding the quadrant; a NaN operand gives a NaN.
double qdmFdlibm_atan2(double y, double x);

}  // namespace qdm_scalar::detail
