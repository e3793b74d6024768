// Complex division, products and the repair of products that came out NaN.

#include "folding/scalar/complex_arith.h"

#include <algorithm>
#include <cmath>

namespace qdm_scalar::detail {

namespace {

// A product of two parts that may be 0 * Inf: such a NaN counts as a zero with
// the sign of the product of the scaled parts.
double signed_product(double x, double y, double scaled_product) {
  const double p = x * y;
  return std::isnan(p) ? std::copysign(0.0, scaled_product) : p;
}

// One factor scaled by its larger magnitude: the larger part becomes +-1 and
// an infinity becomes +-1.
struct ScaledFactor {
  double re;
  double im;
  double scale;
  bool has_zero_part;
};

ScaledFactor scale_factor(double re, double im) {
  const double m = std::max(std::fabs(re), std::fabs(im));  // |re| when |im| is NaN
  const auto unit = [m](double part) { return std::fabs(part) == m ? std::copysign(1.0, part) : part / m; };
  return {unit(re), unit(im), m, re == 0.0 || im == 0.0};
}

// One part of the repaired product: the scaled part, scaled back, unless it
// cancelled to zero next to an infinite factor and a zero part, where only the
// plain products with NaNs as signed zeros give the right zero.
template <typename Plain>
double repaired_part(double scaled, const ScaledFactor& left, const ScaledFactor& right, Plain plain) {
  if (scaled != 0.0) return scaled * left.scale * right.scale;  // also a NaN
  const bool infinity_meets_zero =
      (std::isinf(left.scale) && right.has_zero_part) || (std::isinf(right.scale) && left.has_zero_part);
  return infinity_meets_zero ? plain() : scaled;
}

}  // namespace

template <typename T>
void locComplexRdivide(T a, T b, T c, T d, T& re, T& im) {
  if (d == 0) {
    re = a / c;
    if (b == 0) {
      im = 0;
    } else {
      im = b / c;
      if (a == 0) re = 0;
    }
  } else if (c == 0) {
    re = b / d;
    im = -a / d;
    if (a == 0)
      im = 0;
    else if (b == 0)
      re = 0;
  } else if (std::fabs(c) > std::fabs(d)) {
    const T r = d / c;
    const T t = d * r + c;
    re = (r * b + a) / t;
    im = (b - r * a) / t;
  } else if (std::fabs(c) == std::fabs(d)) {
    const T sc = c > 0 ? T(0.5) : T(-0.5);
    const T sd = d > 0 ? T(0.5) : T(-0.5);
    const T m = std::fabs(c);
    re = (sc * a + sd * b) / m;
    im = (sc * b - sd * a) / m;
  } else {  // |c| < |d|, or a NaN among c and d
    const T r = c / d;
    const T t = c * r + d;
    re = (r * a + b) / t;
    im = (r * b - a) / t;
  }
}

template <typename T>
void internalComplexTimesHelper(T a, T b, T c, T d, T& re, T& im) {
  const ScaledFactor left = scale_factor(a, b);
  const ScaledFactor right = scale_factor(c, d);
  if (std::isnan(re)) {
    const T scaled = left.re * right.re - left.im * right.im;
    re = repaired_part(scaled, left, right, [&] {
      return signed_product(a, c, left.re * right.re) - signed_product(b, d, left.im * right.im);
    });
  }
  if (std::isnan(im)) {
    const T scaled = left.im * right.re + left.re * right.im;
    im = repaired_part(scaled, left, right, [&] {
      return signed_product(a, d, left.re * right.im) + signed_product(b, c, left.im * right.re);
    });
  }
}

template void locComplexRdivide<double>(double, double, double, double, double&, double&);
template void internalComplexTimesHelper<double>(double, double, double, double, double&, double&);

void complex_times(double a, double b, double c, double d, double& re, double& im) {
  if (b == 0.0 && d == 0.0) {
    re = a * c;
    im = 0.0;
    return;
  }
  re = a * c - b * d;
  im = b * c + a * d;
  if (std::isnan(re) || std::isnan(im)) internalComplexTimesHelper(a, b, c, d, re, im);
}

void complex_reciprocal(double a, double b, double& re, double& im) {
  if (b == 0.0) {
    re = 1.0 / a;
    im = 0.0;
  } else if (a == 0.0) {
    re = 0.0;
    im = -1.0 / b;
  } else if (std::fabs(a) > std::fabs(b)) {
    const double q = b / a;
    const double t = b * q + a;
    re = 1.0 / t;
    im = -q / t;
  } else if (std::fabs(a) == std::fabs(b)) {
    const double sr = a > 0.0 ? 0.5 : -0.5;
    const double si = b > 0.0 ? 0.5 : -0.5;
    re = sr / std::fabs(a);
    im = -si / std::fabs(a);
  } else {
    const double q = a / b;
    const double t = a * q + b;
    re = q / t;
    im = -1.0 / t;
  }
}

}  // namespace qdm_scalar::detail
