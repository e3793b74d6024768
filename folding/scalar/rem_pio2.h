#pragma once
// Reduction of an argument by multiples of pi/2, for the sine and cosine.

namespace qdm_scalar::detail {

// Writes x - n*pi/2 as the unevaluated sum y[0] + y[1] (|y[0]| <= pi/4, y[1]
// below half an ulp of y[0]) and returns n, or its low three bits for huge
// arguments: enough to pick the quadrant. An infinite or NaN x gives the quiet
// NaN in both parts and 0.
int fdlibm_rem_pio2(double x, double* y);

// The reduction of a large argument. x holds nx (1 to 3) 24-bit integer pieces
// of the argument, x[0] scaled by 2^-e0 (e0 = the exponent of x[0] - 23, at most
// 16360); y receives the remainder as y[0] + y[1]. Returns n mod 8.
int kernel_rem_pio2(const double* x, double* y, int e0, int nx);

}  // namespace qdm_scalar::detail
