// Complex square root, logarithm, exponential and power over the real kernels.

#include "folding/scalar/complex_functions.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>

#include "folding/scalar/atan.h"
#include "folding/scalar/complex_arith.h"
#include "folding/scalar/exp_log.h"
#include "folding/scalar/fmod.h"
#include "folding/scalar/hypot.h"
#include "folding/scalar/ieee_double.h"
#include "folding/scalar/pow.h"
#include "folding/scalar/trig.h"

namespace qdm_scalar::detail {

namespace {

constexpr double ln2 = 0.6931471805599453;
constexpr double pi = ieee::from_bits(0x400921fb54442d18ULL);
constexpr double smallest_normal = std::numeric_limits<double>::min();  // 2.2250738585072014e-308
constexpr double infinity = std::numeric_limits<double>::infinity();
// Beyond this e^p overflows although e^p times a sine or cosine may not.
constexpr double exp_overflow_guard = 709.0;
constexpr std::uint64_t sqrt_extreme_bits = 0x7c9fffffffffffffULL;

// Scales for a square root whose hypot over- or underflowed: s scales the
// argument, f the root back (f = 1 / sqrt(2 s)).
constexpr double sqrt_scale_down = 0.125;
constexpr double sqrt_unscale_down = 2.0;
constexpr double sqrt_scale_up = 2251799813685248.0;        // 2^51
constexpr double sqrt_unscale_up = 1.4901161193847656e-08;  // 2^-26

bool is_integer(double v) { return v == std::round(v); }

}  // namespace

namespace internalOnly {

double RealPartOfComplexSqrtExtreme<double>::high() {
  static std::once_flag once;
  static double value = 0.0;
  std::call_once(once, [] { value = ieee::from_bits(sqrt_extreme_bits); });
  return value;
}

}  // namespace internalOnly

template <typename T>
void locComplexSqrt(T x, T y, T& re, T& im) {
  if (x >= 0 && y == 0) {
    re = std::sqrt(x + T(0));  // -0 becomes +0
    im = 0;
    return;
  }
  if (std::isnan(x) || std::isnan(y)) {
    re = ieee::quiet_nan;
    im = y == 0 ? T(0) : T(ieee::quiet_nan);
    return;
  }

  // t = sqrt((|x| + |x + yi|) / 2), the magnitude of the larger part.
  const T h = qdmFdlibm_hypot(x, y);
  T t = 0;
  if (std::isfinite(h) && h >= smallest_normal) {
    t = std::sqrt(std::fabs(x) / 2 + h / 2);
  } else {
    const T extreme = internalOnly::RealPartOfComplexSqrtExtreme<double>::high();
    const bool large = std::fabs(x) > extreme || std::fabs(y) > extreme;
    const T s = large ? sqrt_scale_down : sqrt_scale_up;
    const T f = large ? sqrt_unscale_down : sqrt_unscale_up;
    t = std::sqrt(qdmFdlibm_hypot(std::fabs(s * x), s * y) + std::fabs(s * x)) * f;
  }

  if (x > 0) {
    re = t;
    im = std::isfinite(y) ? y / t / 2 : t * y;
    return;
  }
  im = y < 0 ? -t : t;
  if (x < 0)
    re = std::isfinite(y) ? y / im / 2 : im * y;
  else
    re = t;
}

template <typename T>
void locComplexLog(T x, T y, T& re, T& im) {
  if (y == 0) {
    re = qdmFdlibm_log(std::fabs(x));
    if (x < 0)
      im = std::signbit(y) ? -pi : pi;
    else
      im = 0;  // NaN included
    return;
  }
  const T h = qdmFdlibm_hypot(x, y);
  re = std::isfinite(h) ? qdmFdlibm_log(h) : qdmFdlibm_log(qdmFdlibm_hypot(x / 2, y / 2)) + ln2;
  im = qdmFdlibm_atan2(y, x);
}

void complex_exp(double p, double q, double& re, double& im) {
  if (q == 0.0) {
    re = qdmFdlibm_exp(p);
    im = 0.0;
    return;
  }
  double s = 0.0;
  double k = 0.0;
  qdmFdlibm_sincos(q, s, k);
  if (p > exp_overflow_guard) {  // e^p overflows where e^(p/2) e^(p/2) k may not
    const double e = qdmFdlibm_exp(p / 2);
    re = k * e * e;
    im = s * e * e;
  } else if (p != -infinity) {
    const double e = qdmFdlibm_exp(p);
    re = k * e;
    im = s * e;
  } else if (std::isnan(q)) {
    re = k;
    im = s;
  } else {
    re = 0.0;
    im = 0.0;
  }
}

template <typename T>
void locComplexPower(T a, T b, T c, T d, T& re, T& im) {
  // A real base to a real power, unless a finite negative base meets a
  // finite non-integral exponent.
  if (b == 0 && d == 0) {
    const bool finite_negative_base = std::isfinite(a) && a < 0;
    if (!finite_negative_base || !std::isfinite(c) || is_integer(c)) {
      re = qdmFdlibm_pow(a, c);
      im = 0;
      return;
    }
  }

  if (d == 0 && std::isfinite(c)) {  // a real finite exponent
    if (c == 0) {
      const bool nan_base = std::isnan(a) || std::isnan(b);
      re = nan_base ? T(ieee::quiet_nan) : T(1);
      im = nan_base ? T(ieee::quiet_nan) : T(0);
      return;
    }
    // The integral part of |c| by repeated squaring.
    const T magnitude = std::fabs(c);
    T n = std::floor(magnitude);
    T rr = 1;
    T ri = 0;
    T zr = a;
    T zi = b;
    while (n > 0) {
      if (qdmFdlibm_fmod(n, 2) == 1) complex_times(rr, ri, zr, zi, rr, ri);
      complex_times(zr, zi, zr, zi, zr, zi);  // (re^2 - im^2, re im + re im)
      n = std::floor(n / 2);
    }
    // The fractional part through the square root or exp(f log(a + bi)).
    const T f = magnitude - std::floor(magnitude);
    if (f != 0) {
      T wr = 0;
      T wi = 0;
      if (f == 0.5) {
        locComplexSqrt(a, b, wr, wi);
      } else {
        T lr = 0;
        T li = 0;
        locComplexLog(a, b, lr, li);
        complex_exp(f * lr, f * li, wr, wi);
      }
      complex_times(rr, ri, wr, wi, rr, ri);
    }
    if (c < 0) complex_reciprocal(rr, ri, rr, ri);
    re = rr;
    im = ri;
    return;
  }

  // exp((c + di) log(a + bi)).
  T lr = 0;
  T li = 0;
  locComplexLog(a, b, lr, li);
  if (lr == -infinity && c != infinity && std::isinf(d)) {  // zero base
    re = ieee::quiet_nan;
    im = ieee::quiet_nan;
    return;
  }
  T zr = 0;
  T zi = 0;
  complex_times(lr, li, c, d, zr, zi);
  complex_exp(zr, zi, re, im);
}

template void locComplexSqrt<double>(double, double, double&, double&);
template void locComplexLog<double>(double, double, double&, double&);
template void locComplexPower<double>(double, double, double, double, double&, double&);

}  // namespace qdm_scalar::detail
