#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>

#include "folding/scalar/complex_arith.h"
#include "folding/scalar/complex_functions.h"
#include "folding/scalar/exp_log.h"
#include "folding/scalar/pow.h"
#include "scalar_test_support.h"

namespace {

using namespace qdm_scalar::detail;
using scalar_test::bits;
using scalar_test::hex;
using scalar_test::kInf;
using scalar_test::kQuietNanBits;
using scalar_test::same_bits;
using scalar_test::Sampler;
using Reference = std::complex<long double>;

constexpr double kPi = 3.141592653589793;
const double kNan = std::nan("");

struct Complex {
  double re;
  double im;
};

// An expected complex result, bit for bit.
struct Exact {
  std::uint64_t re;
  std::uint64_t im;
};
Exact exact(double re, double im) { return {bits(re), bits(im)}; }

::testing::AssertionResult same(Complex actual, Exact expected) {
  if (bits(actual.re) == expected.re && bits(actual.im) == expected.im) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << hex(actual.re) << ", " << hex(actual.im)
                                       << "), expected (" << hex(scalar_test::from_bits(expected.re)) << ", "
                                       << hex(scalar_test::from_bits(expected.im)) << ")";
}

// Both parts within a relative distance of the reference, measured against
// the reference's magnitude.
::testing::AssertionResult near(Complex actual, Reference expected, long double tolerance) {
  const long double scale = std::abs(expected);
  if (std::fabs(actual.re - expected.real()) <= tolerance * scale &&
      std::fabs(actual.im - expected.imag()) <= tolerance * scale)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << hex(actual.re) << ", " << hex(actual.im) << "), expected ("
         << static_cast<double>(expected.real()) << ", " << static_cast<double>(expected.imag()) << ")";
}

// The result parts of a function that returns them through references.
template <auto F, class... Args>
Complex result(Args... args) {
  Complex r{};
  F(args..., r.re, r.im);
  return r;
}
constexpr auto divide = result<locComplexRdivide<double>, double, double, double, double>;
constexpr auto sqrt_of = result<locComplexSqrt<double>, double, double>;
constexpr auto log_of = result<locComplexLog<double>, double, double>;
constexpr auto power = result<locComplexPower<double>, double, double, double, double>;
constexpr auto exp_of = result<complex_exp, double, double>;
constexpr auto times = result<complex_times, double, double, double, double>;
// The helper on the plain product, as its callers leave it.
Complex repaired(double a, double b, double c, double d) {
  Complex r{a * c - b * d, b * c + a * d};
  internalComplexTimesHelper(a, b, c, d, r.re, r.im);
  return r;
}

TEST(ScalarComplexDivide, EveryBranch) {
  const struct {
    double a, b, c, d;
    Exact expected;
  } cases[] = {
      {1, 0, 0, 2, exact(0.0, -0.5)},                                   // c == 0
      {1, 1, 1, 1, exact(1.0, 0.0)},                                    // |c| == |d|
      {2, 0, -1, 1, exact(-1.0, -1.0)},                                 // |c| == |d|, signs from c and d
      {6, 0, 3, 0, exact(2.0, 0.0)},                                    // d == 0, b == 0
      {6, 3, 3, 0, exact(2.0, 1.0)},                                    // d == 0
      {0, 1, 0, 0, exact(0.0, kInf)},                                   // d == 0, a == 0: re stays 0, not 0/0
      {1, 0, 0, 0, exact(kInf, 0.0)},                                   // d == 0, b == 0
      {0, 4, 0, 2, exact(2.0, 0.0)},                                    // c == 0, a == 0: im is +0, not -0/2
      {3, 0, 0, 2, exact(0.0, -1.5)},                                   // c == 0, b == 0
      {3, 4, 0, 2, exact(2.0, -1.5)},   {1, 2, 4, 2, exact(0.4, 0.3)},  // |c| > |d|
      {1, 2, 2, 4, exact(0.5, 0.0)},                                    // |c| < |d|
  };
  for (const auto& c : cases) EXPECT_TRUE(same(divide(c.a, c.b, c.c, c.d), c.expected));
  // A NaN in the divisor takes the last branch and gives NaNs.
  const Complex nan_divisor = divide(1, 1, kNan, 1);
  EXPECT_TRUE(std::isnan(nan_divisor.re) && std::isnan(nan_divisor.im));
}

TEST(ScalarComplexDivide, AgreesWithTheReferenceWhereWellConditioned) {
  Sampler sampler(11);
  for (int i = 0; i < 2000; ++i) {
    const double a = sampler.uniform(-10, 10), b = sampler.uniform(-10, 10);
    const double c = sampler.uniform(-10, 10), d = sampler.uniform(-10, 10);
    const Reference expected = Reference(a, b) / Reference(c, d);
    EXPECT_TRUE(near(divide(a, b, c, d), expected, 4e-16L));
  }
  // No overflow where the quotient is representable.
  EXPECT_TRUE(near(divide(1e300, 1e300, 1e300, 1e300), Reference(1, 0), 1e-16L));
  EXPECT_TRUE(near(divide(1e-300, 2e-300, 3e-300, 4e-300), Reference(11, 2) / 25.0L, 4e-16L));
}

TEST(ScalarComplexProduct, ZeroImaginaryPartsAndRepairedNans) {
  // Both imaginary parts zero: (ac, +0) even when ac is NaN.
  const Complex inf_times_zero = times(kInf, 0, 0, 0);
  EXPECT_TRUE(std::isnan(inf_times_zero.re));
  EXPECT_TRUE(same_bits(inf_times_zero.im, 0.0));
  EXPECT_TRUE(same(times(-2, 0, 3, -0.0), exact(-6.0, 0.0)));
  EXPECT_TRUE(same(times(1, 2, 3, 4), exact(-5.0, 10.0)));

  const struct {
    double a, b, c, d;
    Exact expected;
  } cases[] = {
      // 0 * Inf in the imaginary part: a zero with the sign of the scaled product.
      {kInf, 0, 1, 0, exact(kInf, 0.0)},
      {kInf, 0, -1, 0, exact(-kInf, 0.0)},  // Inf * 0 counts as +0 (the sign of 1 * 0), plus 0 * -1
      {kInf, 0, 0, 1, exact(0.0, kInf)},
      // Cancellation of scaled infinities without a zero part stays a zero.
      {kInf, kInf, 1, 1, exact(0.0, kInf)},
      {kInf, -kInf, 1, 1, exact(kInf, 0.0)},
      // The scaled part is non-zero: scaled back it is the true infinity.
      {1e300, kInf, 1e300, 1, exact(-kInf, kInf)},
  };
  for (const auto& c : cases) EXPECT_TRUE(same(repaired(c.a, c.b, c.c, c.d), c.expected));

  // A NaN part stays NaN.
  const Complex nan_factor = repaired(kNan, 0, 1, 1);
  EXPECT_TRUE(std::isnan(nan_factor.re) && std::isnan(nan_factor.im));
  // Parts that are not NaN are left alone.
  Complex untouched{5.0, kNan};
  internalComplexTimesHelper(kInf, 0.0, 1.0, 0.0, untouched.re, untouched.im);
  EXPECT_TRUE(same(untouched, exact(5.0, 0.0)));
}

TEST(ScalarComplexSqrt, SignsZerosAndSpecialValues) {
  const struct {
    double x, y;
    Exact expected;
  } cases[] = {
      {-4, 0.0, exact(0.0, 2.0)},
      {-4, -0.0, exact(-0.0, 2.0)},  // x >= 0 fails; im takes y's sign only for y < 0
      {4, 0.0, exact(2.0, 0.0)},
      {4, -0.0, exact(2.0, 0.0)},
      {-0.0, 0.0, exact(0.0, 0.0)},
      {0, 2, exact(1.0, 1.0)},
      {0, -2, exact(1.0, -1.0)},
      {3, 4, exact(2.0, 1.0)},
      {-3, 4, exact(1.0, 2.0)},
      {-3, -4, exact(1.0, -2.0)},
      {kInf, 1, exact(kInf, 0.0)},
      {-kInf, 1, exact(0.0, kInf)},
      {-kInf, -1, exact(0.0, -kInf)},
      {1, kInf, exact(kInf, kInf)},
      {-1, -kInf, exact(kInf, -kInf)},
      {kNan, 1, {kQuietNanBits, kQuietNanBits}},
      {1, kNan, {kQuietNanBits, kQuietNanBits}},
      {kNan, 0, {kQuietNanBits, bits(0.0)}},
  };
  for (const auto& c : cases) EXPECT_TRUE(same(sqrt_of(c.x, c.y), c.expected)) << c.x << ", " << c.y;
}

TEST(ScalarComplexSqrt, ExtremeMagnitudesAreScaled) {
  EXPECT_EQ(bits(internalOnly::RealPartOfComplexSqrtExtreme<double>::high()), 0x7c9fffffffffffffULL);
  const struct {
    double x, y;
  } cases[] = {{1e308, 1e308}, {-1.7e308, 1e308}, {1e-310, 1e-310}, {-1e-310, 3e-320}, {5e-324, -5e-324}};
  for (const auto& c : cases)
    EXPECT_TRUE(near(sqrt_of(c.x, c.y), std::sqrt(Reference(c.x, c.y)), 1e-15L)) << c.x << ", " << c.y;
}

TEST(ScalarComplexSqrt, AgreesWithTheReferenceWhereWellConditioned) {
  Sampler sampler(12);
  for (int i = 0; i < 2000; ++i) {
    const double x = sampler.uniform(-100, 100), y = sampler.uniform(-100, 100);
    EXPECT_TRUE(near(sqrt_of(x, y), std::sqrt(Reference(x, y)), 4e-16L));
  }
}

TEST(ScalarComplexLog, BranchCutZerosAndLargeMagnitudes) {
  const struct {
    double x, y;
    Exact expected;
  } cases[] = {
      {-1, -0.0, exact(0.0, -kPi)},
      {-1, 0.0, exact(0.0, kPi)},
      {1, 0.0, exact(0.0, 0.0)},
      {1, -0.0, exact(0.0, 0.0)},
      {0, 0.0, exact(-kInf, 0.0)},
      {-0.0, 0.0, exact(-kInf, 0.0)},  // -0 is not negative
      {-2, 0.0, exact(qdmFdlibm_log(2.0), kPi)},
      {0, 1, exact(0.0, kPi / 2)},
      {kInf, 1, exact(kInf, 0.0)},
      {kNan, 0, {bits(std::fabs(kNan)), bits(0.0)}},
  };
  for (const auto& c : cases) EXPECT_TRUE(same(log_of(c.x, c.y), c.expected)) << c.x << ", " << c.y;
  // |x + yi| overflows but its logarithm does not.
  EXPECT_TRUE(near(log_of(1e308, 1e308), std::log(Reference(1e308, 1e308)), 4e-16L));
  EXPECT_TRUE(near(log_of(-1.7e308, -1.7e308), std::log(Reference(-1.7e308, -1.7e308)), 4e-16L));
}

TEST(ScalarComplexLog, AgreesWithTheReferenceWhereWellConditioned) {
  Sampler sampler(13);
  for (int i = 0; i < 2000; ++i) {
    const double x = sampler.uniform(-100, 100), y = sampler.uniform(-100, 100);
    const Reference expected = std::log(Reference(x, y));
    // Away from |z| = 1, where the real part loses digits to cancellation.
    if (std::fabs(expected.real()) < 0.1L) continue;
    EXPECT_TRUE(near(log_of(x, y), expected, 4e-16L));
  }
}

TEST(ScalarComplexExp, OverflowGuardInfinitiesAndNans) {
  EXPECT_TRUE(same(exp_of(1, 0), exact(qdmFdlibm_exp(1.0), 0.0)));
  EXPECT_TRUE(same(exp_of(-kInf, 0), exact(0.0, 0.0)));
  EXPECT_TRUE(same(exp_of(-kInf, 1), exact(0.0, 0.0)));
  EXPECT_TRUE(same(exp_of(-kInf, kNan), {kQuietNanBits, kQuietNanBits}));
  EXPECT_TRUE(same(exp_of(kNan, 0), {kQuietNanBits, bits(0.0)}));
  EXPECT_TRUE(same(exp_of(0, kInf), {kQuietNanBits, kQuietNanBits}));
  EXPECT_TRUE(near(exp_of(0, kPi), Reference(-1, 0), 4e-16L));
  // e^710 overflows, e^710 cos(pi/4) and e^710 sin(pi/4) do not.
  const Complex big = exp_of(710, kPi / 4);
  EXPECT_TRUE(std::isfinite(big.re) && std::isfinite(big.im));
  EXPECT_TRUE(near(big, std::exp(Reference(710, kPi / 4)), 1e-15L));
}

TEST(ScalarComplexPower, RealRoadsAndSpecialCases) {
  const struct {
    double a, b, c, d;
    Exact expected;
  } cases[] = {
      {-8, 0, 2, 0, exact(64.0, 0.0)},  // the real pow
      {-8, 0, 3, 0, exact(-512.0, 0.0)},
      {0, 0, 0, 0, exact(1.0, 0.0)},
      {0, 0, 1, kInf, {kQuietNanBits, kQuietNanBits}},  // a zero base to an infinite imaginary power
      {2, 0, 0.5, 0, exact(std::sqrt(2.0), 0.0)},
      {-kInf, 0, 0.5, 0, exact(qdmFdlibm_pow(-kInf, 0.5), 0.0)},  // not finite: the real pow
      {-2, 0, kInf, 0, exact(kInf, 0.0)},
      // Finite real exponents by repeated squaring.
      {1, 1, 2, 0, exact(0.0, 2.0)},
      {0, 1, 3, 0, exact(-0.0, -1.0)},
      {0, 2, -1, 0, exact(0.0, -0.5)},  // the reciprocal
      {1, 1, 0, 0, exact(1.0, 0.0)},
      {kNan, 1, 0, 0, {kQuietNanBits, kQuietNanBits}},
      // A fraction of one half is a square root.
      {-4, 0, 0.5, 0, exact(0.0, 2.0)},
      {-4, 0, -0.5, 0, exact(0.0, -0.5)},
      {-4, 0, 1.5, 0, exact(-0.0, -8.0)},
      // The general road.
      {0, 1, 0, 1, exact(qdmFdlibm_exp(-kPi / 2), 0.0)},  // i^i
      {0, 0, 2, 1, exact(0.0, 0.0)},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(same(power(c.a, c.b, c.c, c.d), c.expected))
        << c.a << ", " << c.b << ", " << c.c << ", " << c.d;

  // A negative base to a non-integral power takes the complex road.
  const Complex cube_root = power(-8, 0, 1.0 / 3.0, 0);
  EXPECT_TRUE(near(cube_root, Reference(1, std::sqrt(3.0L)), 1e-15L));
  EXPECT_TRUE(near(power(2, 0, 0, 1), Reference(std::cos(std::log(2.0L)), std::sin(std::log(2.0L))), 1e-15L));
}

TEST(ScalarComplexPower, AgreesWithTheReferenceWhereWellConditioned) {
  Sampler sampler(14);
  for (int i = 0; i < 2000; ++i) {
    const double a = sampler.uniform(-2, 2), b = sampler.uniform(-2, 2);
    if (std::hypot(a, b) < 0.25) continue;
    const double c = sampler.uniform(-3, 3), d = sampler.uniform(-3, 3);
    EXPECT_TRUE(near(power(a, b, c, d), std::pow(Reference(a, b), Reference(c, d)), 1e-14L));
    // Real exponents, integral ones included, by the squaring road.
    const double n = std::round(sampler.uniform(-20, 20));
    EXPECT_TRUE(near(power(a, b, n, 0), std::pow(Reference(a, b), static_cast<long double>(n)), 1e-14L));
    EXPECT_TRUE(near(power(a, b, c, 0), std::pow(Reference(a, b), Reference(c, 0)), 1e-14L));
  }
}

}  // namespace
