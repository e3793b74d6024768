/*
 * Checks the exp, log, atan, atan2, hypot, fmod and sine/cosine kernels bit for bit against tables
 * of expected bit patterns. Rows for the kernels that return one value go through expect_unary or
 * expect_binary, which call the kernel and hand the result to same_bits. The sine/cosine kernel
 * writes two results through references, so its tests carry their own row types and loops. Since
 * bits are compared and not values, the sign of a zero and the sign and payload of a NaN are part
 * of each expectation. The tests share only the constant NaNs and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "folding/scalar/atan.h"
#include "folding/scalar/exp_log.h"
#include "folding/scalar/fmod.h"
#include "folding/scalar/hypot.h"
#include "folding/scalar/trig.h"
#include "scalar_test_support.h"

namespace {

using namespace qdm_scalar::detail;
using scalar_test::from_bits;
using scalar_test::hex;
using scalar_test::kInf;
using scalar_test::kPositiveNanBits;
using scalar_test::kQuietNanBits;
using scalar_test::same_bits;

// The expectation is kept as bits, not as a double, so a row can state -0.0 or one particular NaN
// exactly. It also selects the same_bits overload that takes an integer pattern.
struct UnaryCase {
  double x;
  std::uint64_t expected;
};
// The fields x and y are the first and second argument in call order, whatever the kernel calls
// them. In the atan2 table x therefore holds the ordinate: the row {1.0, 0.0} is atan2(1, 0) =
// pi/2.
struct BinaryCase {
  double x;
  double y;
  std::uint64_t expected;
};

// Taking the table by reference to an array lets N be deduced, so a row can be added without
// touching a count. A failed EXPECT does not return, so one run reports every wrong row.
template <class F, std::size_t N>
void expect_unary(F f, const UnaryCase (&cases)[N]) {
  for (const UnaryCase& c : cases) EXPECT_TRUE(same_bits(f(c.x), c.expected)) << "argument " << hex(c.x);
}
template <class F, std::size_t N>
void expect_binary(F f, const BinaryCase (&cases)[N]) {
  // The arguments are printed with their bit patterns because the decimal value alone would not
  // tell one NaN row from another.
  for (const BinaryCase& c : cases)
    EXPECT_TRUE(same_bits(f(c.x, c.y), c.expected)) << "arguments " << hex(c.x) << ", " << hex(c.y);
}

// Positive sign and no payload, so it differs from kQuietNanBits, whose sign bit is set. A kernel
// that returns this operand unchanged can be told from one that makes the quiet NaN.
const double kNan = from_bits(kPositiveNanBits);
// The low bits 0x123 mark this NaN: finding them in a result shows that the operand was propagated
// and not replaced.
const double kPayloadNan = from_bits(0x7ff8000000000123ULL);
// Sign and payload are both set, which separates kernels that keep the sign (log gives
// 0xfff8000000000456) from those that take the absolute value first (hypot gives
// 0x7ff8000000000456).
const double kNegativePayloadNan = from_bits(0xfff8000000000456ULL);
// The top significand bit is clear, which makes this NaN signaling. Arithmetic on it sets that bit
// and keeps the rest, so 0x7ff0000000000001 turns into 0x7ff8000000000001.
const double kSignalingNan = from_bits(0x7ff0000000000001ULL);

// Rows sit on both sides of each change of method. For the tiny argument 2^-30 the result 1 +
// 2^-30 is exact: 2^-30 is 2^22 units of the last place of 1, hence the 0x400000 at the end of the
// pattern.
TEST(ScalarExp, SpecialValuesAndRanges) {
  const UnaryCase cases[] = {
      {0.0, 0x3ff0000000000000ULL},
      {-0.0, 0x3ff0000000000000ULL},
      {kInf, 0x7ff0000000000000ULL},
      {-kInf, 0x0000000000000000ULL},
      {709.782712893384, 0x7fefffffffffff2aULL},  // just below the overflow threshold
      {709.79, 0x7ff0000000000000ULL},
      {-745.1332191019411, 0x0000000000000001ULL},  // the smallest subnormal
      {-746.0, 0x0000000000000000ULL},
      {-708.5, 0x000e6cf6d08897acULL},  // subnormal results scale through 2^-1000
      {-709.0, 0x0008bfe55de02338ULL},
      {-744.0, 0x0000000000000002ULL},
      {1.0, 0x4005bf0a8b14576aULL},
      {-1.0, 0x3fd78b56362cef38ULL},
      {0.5, 0x3ffa61298e1e069cULL},
      {9.313225746154785e-10, 0x3ff0000000400000ULL},  // |x| < 2^-28 gives 1 + x
      {0.34657359027997264, 0x3ff6a09e667f3bccULL},    // around ln2 / 2: k = 0 or 1
      {0.3465735902799727, 0x3ff6a09e667f3bcdULL},
      {1.0397207708399179, 0x4006a09e667f3bccULL},  // around 3 ln2 / 2
  };
  expect_unary(qdmFdlibm_exp, cases);
}

// Unlike log, exp drops the sign and payload of its operand, so four different NaNs must all end
// in one pattern.
TEST(ScalarExp, EveryNanGivesTheQuietNan) {
  for (double nan : {kNan, kPayloadNan, kNegativePayloadNan, kSignalingNan})
    EXPECT_TRUE(same_bits(qdmFdlibm_exp(nan), kQuietNanBits)) << hex(nan);
}

// Near 1 the result is checked against the series f - f*f/2. For 1 + 2^-30 that is 2^-30 - 2^-61,
// exactly the pattern 0x3e0fffffffc00000. Both zeros give minus infinity, so the sign of a zero
// must not lead to the NaN for negative arguments.
TEST(ScalarLog, SpecialValuesAndRanges) {
  const UnaryCase cases[] = {
      {0.0, 0xfff0000000000000ULL},
      {-0.0, 0xfff0000000000000ULL},
      {kInf, 0x7ff0000000000000ULL},
      {1.0, 0x0000000000000000ULL},
      {2.0, 0x3fe62e42fefa39efULL},
      {0.5, 0xbfe62e42fefa39efULL},
      {5e-324, 0xc0874385446d71c3ULL},  // subnormal: scaled by 2^54 first
      {2.2250738585072014e-308, 0xc086232bdd7abcd2ULL},
      {1.7976931348623157e+308, 0x40862e42fefa39efULL},
      {2.718281828459045, 0x3ff0000000000000ULL},
      {1.0000000009313226, 0x3e0fffffffc00000ULL},  // |f| < 2^-20
      {0.9999999990686774, 0xbe10000000200000ULL},
      {1e+300, 0x4085963447f87fb5ULL},
      {1.4142135623730951, 0x3fd62e42fefa39f0ULL},  // both sides of sqrt(2)
      {0.7071067811865476, 0xbfd62e42fefa39eeULL},
  };
  expect_unary(qdmFdlibm_log, cases);
}

TEST(ScalarLog, NegativeArgumentsGiveTheQuietNanAndNansPropagate) {
  const UnaryCase cases[] = {
      {-1.0, kQuietNanBits},
      {-kInf, kQuietNanBits},
      {-5e-324, kQuietNanBits},
      {kPayloadNan, 0x7ff8000000000123ULL},
      {kNegativePayloadNan, 0xfff8000000000456ULL},
      {kSignalingNan, 0x7ff8000000000001ULL},  // quietened
  };
  expect_unary(qdmFdlibm_log, cases);
}

// The bounds 7/16, 11/16, 19/16 and 39/16 are exact doubles, so those rows fix which side of a
// bound the equality belongs to. At 1e10 the result is still 1e-10 below pi/2, whereas at 2^66 it
// has become pi/2 itself.
TEST(ScalarAtan, SpecialValuesAndReductionIntervals) {
  const UnaryCase cases[] = {
      {0.0, 0x0000000000000000ULL},         {-0.0, 0x8000000000000000ULL},
      {kInf, 0x3ff921fb54442d18ULL},        {-kInf, 0xbff921fb54442d18ULL},
      {1e-30, 0x39b4484bfeebc2a0ULL},       {7.378697629483821e+19, 0x3ff921fb54442d18ULL},  // 2^66
      {0.4375, 0x3fda64eec3cc23fdULL},  // the interval bounds
      {0.5, 0x3fddac670561bb4fULL},         {0.6875, 0x3fe345f01cce37bbULL},
      {1.0, 0x3fe921fb54442d18ULL},         {-1.0, 0xbfe921fb54442d18ULL},
      {1.1875, 0x3febde70ed439fe7ULL},      {2.4375, 0x3ff2e75728833a54ULL},
      {-3.0, 0xbff3fc176b7a8560ULL},        {10000000000.0, 0x3ff921fb543d4de0ULL},
      {kPayloadNan, 0x7ff8000000000123ULL},
  };
  expect_unary(qdmFdlibm_atan, cases);
}

// The signs of zeros choose the result: (0, -0) is pi and (-0, -0) is -pi. When the quotient
// underflows, the sign of the second argument decides between zero, as for (1e-300, 1e300), and
// plus or minus pi.
TEST(ScalarAtan2, QuadrantsZerosAndInfinities) {
  const BinaryCase cases[] = {
      // (y, x)
      {0.0, 0.0, 0x0000000000000000ULL},         {-0.0, 0.0, 0x8000000000000000ULL},
      {0.0, -0.0, 0x400921fb54442d18ULL},        {-0.0, -0.0, 0xc00921fb54442d18ULL},
      {0.0, -1.0, 0x400921fb54442d18ULL},        {-0.0, -1.0, 0xc00921fb54442d18ULL},
      {1.0, 0.0, 0x3ff921fb54442d18ULL},         {-1.0, -0.0, 0xbff921fb54442d18ULL},
      {kInf, kInf, 0x3fe921fb54442d18ULL},       {-kInf, kInf, 0xbfe921fb54442d18ULL},
      {kInf, -kInf, 0x4002d97c7f3321d2ULL},      {-kInf, -kInf, 0xc002d97c7f3321d2ULL},
      {1.0, kInf, 0x0000000000000000ULL},        {-1.0, kInf, 0x8000000000000000ULL},
      {1.0, -kInf, 0x400921fb54442d18ULL},       {-1.0, -kInf, 0xc00921fb54442d18ULL},
      {kInf, 1.0, 0x3ff921fb54442d18ULL},        {-kInf, -5.0, 0xbff921fb54442d18ULL},
      {0.5, 1.0, 0x3fddac670561bb4fULL},        // x = 1 is atan(y)
      {1e+300, 1e-300, 0x3ff921fb54442d18ULL},  // |y/x| > 2^60
      {1e-300, -1e+300, 0x400921fb54442d18ULL},  {-1e-300, -1e+300, 0xc00921fb54442d18ULL},
      {1e-300, 1e+300, 0x0000000000000000ULL},   {1.0, -1.0, 0x4002d97c7f3321d2ULL},
      {-1.0, -1.0, 0xc002d97c7f3321d2ULL},       {3.0, -4.0, 0x4003fc176b7a8560ULL},
      {kPayloadNan, 1.0, 0x7ff8000000000123ULL}, {1.0, kPayloadNan, 0x7ff8000000000123ULL},
  };
  expect_binary(qdmFdlibm_atan2, cases);
}

// Squaring 1e308 would overflow although the result, about 1.41e308, is finite, so those rows fail
// without scaling. At the other end 1e-320 and 3e-320 are 2024 and 6072 units of the smallest
// subnormal, and the root of the sum of squares rounds to 6400 units, 0x1900.
TEST(ScalarHypot, ScalingInfinitiesAndNans) {
  const BinaryCase cases[] = {
      {3.0, 4.0, 0x4014000000000000ULL},
      {-3.0, -4.0, 0x4014000000000000ULL},
      {0.0, -3.0, 0x4008000000000000ULL},
      {-5.0, -0.0, 0x4014000000000000ULL},  // y == 0 gives |x|
      {kNegativePayloadNan, 0.0, 0x7ff8000000000456ULL},
      {1.0, 1e-20, 0x3ff0000000000000ULL},  // the smaller is below an ulp
      {1e+308, 1e+308, 0x7fe92c80954c51f5ULL},
      {1.7976931348623157e+308, 1.7976931348623157e+308, 0x7ff0000000000000ULL},
      {1e+300, 1e+290, 0x7e37e43c8800759cULL},
      {1e-300, 2e-300, 0x01b7f5ac55394353ULL},
      {1e-310, 1e-310, 0x00001a088b6bf34fULL},  // subnormal operands
      {1e-320, 3e-320, 0x0000000000001900ULL},
      {kInf, 5.0, 0x7ff0000000000000ULL},
      {kNan, -kInf, 0x7ff0000000000000ULL},  // an infinity wins over a NaN
      {-kInf, kPayloadNan, 0x7ff0000000000000ULL},
      {kNegativePayloadNan, 1.0, 0x7ff8000000000456ULL},  // |NaN| + 1
  };
  expect_binary(qdmFdlibm_hypot, cases);
}

// A remainder is exact, so there is no rounding to allow for. In the subnormal row the operands
// are 7 and 2 units of the smallest subnormal and leave 1. The sign comes from x alone: -5.5 by 2
// is -1.5, and 5.5 by -2 is 1.5. A NaN operand takes precedence over a zero divisor.
TEST(ScalarFmod, ExactRemaindersAndInvalidOperands) {
  const BinaryCase cases[] = {
      {5.5, 2.0, 0x3ff8000000000000ULL},
      {-5.5, 2.0, 0xbff8000000000000ULL},
      {5.5, -2.0, 0x3ff8000000000000ULL},
      {2.0, kInf, 0x4000000000000000ULL},
      {-0.0, 1.0, 0x8000000000000000ULL},
      {6.0, 3.0, 0x0000000000000000ULL},  // zero results keep the sign of x
      {-6.0, 3.0, 0x8000000000000000ULL},
      {-3.0, 3.0, 0x8000000000000000ULL},
      {3.5e-323, 1e-323, 0x0000000000000001ULL},  // subnormal throughout
      {0.1, 1e-320, 0x00000000000007a0ULL},
      {1e+308, 1e-308, 0x00028401cf53d610ULL},
      {1e+300, 3.0, 0x0000000000000000ULL},
      {1.0, 0.0, kQuietNanBits},
      {1.0, -0.0, kQuietNanBits},
      {kInf, 2.0, kQuietNanBits},
      {-kInf, kInf, kQuietNanBits},
      {kPayloadNan, 0.0, 0x7ff8000000000123ULL},  // a NaN operand propagates
      {2.0, kPayloadNan, 0x7ff8000000000123ULL},
  };
  expect_binary(qdmFdlibm_fmod, cases);
}

// Sine and cosine of arguments on every road of the reduction, huge ones
// through the digits of 2/pi; the expected values are those of the published
// algorithm.
TEST(ScalarSinCos, ArgumentsOnEveryReductionRoad) {
  // Arguments are given as bits here because for huge values one unit in the last place changes
  // the angle completely.
  struct Case {
    std::uint64_t x, sin, cos;
  };
  // Rows near multiples of pi expose the reduction error. The double nearest pi falls short by
  // about 1.2e-16, which is its sine. Scaled by 2^19 the shortfall grows by the same factor, so
  // the significand stays the same and only exponent and sign change.
  const Case cases[] = {
      {0x3fe921fb54442d18ULL, 0x3fe6a09e667f3bccULL, 0x3fe6a09e667f3bcdULL},  // pi/4: no reduction
      {0x3fe921fb54442d19ULL, 0x3fe6a09e667f3bcdULL, 0x3fe6a09e667f3bccULL},  // just above
      {0x3ff921fb54442d18ULL, 0x3ff0000000000000ULL, 0x3c91a62633145c07ULL},  // pi/2: n = 1
      {0x4002d97c7f3321d2ULL, 0x3fe6a09e667f3bcdULL, 0xbfe6a09e667f3bccULL},  // 3pi/4
      {0x400921fb54442d18ULL, 0x3ca1a62633145c07ULL, 0xbff0000000000000ULL},  // pi
      {0x4010000000000000ULL, 0xbfe837b9dddc1eaeULL, 0xbfe4eaa606db24c1ULL},  // 4
      {0x4012d97c7f3321d2ULL, 0xbff0000000000000ULL, 0xbcaa79394c9e8a0aULL},  // 3pi/2
      {0x401921fb54442d18ULL, 0xbcb1a62633145c07ULL, 0x3ff0000000000000ULL},  // 2pi
      {0x40f86a0000000000ULL, 0x3fa24daa9c527e96ULL, 0xbfeffac3841b3da7ULL},  // 1e5
      {0x412921fb54395810ULL, 0xbf15aa108cc746f8ULL, 0x3feffffffe2aa84fULL},
      {0x412921fb54442d18ULL, 0xbdc1a62633145c07ULL, 0x3ff0000000000000ULL},  // 2^19 pi/2
      {0x413921fb54442d18ULL, 0xbdd1a62633145c07ULL, 0x3ff0000000000000ULL},  // 2^20 pi/2: last medium
      {0x413921fc00000000ULL, 0x3fe3e479a61836ebULL, 0x3fe910d18d26c0d4ULL},  // first large
      {0x4147f7ec53a8d491ULL, 0xbdeeacd7c60e9693ULL, 0x3ff0000000000000ULL},  // 1e6 pi
      {0x430c6bf526340000ULL, 0x3feb76f88136cebaULL, 0xbfe06c154609d33eULL},  // 1e15
      {0xc3fa055690d9db80ULL, 0xbfd9f98265ed45c5ULL, 0x3fed3efae4a82544ULL},  // -3e19
      {0x43b0000000000000ULL, 0xbfea94adab06665cULL, 0xbfe1d146047d6947ULL},  // 2^60
      {0x4480f0cf064dd592ULL, 0xbfeb453ab76bf397ULL, 0x3fe0be2cef01c8f4ULL},  // 1e22
      {0x4ea448e37c020e55ULL, 0x3fed09c01abdc2dbULL, 0x3fdae43f94877ed0ULL},  // 7e70
      {0xe974e718d7d7625aULL, 0x3fe49b644938c64cULL, 0x3fe87b4df51f679eULL},  // -1e200
      {0x7506ac5b262ca1ffULL, 0x3ff0000000000000ULL, 0xbc214ae72e6ba22fULL},  // closest to a multiple
      {0x7e37e43c8800759cULL, 0xbfea2c16b010e385ULL, 0xbfe2699022adc4c1ULL},  // 1e300
      {0x7fe0000000000000ULL, 0x3fe205248cbdb760ULL, 0xbfea719f26c232beULL},  // 2^1023
      {0x7fefffffffffffffULL, 0x3f7452fc98b34e97ULL, 0xbfefffe62ecfab75ULL},  // the largest double
  };
  for (const Case& c : cases) {
    double s = 0.0, k = 0.0;
    qdmFdlibm_sincos(from_bits(c.x), s, k);
    EXPECT_TRUE(same_bits(s, c.sin)) << "sin " << hex(from_bits(c.x));
    EXPECT_TRUE(same_bits(k, c.cos)) << "cos " << hex(from_bits(c.x));
    // An odd sine and an even cosine.
    qdmFdlibm_sincos(-from_bits(c.x), s, k);
    // Negation flips nothing but the sign bit, so undoing it on the sine still allows an exact
    // comparison.
    EXPECT_TRUE(same_bits(-s, c.sin)) << "sin " << hex(-from_bits(c.x));
    EXPECT_TRUE(same_bits(k, c.cos)) << "cos " << hex(-from_bits(c.x));
  }
}

// These rows cannot join the table above: its second pass negates the sine, which would turn the
// expected quiet NaN into one of the other sign. Tiny arguments must come back unchanged as their
// own sine, and -0.0 must keep its sign.
TEST(ScalarSinCos, ZerosTinyArgumentsInfinitiesAndNans) {
  struct Case {
    double x;
    std::uint64_t sin, cos;
  };
  const Case cases[] = {
      {0.0, 0x0000000000000000ULL, 0x3ff0000000000000ULL},
      {-0.0, 0x8000000000000000ULL, 0x3ff0000000000000ULL},
      {1e-30, scalar_test::bits(1e-30), 0x3ff0000000000000ULL},
      {-5e-324, 0x8000000000000001ULL, 0x3ff0000000000000ULL},
      {kInf, kQuietNanBits, kQuietNanBits},
      {-kInf, kQuietNanBits, kQuietNanBits},
      {kNan, kQuietNanBits, kQuietNanBits},
      {kPayloadNan, kQuietNanBits, kQuietNanBits},
      {kSignalingNan, kQuietNanBits, kQuietNanBits},
  };
  for (const Case& c : cases) {
    // Both start at zero for each row. No row expects a zero cosine, so a cosine that was never
    // written fails.
    double s = 0.0, k = 0.0;
    qdmFdlibm_sincos(c.x, s, k);
    EXPECT_TRUE(same_bits(s, c.sin)) << "sin " << hex(c.x);
    EXPECT_TRUE(same_bits(k, c.cos)) << "cos " << hex(c.x);
  }
}

}  // namespace
