// atan: reduce |x| to [0, 7/16) by one of atan(1/2), atan(1), atan(3/2) and
// atan(inf) (each in two parts), then an odd polynomial. atan2: the quadrant
// from the signs, the special values, then atan |y/x|.

#include "folding/scalar/atan.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "folding/scalar/ieee_double.h"

namespace qdm_scalar::detail {

namespace {

using ieee::from_words;

// atan(0.5), atan(1), atan(1.5), atan(inf), each as hi + lo.
constexpr std::array<double, 4> atanhi = {
    from_words(0x3FDDAC67, 0x0561BB4F),  // 4.63647609000806093515e-01
    from_words(0x3FE921FB, 0x54442D18),  // 7.85398163397448278999e-01
    from_words(0x3FEF730B, 0xD281F69B),  // 9.82793723247329054082e-01
    from_words(0x3FF921FB, 0x54442D18),  // 1.57079632679489655800e+00
};
constexpr std::array<double, 4> atanlo = {
    from_words(0x3C7A2B7F, 0x222F65E2),  // 2.26987774529616870924e-17
    from_words(0x3C81A626, 0x33145C07),  // 3.06161699786838301793e-17
    from_words(0x3C700788, 0x7AF0CBBD),  // 1.39033110312309984516e-17
    from_words(0x3C91A626, 0x33145C07),  // 6.12323399573676603587e-17
};

// atan x = x - x^3 (aT[0] + aT[1] x^2 + ... + aT[10] x^20) on [0, 7/16].
constexpr std::array<double, 11> aT = {
    from_words(0x3FD55555, 0x5555550D),  //  3.33333333333329318027e-01
    from_words(0xBFC99999, 0x9998EBC4),  // -1.99999999998764832476e-01
    from_words(0x3FC24924, 0x920083FF),  //  1.42857142725034663711e-01
    from_words(0xBFBC71C6, 0xFE231671),  // -1.11111104054623557880e-01
    from_words(0x3FB745CD, 0xC54C206E),  //  9.09088713343650656196e-02
    from_words(0xBFB3B0F2, 0xAF749A6D),  // -7.69187620504482999495e-02
    from_words(0x3FB10D66, 0xA0D03D51),  //  6.66107313738753120669e-02
    from_words(0xBFADDE2D, 0x52DEFD9A),  // -5.83357013379057348645e-02
    from_words(0x3FA97B4B, 0x24760DEB),  //  4.97687799461593236017e-02
    from_words(0xBFA2B444, 0x2C6A6C2F),  // -3.65315727442169155270e-02
    from_words(0x3F90AD3A, 0xE322DA11),  //  1.62858201153657823623e-02
};

constexpr double tiny = 1.0e-300;
constexpr double pi_o_4 = from_words(0x3FE921FB, 0x54442D18);  // 7.8539816339744827900E-01
constexpr double pi_o_2 = from_words(0x3FF921FB, 0x54442D18);  // 1.5707963267948965580E+00
constexpr double pi = from_words(0x400921FB, 0x54442D18);      // 3.1415926535897931160E+00
constexpr double pi_lo = from_words(0x3CA1A626, 0x33145C07);   // 1.2246467991473531772E-16

bool is_nan_words(std::int32_t magnitude_high, std::uint32_t low) {
  return (static_cast<std::uint32_t>(magnitude_high) | ((low | (0u - low)) >> 31)) >
         static_cast<std::uint32_t>(ieee::infinity_high_word);
}

}  // namespace

double qdmFdlibm_atan(double x) {
  const std::int32_t hx = ieee::high_word(x);
  const std::int32_t ix = hx & 0x7fffffff;
  int id = -1;
  if (ix >= 0x44100000) {  // |x| >= 2^66
    if (is_nan_words(ix, ieee::low_word(x))) return x + x;
    return hx > 0 ? atanhi[3] + atanlo[3] : -atanhi[3] - atanlo[3];
  }
  if (ix < 0x3fdc0000) {  // |x| < 0.4375
    if (ix < 0x3e200000)  // |x| < 2^-29
      return x;
  } else {
    x = std::fabs(x);
    if (ix < 0x3ff30000) {    // |x| < 1.1875
      if (ix < 0x3fe60000) {  // 7/16 <= |x| < 11/16
        id = 0;
        x = (2.0 * x - 1.0) / (2.0 + x);
      } else {  // 11/16 <= |x| < 19/16
        id = 1;
        x = (x - 1.0) / (x + 1.0);
      }
    } else if (ix < 0x40038000) {  // |x| < 2.4375
      id = 2;
      x = (x - 1.5) / (1.0 + 1.5 * x);
    } else {  // 2.4375 <= |x| < 2^66
      id = 3;
      x = -1.0 / x;
    }
  }

  // The polynomial in odd and even halves.
  const double z = x * x;
  const double w = z * z;
  const double s1 = z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
  const double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
  if (id < 0) return x - x * (s1 + s2);
  const double r = atanhi[id] - ((x * (s1 + s2) - atanlo[id]) - x);
  return hx < 0 ? -r : r;
}

double qdmFdlibm_atan2(double y, double x) {
  const std::int32_t hx = ieee::high_word(x);
  const std::int32_t ix = hx & 0x7fffffff;
  const std::uint32_t lx = ieee::low_word(x);
  const std::int32_t hy = ieee::high_word(y);
  const std::int32_t iy = hy & 0x7fffffff;
  const std::uint32_t ly = ieee::low_word(y);

  if (is_nan_words(ix, lx) || is_nan_words(iy, ly)) return x + y;
  if (x == 1.0) return qdmFdlibm_atan(y);
  // 2 * sign(x) + sign(y)
  const int m = ((hy >> 31) & 1) | ((hx >> 30) & 2);

  if ((static_cast<std::uint32_t>(iy) | ly) == 0) {  // y = 0
    switch (m) {
      case 0:
      case 1:
        return y;  // atan(+-0, +anything) = +-0
      case 2:
        return pi + tiny;  // atan(+0, -anything) = pi
      default:
        return -pi - tiny;  // atan(-0, -anything) = -pi
    }
  }
  if ((static_cast<std::uint32_t>(ix) | lx) == 0)  // x = 0
    return hy < 0 ? -pi_o_2 - tiny : pi_o_2 + tiny;

  if (ix == ieee::infinity_high_word) {  // x = +-Inf
    if (iy == ieee::infinity_high_word) {
      switch (m) {
        case 0:
          return pi_o_4 + tiny;
        case 1:
          return -pi_o_4 - tiny;
        case 2:
          return 3.0 * pi_o_4 + tiny;
        default:
          return -3.0 * pi_o_4 - tiny;
      }
    }
    switch (m) {
      case 0:
        return 0.0;
      case 1:
        return -0.0;
      case 2:
        return pi + tiny;
      default:
        return -pi - tiny;
    }
  }
  if (iy == ieee::infinity_high_word)  // y = +-Inf
    return hy < 0 ? -pi_o_2 - tiny : pi_o_2 + tiny;

  // atan |y/x|, guarding against a quotient that overflows or underflows.
  const int k = (iy - ix) >> ieee::exponent_shift;
  double z = 0.0;
  if (k > 60)  // |y/x| > 2^60
    z = pi_o_2 + 0.5 * pi_lo;
  else if (hx < 0 && k < -60)  // |y|/x < -2^60
    z = 0.0;
  else
    z = qdmFdlibm_atan(std::fabs(y / x));
  switch (m) {
    case 0:
      return z;  // atan(+, +)
    case 1:
      return -z;  // atan(-, +): flip the sign bit
    case 2:
      return pi - (z - pi_lo);  // atan(+, -)
    default:
      return (z - pi_lo) - pi;  // atan(-, -)
  }
}

}  // namespace qdm_scalar::detail
