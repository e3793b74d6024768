// x^y = 2^(y log2 x): log2 |x| is computed to about 80 bits as t1 + t2, the
// product with y split as p_h + p_l, and 2^(p_h + p_l) from an integer power of
// two times e^r with a rational approximation, as in exp.

#include "folding/scalar/pow.h"

#include <cmath>
#include <cstdint>

#include "folding/scalar/exp_kernel.h"
#include "folding/scalar/ieee_double.h"

namespace qdm_scalar::detail {

namespace {

using ieee::from_words;

constexpr double bp[] = {1.0, 1.5};
constexpr double dp_h[] = {0.0, from_words(0x3FE2B803, 0x40000000)};  // log2(1.5) high part
constexpr double dp_l[] = {0.0, from_words(0x3E4CFDEB, 0x43CFD006)};  // log2(1.5) low part
constexpr double two53 = from_words(0x43400000, 0x00000000);
constexpr double huge = 1.0e300;
constexpr double tiny = 1.0e-300;

// (3/2)(log(x) - 2s - (2/3)s^3) = L1 s^4 + ... + L6 s^14, s = (x-1)/(x+1).
constexpr double L1 = from_words(0x3FE33333, 0x33333303);  // 5.99999999999994648725e-01
constexpr double L2 = from_words(0x3FDB6DB6, 0xDB6FABFF);  // 4.28571428578550184252e-01
constexpr double L3 = from_words(0x3FD55555, 0x518F264D);  // 3.33333329818377432918e-01
constexpr double L4 = from_words(0x3FD17460, 0xA91D4101);  // 2.72728123808534006489e-01
constexpr double L5 = from_words(0x3FCD864A, 0x93C9DB65);  // 2.30660745775561754067e-01
constexpr double L6 = from_words(0x3FCA7E28, 0x4A454EEF);  // 2.06975017800338417784e-01

constexpr double lg2 = from_words(0x3FE62E42, 0xFEFA39EF);      // ln 2
constexpr double lg2_h = from_words(0x3FE62E43, 0x00000000);    // ln 2, high part
constexpr double lg2_l = from_words(0xBE205C61, 0x0CA86C39);    // ln 2 - lg2_h
constexpr double ovt = 8.0085662595372944372e-17;               // -(1024 - log2(max + ulp/2))
constexpr double cp = from_words(0x3FEEC709, 0xDC3A03FD);       // 2/(3 ln2)
constexpr double cp_h = from_words(0x3FEEC709, 0xE0000000);     // cp in 24 bits
constexpr double cp_l = from_words(0xBE3E2FE0, 0x145B01F5);     // cp - cp_h
constexpr double ivln2 = from_words(0x3FF71547, 0x652B82FE);    // 1/ln2
constexpr double ivln2_h = from_words(0x3FF71547, 0x60000000);  // 1/ln2 in 24 bits
constexpr double ivln2_l = from_words(0x3E54AE0B, 0xF85DDF44);  // 1/ln2 - ivln2_h

double clear_low_word(double v) { return ieee::with_low_word(v, 0); }

// Whether a y with the given words is an integer, for a negative x:
// 0 no, 1 an odd integer, 2 an even integer.
int integer_kind(std::int32_t iy, std::uint32_t ly) {
  if (iy >= 0x43400000)  // |y| >= 2^53: even
    return 2;
  if (iy < 0x3ff00000)  // |y| < 1
    return 0;
  const int k = (iy >> ieee::exponent_shift) - ieee::exponent_bias;
  if (k > 20) {
    const std::uint32_t j = ly >> (52 - k);
    return (j << (52 - k)) == ly ? 2 - static_cast<int>(j & 1) : 0;
  }
  if (ly != 0) return 0;
  const std::int32_t j = iy >> (20 - k);
  return (j << (20 - k)) == iy ? 2 - (j & 1) : 0;
}

// log2 |x| as t1 + t2 (t1 with its low word clear), for x with the given
// magnitude high word.
void log2_parts(double ax, std::int32_t ix, double& t1, double& t2) {
  int n = 0;
  if (ix < ieee::smallest_normal_high_word) {  // subnormal
    ax *= two53;
    n -= 53;
    ix = ieee::high_word(ax);
  }
  n += (ix >> ieee::exponent_shift) - ieee::exponent_bias;
  const std::int32_t j = ix & 0x000fffff;
  // The interval of the mantissa: [1, sqrt(3/2)), [sqrt(3/2), sqrt(3)), or
  // above, which is taken as half of the next power.
  ix = j | 0x3ff00000;
  int k = 0;
  if (j <= 0x3988E) {
    k = 0;
  } else if (j < 0xBB67A) {
    k = 1;
  } else {
    k = 0;
    n += 1;
    ix -= 0x00100000;
  }
  ax = ieee::with_high_word(ax, ix);

  // ss = s_h + s_l = (x - 1)/(x + 1) or (x - 1.5)/(x + 1.5).
  double u = ax - bp[k];
  double v = 1.0 / (ax + bp[k]);
  const double ss = u * v;
  const double s_h = clear_low_word(ss);
  // t_h = ax + bp[k], its high part.
  double t_h = from_words(static_cast<std::uint32_t>(((ix >> 1) | 0x20000000) + 0x00080000 + (k << 18)), 0);
  double t_l = ax - (t_h - bp[k]);
  const double s_l = v * ((u - s_h * t_h) - s_h * t_l);

  // log(ax) around bp[k].
  double s2 = ss * ss;
  double r = s2 * s2 * (L1 + s2 * (L2 + s2 * (L3 + s2 * (L4 + s2 * (L5 + s2 * L6)))));
  r += s_l * (s_h + ss);
  s2 = s_h * s_h;
  t_h = clear_low_word(3.0 + s2 + r);
  t_l = r - ((t_h - 3.0) - s2);
  // u + v = ss (1 + ...).
  u = s_h * t_h;
  v = s_l * t_h + t_l * ss;
  // 2/(3 ln2) (ss + ...).
  const double p_h = clear_low_word(u + v);
  const double p_l = v - (p_h - u);
  const double z_h = cp_h * p_h;
  const double z_l = cp_l * p_h + p_l * cp + dp_l[k];
  // log2(ax) = n + dp_h + z_h + z_l.
  const double t = n;
  t1 = clear_low_word(((z_h + z_l) + dp_h[k]) + t);
  t2 = z_l - (((t1 - t) - dp_h[k]) - z_h);
}

}  // namespace

double qdmFdlibm_pow(double x, double y) {
  if (y == 2.0) return x * x;
  if (y == 1.0) return x;
  if (y == 0.0 && x == x) return 1.0;
  if (y == -1.0) return 1.0 / x;
  if (x != x || y != y) return ieee::quiet_nan;

  const std::int32_t hx = ieee::high_word(x);
  const std::uint32_t lx = ieee::low_word(x);
  const std::int32_t hy = ieee::high_word(y);
  const std::uint32_t ly = ieee::low_word(y);
  const std::int32_t ix = hx & 0x7fffffff;
  const std::int32_t iy = hy & 0x7fffffff;

  const int yisint = hx < 0 ? integer_kind(iy, ly) : 0;

  // Special values of y (+-1, 0 and 2 were taken above).
  if (ly == 0) {
    if (iy == ieee::infinity_high_word) {
      if (((ix - 0x3ff00000) | static_cast<std::int32_t>(lx)) == 0) return ieee::quiet_nan;  // (+-1)^+-Inf
      if (ix >= 0x3ff00000)  // |x| > 1: +Inf^... or 0
        return hy >= 0 ? y : 0.0;
      return hy < 0 ? -y : 0.0;  // |x| < 1
    }
    if (hy == 0x3fe00000 && hx >= 0)  // y = 0.5, x >= +0
      return std::sqrt(x);
  }

  double ax = std::fabs(x);
  // Special values of x: +-0, +-Inf, +-1.
  if (lx == 0 && (ix == ieee::infinity_high_word || ix == 0 || ix == 0x3ff00000)) {
    double z = ax;
    if (hy < 0) z = 1.0 / z;
    if (hx < 0) {
      if (((ix - 0x3ff00000) | yisint) == 0)
        z = ieee::quiet_nan;  // (-1)^non-integer
      else if (yisint == 1)
        z = -z;  // (x < 0)^odd = -(|x|^odd)
    }
    return z;
  }

  // A negative x to a non-integral power.
  if (hx < 0 && yisint == 0) return ieee::quiet_nan;
  // The sign of the result: negative for a negative x to an odd power.
  const double s = (hx < 0 && yisint == 1) ? -1.0 : 1.0;

  double t1 = 0.0;
  double t2 = 0.0;
  if (iy > 0x41e00000) {    // |y| > 2^31
    if (iy > 0x43f00000) {  // |y| > 2^64: over- or underflow
      if (ix <= 0x3fefffff) return hy < 0 ? huge * huge : tiny * tiny;
      if (ix >= 0x3ff00000) return hy > 0 ? huge * huge : tiny * tiny;
    }
    // Over- or underflow when x is not close to one.
    if (ix < 0x3fefffff) return hy < 0 ? s * huge * huge : s * tiny * tiny;
    if (ix > 0x3ff00000) return hy > 0 ? s * huge * huge : s * tiny * tiny;
    // |1 - x| <= 2^-20: log(x) by x - x^2/2 + x^3/3 - x^4/4.
    const double t = ax - 1.0;  // has 20 trailing zeros
    const double w = (t * t) * (0.5 - t * (0.3333333333333333333333 - t * 0.25));
    const double u = ivln2_h * t;  // ivln2_h has 21 significant bits
    const double v = t * ivln2_l - w * ivln2;
    t1 = clear_low_word(u + v);
    t2 = v - (t1 - u);
  } else {
    log2_parts(ax, ix, t1, t2);
  }

  // (y1 + y2)(t1 + t2) as p_h + p_l.
  const double y1 = clear_low_word(y);
  double p_l = (y - y1) * t1 + y * t2;
  double p_h = y1 * t1;
  double z = p_l + p_h;
  std::int32_t j = ieee::high_word(z);
  const std::int32_t i = static_cast<std::int32_t>(ieee::low_word(z));
  if (j >= 0x40900000) {  // z >= 1024
    if (((j - 0x40900000) | i) != 0) return s * huge * huge;
    if (p_l + ovt > z - p_h) return s * huge * huge;
  } else if ((j & 0x7fffffff) >= 0x4090cc00) {  // z <= -1075
    if (((static_cast<std::uint32_t>(j) - 0xc090cc00u) | static_cast<std::uint32_t>(i)) != 0)
      return s * tiny * tiny;
    if (p_l <= z - p_h) return s * tiny * tiny;
  }

  // 2^(p_h + p_l) = 2^n e^r, n the nearest integer to z when |z| > 1/2.
  const std::int32_t iz = j & 0x7fffffff;
  int k = (iz >> ieee::exponent_shift) - ieee::exponent_bias;
  int n = 0;
  if (iz > 0x3fe00000) {
    n = j + (0x00100000 >> (k + 1));
    k = ((n & 0x7fffffff) >> ieee::exponent_shift) - ieee::exponent_bias;  // the new k for n
    const double t = from_words(static_cast<std::uint32_t>(n & ~(0x000fffff >> k)), 0);
    n = ((n & 0x000fffff) | 0x00100000) >> (20 - k);
    if (j < 0) n = -n;
    p_h -= t;
  }
  const double t = clear_low_word(p_l + p_h);
  const double u = t * lg2_h;
  const double v = (p_l - (t - p_h)) * lg2 + t * lg2_l;
  z = u + v;
  const double w = v - (z - u);
  const double c = exp_kernel::c_of(z);
  const double r = (z * c) / (c - 2.0) - (w + z * w);
  z = 1.0 - (r - z);
  j = ieee::high_word(z) + n * (1 << ieee::exponent_shift);
  if ((j >> ieee::exponent_shift) <= 0)
    z = std::scalbn(z, n);  // subnormal result
  else
    z = ieee::with_high_word(z, j);
  return s * z;
}

}  // namespace qdm_scalar::detail
