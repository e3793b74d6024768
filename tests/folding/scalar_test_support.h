#pragma once
// Helpers of the scalar math tests: bit-exact comparison, distance in ulps
// and a deterministic source of arguments.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace scalar_test {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr std::uint64_t kQuietNanBits = 0xfff8000000000000ULL;
// The default quiet NaN of the positive sign, as a NaN operand propagates it.
inline constexpr std::uint64_t kPositiveNanBits = 0x7ff8000000000000ULL;

inline std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
inline double from_bits(std::uint64_t b) { return std::bit_cast<double>(b); }

inline std::string hex(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (0x%016llx)", x, static_cast<unsigned long long>(bits(x)));
  return text;
}

// Passes when the two doubles have the same bit pattern: signed zeros and NaN
// payloads count.
inline ::testing::AssertionResult same_bits(double actual, std::uint64_t expected) {
  if (bits(actual) == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << hex(actual) << ", expected " << hex(from_bits(expected));
}
inline ::testing::AssertionResult same_bits(double actual, double expected) {
  return same_bits(actual, bits(expected));
}

// The number of doubles between a and b (0 when both are NaN).
inline std::uint64_t ulp_distance(double a, double b) {
  if (std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b) ? 0 : std::numeric_limits<std::uint64_t>::max();
  const auto ordered = [](double x) {
    const auto i = std::bit_cast<std::int64_t>(x);
    return i < 0 ? std::numeric_limits<std::int64_t>::min() - i : i;
  };
  const std::int64_t da = ordered(a), db = ordered(b);
  return da > db ? static_cast<std::uint64_t>(da) - static_cast<std::uint64_t>(db)
                 : static_cast<std::uint64_t>(db) - static_cast<std::uint64_t>(da);
}

// Arguments from a fixed seed, made with integer and exact operations only:
// the same sequence on every run and every platform.
class Sampler {
 public:
  explicit Sampler(std::uint64_t seed) : engine_(seed) {}
  // Uniform in [lo, hi).
  double uniform(double lo, double hi) { return std::fma(hi - lo, unit(), lo); }  // one rounding
  // A double with a random significand whose biased exponent field is
  // uniform in [min_field, max_field] (0 makes subnormals, 2046 the largest
  // binade), negative half of the time when with_sign is set.
  double binade(int min_field, int max_field, bool with_sign = false) {
    const std::uint64_t span = static_cast<std::uint64_t>(max_field - min_field + 1);
    const std::uint64_t field = static_cast<std::uint64_t>(min_field) + engine_() % span;
    const std::uint64_t sign = with_sign && (engine_() & 1) != 0 ? std::uint64_t{1} << 63 : 0;
    return from_bits(sign | field << 52 | (engine_() & ((std::uint64_t{1} << 52) - 1)));
  }
  // Any finite double: random bits, NaNs and infinities redrawn.
  double any_finite() {
    for (;;) {
      const double v = from_bits(engine_());
      if (std::isfinite(v)) return v;
    }
  }

 private:
  double unit() { return static_cast<double>(engine_() >> 11) * 0x1p-53; }
  std::mt19937_64 engine_;
};

}  // namespace scalar_test
