#pragma once
// The length of the vector (x, y).

namespace qdm_scalar::detail {

// sqrt(x^2 + y^2) without undue overflow or underflow. y == 0 gives |x| at
// once; an infinite operand gives +Inf even beside a NaN.
double qdmFdlibm_hypot(double x, double y);

}  // namespace qdm_scalar::detail
