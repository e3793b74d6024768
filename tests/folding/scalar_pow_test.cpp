#include <gtest/gtest.h>

#include <cstdint>

#include "folding/scalar/pow.h"
#include "scalar_test_support.h"

namespace {

using qdm_scalar::detail::qdmFdlibm_pow;
using scalar_test::from_bits;
using scalar_test::kInf;
using scalar_test::kPositiveNanBits;
using scalar_test::kQuietNanBits;
using scalar_test::same_bits;

struct PowCase {
  double x;
  double y;
  std::uint64_t expected;
};

void expect_table(const PowCase* begin, const PowCase* end) {
  for (const PowCase* c = begin; c != end; ++c)
    EXPECT_TRUE(same_bits(qdmFdlibm_pow(c->x, c->y), c->expected))
        << "pow(" << scalar_test::hex(c->x) << ", " << scalar_test::hex(c->y) << ")";
}

// The five shortcuts come before everything else and in this order, so a NaN
// base to the power 2, 1 or -1 is the plain arithmetic on that NaN, while
// NaN^0 and 1^NaN are the quiet NaN.
TEST(ScalarPow, ShortcutsComeFirstInTheirOrder) {
  const double nan = from_bits(kPositiveNanBits);
  const double payload_nan = from_bits(0x7ff8000000000123ULL);
  const PowCase cases[] = {
      {payload_nan, 2.0, 0x7ff8000000000123ULL},   // x * x keeps the payload
      {payload_nan, 1.0, 0x7ff8000000000123ULL},   // x itself
      {payload_nan, -1.0, 0x7ff8000000000123ULL},  // 1 / x
      {nan, 0.0, kQuietNanBits},                   // NaN^0 is NaN
      {nan, -0.0, kQuietNanBits},
      {payload_nan, 3.0, kQuietNanBits},
      {1.0, nan, kQuietNanBits},
      {-0.0, nan, kQuietNanBits},
      {-0.0, 0.0, 0x3ff0000000000000ULL},
      {kInf, 1.0, 0x7ff0000000000000ULL},
      {-0.0, -1.0, 0xfff0000000000000ULL},
      {3.0, -1.0, 0x3fd5555555555555ULL},
      {1e200, 2.0, 0x7ff0000000000000ULL},
  };
  expect_table(std::begin(cases), std::end(cases));
}

// Invalid powers give the quiet NaN whatever the arithmetic would leave.
TEST(ScalarPow, InvalidPowersGiveTheQuietNan) {
  const PowCase cases[] = {
      {-8.0, 1.0 / 3.0, kQuietNanBits},  // negative base, non-integral exponent
      {-1.0, 0.5, kQuietNanBits},        // (-1)^non-integer
      {-2.5, -0.5, kQuietNanBits},      {-1e-310, 1.5, kQuietNanBits},  // subnormal negative base
      {1.0, kInf, kQuietNanBits},                                       // (+-1)^+-Inf
      {1.0, -kInf, kQuietNanBits},      {-1.0, kInf, kQuietNanBits},
  };
  expect_table(std::begin(cases), std::end(cases));
}

// The special values of x and y and the paths of the general algorithm, with
// the results of the published algorithm.
TEST(ScalarPow, SpecialValuesAndPaths) {
  const PowCase cases[] = {
      {-3.0, 2.0, 0x4022000000000000ULL},
      {kInf, 0.0, 0x3ff0000000000000ULL},
      {0.0, -0.0, 0x3ff0000000000000ULL},
      {0.0, -1.0, 0x7ff0000000000000ULL},
      // Infinite exponents: |x| > 1 and |x| < 1.
      {2.0, kInf, 0x7ff0000000000000ULL},
      {2.0, -kInf, 0x0000000000000000ULL},
      {0.5, kInf, 0x0000000000000000ULL},
      {0.5, -kInf, 0x7ff0000000000000ULL},
      {-2.0, kInf, 0x7ff0000000000000ULL},
      {-0.5, -kInf, 0x7ff0000000000000ULL},
      {0.0, -kInf, 0x7ff0000000000000ULL},
      // y = 0.5 is a square root for x >= +0 only.
      {2.0, 0.5, 0x3ff6a09e667f3bcdULL},
      {4.0, 0.5, 0x4000000000000000ULL},
      {-0.0, 0.5, 0x0000000000000000ULL},
      {-kInf, 0.5, 0x7ff0000000000000ULL},
      // Zero and infinite bases keep the sign for odd integer exponents only.
      {0.0, 3.0, 0x0000000000000000ULL},
      {-0.0, 3.0, 0x8000000000000000ULL},
      {-0.0, 4.0, 0x0000000000000000ULL},
      {-0.0, -3.0, 0xfff0000000000000ULL},
      {0.0, -3.0, 0x7ff0000000000000ULL},
      {-0.0, -4.0, 0x7ff0000000000000ULL},
      {-0.0, -0.5, 0x7ff0000000000000ULL},
      {kInf, -2.0, 0x0000000000000000ULL},
      {-kInf, 3.0, 0xfff0000000000000ULL},
      {-kInf, -3.0, 0x8000000000000000ULL},
      {-kInf, 4.0, 0x7ff0000000000000ULL},
      {-1.0, 3.0, 0xbff0000000000000ULL},
      {-1.0, 1e300, 0x3ff0000000000000ULL},  // huge exponents are even
      // Overflow and underflow, with the sign of a negative base to an odd power.
      {10.0, 400.0, 0x7ff0000000000000ULL},
      {-10.0, 401.0, 0xfff0000000000000ULL},
      {10.0, -400.0, 0x0000000000000000ULL},
      {-10.0, -401.0, 0x8000000000000000ULL},
      {2.0, 1024.0, 0x7ff0000000000000ULL},
      {2.0, -1074.0, 0x0000000000000001ULL},  // subnormal result
      {2.0, -1075.0, 0x0000000000000000ULL},
      {-2.0, 1023.0, 0xffe0000000000000ULL},
      {-2.0, -1074.0, 0x0000000000000001ULL},
      {-2.0, -1073.0, 0x8000000000000002ULL},
      // |y| > 2^31: far from 1 the result over- or underflows at once, near 1
      // log x comes from its series.
      {0.5, 3.6893488147419103e+19, 0x0000000000000000ULL},
      {1.0000001, 1e+20, 0x7ff0000000000000ULL},
      {1.0000000000000002, 4.611686018427388e+18, 0x7ff0000000000000ULL},
      {0.9999999999999999, 1.8446744073709552e+19, 0x0000000000000000ULL},
      {-1.0000000000000002, 1099511627777.0, 0xbff0010008002aacULL},
      // The general road, subnormal bases and results included.
      {2.0, 3.5, 0x4026a09e667f3bccULL},
      {-8.0, 3.0, 0xc080000000000000ULL},
      {1.5, -2.5, 0x3fd7398bf1d1ee70ULL},
      {5e-324, 0.5, 0x1e60000000000000ULL},
      {5e-324, -0.25, 0x50b6a09e667f3bccULL},
      {9.0, -0.5, 0x3fd5555555555555ULL},
      {2.2250738585072014e-308, 1.0009784735812133, 0x000800000000002cULL},
  };
  expect_table(std::begin(cases), std::end(cases));
}

}  // namespace
