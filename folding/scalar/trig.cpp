// Sine and cosine: reduce the argument to [-pi/4, pi/4] as y[0] + y[1], then
// evaluate the odd or the even kernel polynomial by quadrant.

#include "folding/scalar/trig.h"

#include <cstdint>

#include "folding/scalar/ieee_double.h"
#include "folding/scalar/rem_pio2.h"

namespace qdm_scalar::detail {

namespace {

using ieee::from_words;

// Below 2^-27 in magnitude, sin x rounds to x and cos x to 1.
constexpr std::int32_t tiny_argument_high = 0x3e400000;
constexpr std::int32_t pi_over_4_high = 0x3fe921fb;

// sin x = x + S1 x^3 + ... + S6 x^13 on [-pi/4, pi/4].
constexpr double S1 = from_words(0xBFC55555, 0x55555549);  // -1.66666666666666324348e-01
constexpr double S2 = from_words(0x3F811111, 0x1110F8A6);  //  8.33333333332248946124e-03
constexpr double S3 = from_words(0xBF2A01A0, 0x19C161D5);  // -1.98412698298579493134e-04
constexpr double S4 = from_words(0x3EC71DE3, 0x57B1FE7D);  //  2.75573137070700676789e-06
constexpr double S5 = from_words(0xBE5AE5E6, 0x8A2B9CEB);  // -2.50507602534068634195e-08
constexpr double S6 = from_words(0x3DE5D93A, 0x5ACFD57C);  //  1.58969099521155010221e-10

// cos x = 1 - x^2/2 + C1 x^4 + ... + C6 x^14 on [-pi/4, pi/4].
constexpr double C1 = from_words(0x3FA55555, 0x5555554C);  //  4.16666666666666019037e-02
constexpr double C2 = from_words(0xBF56C16C, 0x16C15177);  // -1.38888888888741095749e-03
constexpr double C3 = from_words(0x3EFA01A0, 0x19CB1590);  //  2.48015872894767294178e-05
constexpr double C4 = from_words(0xBE927E4F, 0x809C52AD);  // -2.75573143513906633035e-07
constexpr double C5 = from_words(0x3E21EE9E, 0xBDB4B1C4);  //  2.08757232129817482790e-09
constexpr double C6 = from_words(0xBDA8FAE9, 0xBE8838D4);  // -1.13596475577881948265e-11

// sin(x + y) for |x| <= pi/4, y the tail of x; has_tail says whether y counts.
double kernel_sin(double x, double y, bool has_tail) {
  if (ieee::magnitude_high_word(x) < tiny_argument_high) return x;
  const double z = x * x;
  const double v = z * x;
  const double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
  if (!has_tail) return x + v * (S1 + z * r);
  return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos(x + y) for |x| <= pi/4. Above 0.3 the leading 1 - x^2/2 is split so
// that its larger part is exact.
double kernel_cos(double x, double y) {
  const std::int32_t ix = ieee::magnitude_high_word(x);
  if (ix < tiny_argument_high) return 1.0;
  const double z = x * x;
  const double r = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
  if (ix < 0x3FD33333)  // |x| < 0.3
    return 1.0 - (0.5 * z - (z * r - x * y));
  const double qx = ix > 0x3fe90000 ? 0.28125  // |x| > 0.78125
                                    : from_words(static_cast<std::uint32_t>(ix - 0x00200000), 0);
  const double hz = 0.5 * z - qx;
  const double a = 1.0 - qx;
  return a - (hz - (z * r - x * y));
}

}  // namespace

void qdmFdlibm_sincos(double x, double& sin, double& cos) {
  const std::int32_t ix = ieee::magnitude_high_word(x);
  if (ix <= pi_over_4_high) {
    sin = kernel_sin(x, 0.0, false);
    cos = kernel_cos(x, 0.0);
    return;
  }
  if (ix >= ieee::infinity_high_word) {
    sin = cos = ieee::quiet_nan;
    return;
  }
  double y[2];
  const int n = fdlibm_rem_pio2(x, y);
  const double s = kernel_sin(y[0], y[1], true);
  const double c = kernel_cos(y[0], y[1]);
  switch (n & 3) {
    case 0:
      sin = s;
      cos = c;
      break;
    case 1:
      sin = c;
      cos = -s;
      break;
    case 2:
      sin = -s;
      cos = -c;
      break;
    default:
      sin = -c;
      cos = s;
      break;
  }
}

}  // namespace qdm_scalar::detail
