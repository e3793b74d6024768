#pragma once
// Complex division and products, on complex values given as real and
// imaginary parts.

namespace qdm_scalar::detail {

// (a + bi) / (c + di), scaled so that no intermediate overflows needlessly;
// a zero part of the divisor divides the other part directly.
template <typename T>
void locComplexRdivide(T a, T b, T c, T d, T& re, T& im);

// Repairs the NaN parts of the product (a + bi)(c + di), whose plain
// formula re = ac - bd, im = bc + ad is already in re and im: infinite
// factors are scaled to unit size so that a part that is really infinite or
// zero comes out so instead of Inf - Inf or 0 * Inf.
template <typename T>
void internalComplexTimesHelper(T a, T b, T c, T d, T& re, T& im);

extern template void locComplexRdivide<double>(double, double, double, double, double&, double&);
extern template void internalComplexTimesHelper<double>(double, double, double, double, double&, double&);

// The product (a + bi)(c + di): (ac, +0) when both imaginary parts are zero,
// otherwise the plain formula, repaired when a part is NaN.
void complex_times(double a, double b, double c, double d, double& re, double& im);

// 1 / (a + bi), scaled as in locComplexRdivide.
void complex_reciprocal(double a, double b, double& re, double& im);

}  // namespace qdm_scalar::detail
