#pragma once
// Sine and cosine of one argument.

namespace qdm_scalar::detail {

// sin(x) and cos(x) from one reduction of x by pi/2. An infinite or NaN x
// gives the quiet NaN for both.
void qdmFdlibm_sincos(double x, double& sin, double& cos);

}  // namespace qdm_scalar::detail
