#pragma once
// Reduction of an argument by multiples of pi/2, for the sine and cosine.

namespace qdm_scalar::detail {

// Writes x - n*pi/2 as the unevaluated sum y[0] + y[1] (|y[0]| about pi/4 at
// most, y[1] below an ulp of y[0]) and returns n: exactly for |x| up to
// 2^20 pi/2, else n mod 8 with the sign of x, which is enough to pick the
// quadrant. An infinite or NaN x gives the quiet NaN in both parts and 0.
int fdlibm_rem_pio2(double x, double* y);

// The reduction of a large positive argument, the sum of x[i] 2^(e0 - 24 i)
// for i < nx: x holds nx (1 to 3) integers below 2^24, the first non-zero, and
// e0 is at most 1000 (the exponent of a finite double less 23). y receives the
// remainder as y[0] + y[1]; returns n mod 8.
int kernel_rem_pio2(const double* x, double* y, int e0, int nx);

}  // namespace qdm_scalar::detail
