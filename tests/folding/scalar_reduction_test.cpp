#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "folding/scalar/rem_pio2.h"
#include "scalar_test_support.h"

namespace {

using qdm_scalar::detail::fdlibm_rem_pio2;
using scalar_test::from_bits;
using scalar_test::hex;
using scalar_test::kInf;
using scalar_test::kQuietNanBits;
using scalar_test::same_bits;

// x - n pi/2 for the nearest integer n, worked out in exact rational
// arithmetic: n mod 8 and the remainder as a sum hi + lo of two doubles.
struct Reduction {
  std::uint64_t x;
  int n_mod_8;
  std::uint64_t hi;
  std::uint64_t lo;
};

const Reduction kReductions[] = {
    // |x| < 3pi/4: n = +-1 (and pi/2 itself with the longer pi/2).
    {0x4000000000000000ULL, 1, 0x3fdb7812aeef4b9fULL, 0xbc5a62633145c06eULL},  // 2
    {0xc004000000000000ULL, 6, 0x3fe487ed5110b461ULL, 0x3c6a62633145c06eULL},  // -2.5
    {0x3ff921fb54442d18ULL, 1, 0xbc91a62633145c07ULL, 0x391f1976b7ed8fbcULL},  // pi/2
    {0xbff921fb54442d18ULL, 7, 0x3c91a62633145c07ULL, 0xb91f1976b7ed8fbcULL},  // -pi/2
    // Medium: up to 2^20 pi/2, one to three rounds of pi/2 in pieces.
    {0x400921fb54442d18ULL, 2, 0xbca1a62633145c07ULL, 0x392f1976b7ed8fbcULL},  // pi
    {0x4012d97c7f3321d2ULL, 3, 0xbcaa79394c9e8a0aULL, 0xb94456737b06ea1aULL},  // 3pi/2
    {0x4010000000000000ULL, 3, 0xbfe6cbe3f9990e92ULL, 0x3c861b1acd85d7d7ULL},  // 4
    {0x40f86a0000000000ULL, 6, 0xbfa24eaa40c55c7aULL, 0x3c108d8f02c973ceULL},  // 1e5
    {0x413921fb54442d18ULL, 0, 0xbdd1a62633145c07ULL, 0x3a5f1976b7ed8fbcULL},  // 2^20 pi/2
    // Large: through the digits of 2/pi.
    {0x413921fc00000000ULL, 0, 0x3fe5777a5cf72cedULL, 0xbc698a2e03707345ULL},  // 1647100
    {0x4147f7ec53a8d491ULL, 0, 0xbdeeacd7c60e9693ULL, 0xba8fd4d6d0ffed66ULL},  // 1e6 pi
    {0x430c6bf526340000ULL, 5, 0x3fe13eaef79f9ce8ULL, 0xbc8113d985bca810ULL},  // 1e15
    {0xc3fa055690d9db80ULL, 4, 0xbfdabf15adb2d89dULL, 0xbc536ce4b64c0c12ULL},  // -3e19
    {0x4480f0cf064dd592ULL, 3, 0x3fe19eab99633cd8ULL, 0xbc6269e0fc062c98ULL},  // 1e22
    {0x4ea448e37c020e55ULL, 5, 0xbfdbc0d6cfd11275ULL, 0x3c7b9861d46b6165ULL},  // 7e70
    {0xe974e718d7d7625aULL, 4, 0x3fe663bbd60baac1ULL, 0xbc7d97dbe0606253ULL},  // -1e200
    {0x7e37e43c8800759cULL, 7, 0xbfe39e51e3b9d3d4ULL, 0x3c6be718ff3ea04aULL},  // 1e300
    // The double closest to a multiple of pi/2: 61 bits cancel, so more
    // digits of 2/pi must be taken in.
    {0x7506ac5b262ca1ffULL, 5, 0x3c214ae72e6ba22fULL, 0xb8973eef1477d90eULL},
    {0x7fe0000000000000ULL, 6, 0xbfe3242cd2724cceULL, 0x3c402166f75542a7ULL},  // 2^1023
    {0x7fefffffffffffffULL, 2, 0xbf7453020ff06b39ULL, 0xbc1afad1027849e8ULL},  // the largest double
    // Random exponents.
    {0x5d9c4a1344c3538eULL, 3, 0x3fdb47124f54f6a6ULL, 0xbc773c5218ea00ffULL},
    {0xf6d00091d9d8cf1fULL, 2, 0xbfe603521f87b289ULL, 0xbc8a4ea3d5420cb1ULL},
    {0xe150b48cec5e3319ULL, 3, 0xbfdc29eeb8767cc2ULL, 0xbc768c768e7e1d01ULL},
    {0xd448c1d1ff827affULL, 1, 0x3fd571e0ad4e0e4fULL, 0x3c7bdeb7667594beULL},
    {0xf90c8bb670384031ULL, 6, 0xbf9b3986c8e3f80eULL, 0x3c378111bfdf0381ULL},
    {0x5a199a20b3101a34ULL, 0, 0x3fe149c3e1e30488ULL, 0x3c7d30823b43d9d4ULL},
    {0xe7d68302ecbe4c7dULL, 0, 0x3fe6d211b2cd571cULL, 0x3c7802f2cae19838ULL},
    {0xf555d56a6f035bc2ULL, 1, 0xbfd850ead7756b20ULL, 0xbc71cf0b22316391ULL},
    {0xcd333eb3ff2542a7ULL, 4, 0xbfd91b39c55e8064ULL, 0x3c5b171defdf6e0fULL},
    {0x72024488e2d62194ULL, 1, 0xbfd788d2be39ba65ULL, 0x3c71c838d53534b2ULL},
    {0xf60c5ce9a3181586ULL, 1, 0xbfc555a06a62a737ULL, 0xbc4f3ca231beffb0ULL},
    {0xe093eb18c4202725ULL, 7, 0x3f96df31f31921a2ULL, 0x3c3f3eb50f8f64efULL},
};

// The quadrant is right and y[0] + y[1] is the remainder to far more than a
// double's precision: a wrong digit of 2/pi or pi/2 anywhere would show.
TEST(ScalarReduction, RemainderAndQuadrantAgainstExactArithmetic) {
  for (const Reduction& r : kReductions) {
    const double x = from_bits(r.x);
    double y[2] = {};
    const int n = fdlibm_rem_pio2(x, y);
    EXPECT_EQ(n & 7, r.n_mod_8) << hex(x);
    const double hi = from_bits(r.hi), lo = from_bits(r.lo);
    const double error = (y[0] - hi) + (y[1] - lo);  // y[0] - hi is exact
    EXPECT_LE(std::fabs(error), std::ldexp(std::fabs(hi), -66)) << hex(x);
    EXPECT_LE(std::fabs(y[1]), std::ldexp(std::fabs(y[0]), -52)) << hex(x);
  }
}

TEST(ScalarReduction, MediumArgumentsReturnTheSignedQuotient) {
  double y[2] = {};
  EXPECT_EQ(fdlibm_rem_pio2(100000.0, y), 63662);
  EXPECT_EQ(fdlibm_rem_pio2(-100000.0, y), -63662);
  EXPECT_EQ(fdlibm_rem_pio2(-2.0, y), -1);
}

TEST(ScalarReduction, SmallArgumentsPassThroughAndNonFiniteGiveNan) {
  for (double x : {0.0, -0.0, 5e-324, 0.5, -0.7853981633974483}) {
    double y[2] = {1.0, 1.0};
    EXPECT_EQ(fdlibm_rem_pio2(x, y), 0);
    EXPECT_TRUE(same_bits(y[0], x));
    EXPECT_TRUE(same_bits(y[1], 0.0));
  }
  for (double x : {kInf, -kInf, std::nan("")}) {
    double y[2] = {};
    EXPECT_EQ(fdlibm_rem_pio2(x, y), 0);
    EXPECT_TRUE(same_bits(y[0], kQuietNanBits));
    EXPECT_TRUE(same_bits(y[1], kQuietNanBits));
  }
}

}  // namespace
