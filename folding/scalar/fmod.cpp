// fmod by shift and subtract on the 53-bit integer significands: align y under
// x, subtract where it fits, one bit of the quotient per step. The result is
// exact, so it is rebuilt from the remaining significand and y's exponent.

#include "folding/scalar/fmod.h"

#include <bit>
#include <cstdint>

#include "folding/scalar/ieee_double.h"

namespace qdm_scalar::detail {

namespace {

constexpr int fraction_bits = 52;
constexpr std::uint64_t implicit_bit = std::uint64_t{1} << fraction_bits;
constexpr std::uint64_t fraction_mask = implicit_bit - 1;
constexpr std::uint64_t magnitude_mask = ~(std::uint64_t{1} << 63);
constexpr std::uint64_t infinity_bits = std::uint64_t{0x7ff} << fraction_bits;
constexpr int min_normal_exponent = -1022;

// The binary exponent of a non-zero finite magnitude, as ilogb.
int exponent_of(std::uint64_t magnitude) {
  const int field = static_cast<int>(magnitude >> fraction_bits);
  if (field != 0) return field - ieee::exponent_bias;
  // Subnormal: the position of the leading fraction bit.
  return min_normal_exponent - (std::countl_zero(magnitude) - 11);
}

// The significand of a non-zero finite magnitude, shifted so that its leading
// bit is the implicit bit.
std::uint64_t significand_of(std::uint64_t magnitude, int exponent) {
  if (exponent >= min_normal_exponent) return implicit_bit | (magnitude & fraction_mask);
  return magnitude << (min_normal_exponent - exponent);
}

}  // namespace

double qdmFdlibm_fmod(double x, double y) {
  const std::uint64_t bx = ieee::bits_of(x);
  const std::uint64_t sign = bx & ~magnitude_mask;
  const std::uint64_t mx = bx & magnitude_mask;
  const std::uint64_t my = ieee::bits_of(y) & magnitude_mask;

  if (mx > infinity_bits || my > infinity_bits)  // a NaN operand
    return (x * y) / (x * y);
  if (my == 0 || mx == infinity_bits)  // y = 0 or x infinite
    return ieee::quiet_nan;
  if (mx <= my) return mx < my ? x : ieee::from_bits(sign);  // |x| < |y| gives x, |x| = |y| gives +-0

  const int ex = exponent_of(mx);
  int ey = exponent_of(my);
  std::uint64_t sx = significand_of(mx, ex);
  const std::uint64_t sy = significand_of(my, ey);

  // One bit of the quotient per step, from the top.
  for (int n = ex - ey; n > 0; --n) {
    if (sx >= sy) {
      sx -= sy;
      if (sx == 0) return ieee::from_bits(sign);
    }
    sx <<= 1;
  }
  if (sx >= sy) sx -= sy;
  if (sx == 0) return ieee::from_bits(sign);

  // Normalise; the remainder is below y, so it takes y's exponent or less.
  const int shift = std::countl_zero(sx) - 11;
  sx <<= shift;
  ey -= shift;
  if (ey >= min_normal_exponent)
    return ieee::from_bits(sign | (static_cast<std::uint64_t>(ey + ieee::exponent_bias) << fraction_bits) |
                           (sx & fraction_mask));
  return ieee::from_bits(sign | (sx >> (min_normal_exponent - ey)));  // subnormal result
}

}  // namespace qdm_scalar::detail
