#pragma once
// Square root, logarithm, exponential and power of complex values given as
// real and imaginary parts.

namespace qdm_scalar::detail {

namespace internalOnly {

// Above this magnitude (about 2e292) a part of a complex square root's
// argument cannot be scaled up by 2^51 without overflow, so it is scaled down.
template <typename T>
struct RealPartOfComplexSqrtExtreme {
  static T high();
};

template <>
struct RealPartOfComplexSqrtExtreme<double> {
  // The double 0x7c9fffffffffffff, set on first use under a one-time guard.
  static double high();
};

}  // namespace internalOnly

// The principal square root of x + yi (real part >= 0).
template <typename T>
void locComplexSqrt(T x, T y, T& re, T& im);

// The principal natural logarithm of x + yi (imaginary part in [-pi, pi]).
template <typename T>
void locComplexLog(T x, T y, T& re, T& im);

// (a + bi) to the power (c + di): real powers through the real pow, finite
// real exponents by repeated squaring, everything else as exp(c log(a + bi)).
template <typename T>
void locComplexPower(T a, T b, T c, T d, T& re, T& im);

extern template void locComplexSqrt<double>(double, double, double&, double&);
extern template void locComplexLog<double>(double, double, double&, double&);
extern template void locComplexPower<double>(double, double, double, double, double&, double&);

// e^(p + qi).
void complex_exp(double p, double q, double& re, double& im);

}  // namespace qdm_scalar::detail
