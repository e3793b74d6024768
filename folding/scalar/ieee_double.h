#pragma once
// Word access to IEEE doubles and the constants the scalar math shares.
//
// The real kernels work on the two 32-bit halves of a double: the high word
// holds the sign, the 11 exponent bits and the top 20 fraction bits, the low
// word the remaining 32 fraction bits. Everything goes through std::bit_cast,
// so the helpers are constant expressions and free of aliasing questions.

#include <bit>
#include <cstdint>

namespace qdm_scalar::detail::ieee {

constexpr std::uint64_t bits_of(double x) noexcept { return std::bit_cast<std::uint64_t>(x); }
constexpr double from_bits(std::uint64_t bits) noexcept { return std::bit_cast<double>(bits); }

// The high word as a signed value: negative exactly when the sign bit is set.
constexpr std::int32_t high_word(double x) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_of(x) >> 32));
}

constexpr std::uint32_t low_word(double x) noexcept { return static_cast<std::uint32_t>(bits_of(x)); }

constexpr double from_words(std::uint32_t high, std::uint32_t low) noexcept {
  return from_bits((static_cast<std::uint64_t>(high) << 32) | low);
}

constexpr double with_high_word(double x, std::int32_t high) noexcept {
  return from_words(static_cast<std::uint32_t>(high), low_word(x));
}

constexpr double with_low_word(double x, std::uint32_t low) noexcept {
  return from_words(static_cast<std::uint32_t>(high_word(x)), low);
}

// The high word of |x|: sign bit cleared.
constexpr std::int32_t magnitude_high_word(double x) noexcept { return high_word(x) & 0x7fffffff; }

// High word of the infinities; a larger magnitude high word (or this one with a
// non-zero low word) is a NaN.
inline constexpr std::int32_t infinity_high_word = 0x7ff00000;
// High word of the smallest normal double: below it a double is subnormal or zero.
inline constexpr std::int32_t smallest_normal_high_word = 0x00100000;
inline constexpr int exponent_shift = 20;  // of the exponent field within the high word
inline constexpr int exponent_bias = 1023;

// The quiet NaN that every invalid operation of the scalar math returns.
inline constexpr std::uint64_t quiet_nan_bits = 0xfff8000000000000ULL;
inline constexpr double quiet_nan = std::bit_cast<double>(quiet_nan_bits);

// Multiplies x by 2^n through its exponent field; x must be normal and so must
// the result.
constexpr double add_to_exponent(double x, int n) noexcept {
  const std::uint32_t high =
      static_cast<std::uint32_t>(high_word(x)) + (static_cast<std::uint32_t>(n) << exponent_shift);
  return from_words(high, low_word(x));
}

}  // namespace qdm_scalar::detail::ieee
