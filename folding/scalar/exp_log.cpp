// exp: x = k ln2 + r with |r| <= ln2/2, e^r from a rational approximation,
// then scaled by 2^k. log: x = 2^k (1 + f) with sqrt(2)/2 < 1 + f < sqrt(2),
// ln(1 + f) from s = f / (2 + f) and a polynomial in s^2.

#include "folding/scalar/exp_log.h"

#include <cstdint>
#include <limits>

#include "folding/scalar/exp_kernel.h"
#include "folding/scalar/ieee_double.h"

namespace qdm_scalar::detail {

namespace {

using ieee::from_words;

constexpr double huge = 1.0e300;
constexpr double twom1000 = from_words(0x01700000, 0x00000000);  // 2^-1000
constexpr double two54 = from_words(0x43500000, 0x00000000);     // 2^54

// ln 2 in two parts: ln2_hi has its low 32 bits clear, so k * ln2_hi is exact
// for |k| < 2^21.
constexpr double ln2_hi = from_words(0x3fe62e42, 0xfee00000);  // 6.93147180369123816490e-01
constexpr double ln2_lo = from_words(0x3dea39ef, 0x35793c76);  // 1.90821492927058770002e-10
constexpr double invln2 = from_words(0x3ff71547, 0x652b82fe);  // 1.44269504088896338700e+00

// Beyond these e^x overflows or underflows.
constexpr double o_threshold = from_words(0x40862E42, 0xFEFA39EF);  //  7.09782712893383973096e+02
constexpr double u_threshold = from_words(0xc0874910, 0xD52D3051);  // -7.45133219101941108420e+02

// ln(1 + f) = 2s + Lg1 s^3 + ... + Lg7 s^15, s = f / (2 + f).
constexpr double Lg1 = from_words(0x3FE55555, 0x55555593);  // 6.666666666666735130e-01
constexpr double Lg2 = from_words(0x3FD99999, 0x9997FA04);  // 3.999999999940941908e-01
constexpr double Lg3 = from_words(0x3FD24924, 0x94229359);  // 2.857142874366239149e-01
constexpr double Lg4 = from_words(0x3FCC71C5, 0x1D8E78AF);  // 2.222219843214978396e-01
constexpr double Lg5 = from_words(0x3FC74664, 0x96CB03DE);  // 1.818357216161805012e-01
constexpr double Lg6 = from_words(0x3FC39A09, 0xD078C69F);  // 1.531383769920937332e-01
constexpr double Lg7 = from_words(0x3FC2F112, 0xDF3E5244);  // 1.479819860511658591e-01

constexpr double infinity = std::numeric_limits<double>::infinity();

}  // namespace

double qdmFdlibm_exp(double x) {
  const std::int32_t hx = ieee::magnitude_high_word(x);
  const bool negative = ieee::high_word(x) < 0;

  if (hx >= 0x40862E42) {  // |x| >= 709.78...
    if (hx >= ieee::infinity_high_word) {
      if (((hx & 0xfffff) | static_cast<std::int32_t>(ieee::low_word(x))) != 0) return ieee::quiet_nan;
      return negative ? 0.0 : x;  // e^-Inf = 0, e^+Inf = +Inf
    }
    if (x > o_threshold) return huge * huge;
    if (x < u_threshold) return twom1000 * twom1000;
  }

  // Reduce: x = k ln2 + hi - lo.
  double hi = 0.0;
  double lo = 0.0;
  int k = 0;
  if (hx > 0x3fd62e42) {    // |x| > ln2/2
    if (hx < 0x3FF0A2B2) {  // and |x| < 3 ln2 / 2: k is +-1
      hi = negative ? x + ln2_hi : x - ln2_hi;
      lo = negative ? -ln2_lo : ln2_lo;
      k = negative ? -1 : 1;
    } else {
      k = static_cast<int>(invln2 * x + (negative ? -0.5 : 0.5));
      const double t = k;
      hi = x - t * ln2_hi;  // exact
      lo = t * ln2_lo;
    }
    x = hi - lo;
  } else if (hx < 0x3e300000) {  // |x| < 2^-28
    return 1.0 + x;
  }

  const double c = exp_kernel::c_of(x);
  if (k == 0) return 1.0 - ((x * c) / (c - 2.0) - x);
  const double y = 1.0 - ((lo - (x * c) / (2.0 - c)) - hi);
  if (k >= -1021) return ieee::add_to_exponent(y, k);
  return ieee::add_to_exponent(y, k + 1000) * twom1000;
}

double qdmFdlibm_log(double x) {
  std::int32_t hx = ieee::high_word(x);
  const std::uint32_t lx = ieee::low_word(x);

  int k = 0;
  if (hx < ieee::smallest_normal_high_word) {  // x < 2^-1022, negative included
    if (((hx & 0x7fffffff) | static_cast<std::int32_t>(lx)) == 0) return -infinity;  // log(+-0)
    if (hx < 0) {
      if (x != x) return x + x;  // a NaN with the sign bit set
      return ieee::quiet_nan;
    }
    k -= 54;  // subnormal: scale into the normal range
    x *= two54;
    hx = ieee::high_word(x);
  }
  if (hx >= ieee::infinity_high_word) return x + x;
  k += (hx >> ieee::exponent_shift) - ieee::exponent_bias;
  hx &= 0x000fffff;
  // Normalise x or x/2 so that 1 + f lies in [sqrt(2)/2, sqrt(2)).
  const std::int32_t i = (hx + 0x95f64) & 0x100000;
  x = ieee::with_high_word(x, hx | (i ^ 0x3ff00000));
  k += i >> ieee::exponent_shift;
  const double f = x - 1.0;
  const double dk = k;

  if ((0x000fffff & (2 + hx)) < 3) {  // |f| < 2^-20
    if (f == 0.0) return k == 0 ? 0.0 : dk * ln2_hi + dk * ln2_lo;
    const double R = f * f * (0.5 - 0.33333333333333333 * f);
    if (k == 0) return f - R;
    return dk * ln2_hi - ((R - dk * ln2_lo) - f);
  }

  const double s = f / (2.0 + f);
  const double z = s * s;
  const double w = z * z;
  const double t1 = w * (Lg2 + w * (Lg4 + w * Lg6));
  const double t2 = z * (Lg1 + w * (Lg3 + w * (Lg5 + w * Lg7)));
  const double R = t2 + t1;
  // Where f is far from 0, keep f^2/2 apart for accuracy.
  if (((hx - 0x6147a) | (0x6b851 - hx)) > 0) {
    const double hfsq = 0.5 * f * f;
    if (k == 0) return f - (hfsq - s * (hfsq + R));
    return dk * ln2_hi - ((hfsq - (s * (hfsq + R) + dk * ln2_lo)) - f);
  }
  if (k == 0) return f - s * (f - R);
  return dk * ln2_hi - ((s * (f - R) - dk * ln2_lo) - f);
}

}  // namespace qdm_scalar::detail
