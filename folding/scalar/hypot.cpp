// hypot: order the magnitudes a >= b, return a + b when b cannot matter,
// scale both into the middle of the range when they are very large or very
// small, and take the square root of a^2 + b^2 computed from a split of a
// (or of 2a and b) into a high part with its low word clear and a rest.

#include "folding/scalar/hypot.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "folding/scalar/ieee_double.h"

namespace qdm_scalar::detail {

namespace {

using ieee::from_words;

// Scaling by 2^-600 or 2^600 moves the exponent field by this much.
constexpr std::int32_t scale_600_high = 0x25800000;

double with_high(std::int32_t high) { return from_words(static_cast<std::uint32_t>(high), 0); }

}  // namespace

double qdmFdlibm_hypot(double x, double y) {
  if (y == 0.0) return std::fabs(x);

  std::int32_t ha = ieee::magnitude_high_word(x);
  std::int32_t hb = ieee::magnitude_high_word(y);
  double a = x;
  double b = y;
  if (hb > ha) {
    a = y;
    b = x;
    std::swap(ha, hb);
  }
  a = ieee::with_high_word(a, ha);  // |a|
  b = ieee::with_high_word(b, hb);  // |b|
  if (ha - hb > 0x3c00000)          // a/b > 2^60
    return a + b;

  int k = 0;
  if (ha > 0x5f300000) {                   // a > 2^500
    if (ha >= ieee::infinity_high_word) {  // Inf or NaN
      double w = a + b;
      if (((ha & 0xfffff) | static_cast<std::int32_t>(ieee::low_word(a))) == 0) w = a;
      if (((hb ^ ieee::infinity_high_word) | static_cast<std::int32_t>(ieee::low_word(b))) == 0) w = b;
      return w;
    }
    // Scale a and b by 2^-600.
    ha -= scale_600_high;
    hb -= scale_600_high;
    k += 600;
    a = ieee::with_high_word(a, ha);
    b = ieee::with_high_word(b, hb);
  }
  if (hb < 0x20b00000) {     // b < 2^-500
    if (hb <= 0x000fffff) {  // b subnormal or zero
      if ((hb | static_cast<std::int32_t>(ieee::low_word(b))) == 0) return a;
      const double two1022 = with_high(0x7fd00000);
      b *= two1022;
      a *= two1022;
      // ha and hb keep the high words of the unscaled values, as fdlibm
      // has it: the split of a below then leaves nearly all of a in its
      // low part, which can cost an ulp but keeps fdlibm's results.
      k -= 1022;
    } else {  // scale a and b by 2^600
      ha += scale_600_high;
      hb += scale_600_high;
      k -= 600;
      a = ieee::with_high_word(a, ha);
      b = ieee::with_high_word(b, hb);
    }
  }

  // Medium-sized a and b.
  double w = a - b;
  if (w > b) {
    const double t1 = with_high(ha);
    const double t2 = a - t1;
    w = std::sqrt(t1 * t1 - (b * (-b) - t2 * (a + t1)));
  } else {
    a = a + a;
    const double y1 = with_high(hb);
    const double y2 = b - y1;
    const double t1 = with_high(ha + 0x00100000);
    const double t2 = a - t1;
    w = std::sqrt(t1 * y1 - (w * (-w) - (t1 * y2 + t2 * b)));
  }
  if (k != 0) return ieee::add_to_exponent(1.0, k) * w;
  return w;
}

}  // namespace qdm_scalar::detail
