// Random arguments from fixed seeds against the system's math library: the
// published algorithms are accurate to within one ulp, so every result must
// be within one ulp of the library's (fmod is exact, so equal).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "folding/scalar/atan.h"
#include "folding/scalar/exp_log.h"
#include "folding/scalar/fmod.h"
#include "folding/scalar/hypot.h"
#include "folding/scalar/pow.h"
#include "folding/scalar/trig.h"
#include "scalar_test_support.h"

namespace {

using namespace qdm_scalar::detail;
using scalar_test::hex;
using scalar_test::Sampler;
using scalar_test::ulp_distance;

// Arguments drawn per sweep, unless the sweep stops early on failures.
constexpr int kSamples = 20000;

// One argument pair for functions of either arity. One-argument sweeps set y to 0 and ignore it;
// for atan2, x holds the first parameter, the ordinate, and for pow it holds the base.
struct Arguments {
  double x;
  double y;
};

// One row of the table: draw makes the arguments, then ours and reference are both evaluated on
// that same pair and compared.
struct Sweep {
  const char* what;  // the function and the range of its arguments
  std::function<Arguments(Sampler&)> draw;
  std::function<double(Arguments)> ours;
  std::function<double(Arguments)> reference;
  // Largest accepted distance, inclusive: 1 for the rounded functions, 0 for fmod, whose result is
  // exact.
  std::uint64_t max_ulps;
};

// The function under test returns both values through references; this and cosine each keep one,
// so that sweeps can compare them separately.
double sine(double x) {
  double s = 0.0, c = 0.0;
  qdmFdlibm_sincos(x, s, c);
  return s;
}
double cosine(double x) {
  double s = 0.0, c = 0.0;
  qdmFdlibm_sincos(x, s, c);
  return c;
}

const Sweep kSweeps[] = {
    {"sin on [-10, 10]",
     [](Sampler& s) {
       return Arguments{s.uniform(-10, 10), 0};
     },
     [](Arguments a) { return sine(a.x); }, [](Arguments a) { return std::sin(a.x); }, 1},
    {"cos on [-10, 10]",
     [](Sampler& s) {
       return Arguments{s.uniform(-10, 10), 0};
     },
     [](Arguments a) { return cosine(a.x); }, [](Arguments a) { return std::cos(a.x); }, 1},
    {"sin of +-[2^-30, 2^997), uniform in the binades",
     [](Sampler& s) {
       // The bounds are biased exponents: 993 - 1023 = -30 and 2019 - 1023 = 996, whose binade
       // ends just below 2^997. Large arguments exercise the reduction modulo pi/2, which a
       // uniform draw on a short interval would not.
       return Arguments{s.binade(993, 2019, true), 0};
     },
     [](Arguments a) { return sine(a.x); }, [](Arguments a) { return std::sin(a.x); }, 1},
    {"cos of +-[2^-30, 2^997), uniform in the binades",
     [](Sampler& s) {
       return Arguments{s.binade(993, 2019, true), 0};
     },
     [](Arguments a) { return cosine(a.x); }, [](Arguments a) { return std::cos(a.x); }, 1},
    {"exp on [-745, 709.78]",
     [](Sampler& s) {
       // The range stays just inside the limits of exp: results near e^-745 are subnormal, and
       // e^709.78 is still finite.
       return Arguments{s.uniform(-745, 709.78), 0};
     },
     [](Arguments a) { return qdmFdlibm_exp(a.x); }, [](Arguments a) { return std::exp(a.x); }, 1},
    {"exp of +-[2^-996, 1), uniform in the binades",
     [](Sampler& s) {
       return Arguments{s.binade(27, 1022, true), 0};
     },
     [](Arguments a) { return qdmFdlibm_exp(a.x); }, [](Arguments a) { return std::exp(a.x); }, 1},
    {"log of any positive finite double",
     [](Sampler& s) {
       // The absolute value keeps the argument out of the negative range, where the logarithm is
       // NaN.
       return Arguments{std::fabs(s.any_finite()), 0};
     },
     [](Arguments a) { return qdmFdlibm_log(a.x); }, [](Arguments a) { return std::log(a.x); }, 1},
    {"log on [0.5, 2]",
     [](Sampler& s) {
       // Around 1 the logarithm approaches zero, so one ulp is a very small absolute error and
       // cancellation would show.
       return Arguments{s.uniform(0.5, 2), 0};
     },
     [](Arguments a) { return qdmFdlibm_log(a.x); }, [](Arguments a) { return std::log(a.x); }, 1},
    {"atan of any finite double",
     [](Sampler& s) {
       return Arguments{s.any_finite(), 0};
     },
     [](Arguments a) { return qdmFdlibm_atan(a.x); }, [](Arguments a) { return std::atan(a.x); }, 1},
    {"atan on [-4, 4]",
     [](Sampler& s) {
       return Arguments{s.uniform(-4, 4), 0};
     },
     [](Arguments a) { return qdmFdlibm_atan(a.x); }, [](Arguments a) { return std::atan(a.x); }, 1},
    {"atan2 of any finite doubles",
     [](Sampler& s) {
       // Braced initialisers are evaluated left to right, so two draws in one expression keep a
       // fixed order here, unlike in a function call's arguments.
       return Arguments{s.any_finite(), s.any_finite()};
     },
     [](Arguments a) { return qdmFdlibm_atan2(a.x, a.y); }, [](Arguments a) { return std::atan2(a.x, a.y); },
     1},
    {"atan2 on [-10, 10]^2",
     [](Sampler& s) {
       return Arguments{s.uniform(-10, 10), s.uniform(-10, 10)};
     },
     [](Arguments a) { return qdmFdlibm_atan2(a.x, a.y); }, [](Arguments a) { return std::atan2(a.x, a.y); },
     1},
    {"hypot of any finite doubles",
     [](Sampler& s) {
       // Covers magnitudes from 2^512 up, whose squares overflow although the hypotenuse may be
       // representable.
       return Arguments{s.any_finite(), s.any_finite()};
     },
     [](Arguments a) { return qdmFdlibm_hypot(a.x, a.y); }, [](Arguments a) { return std::hypot(a.x, a.y); },
     1},
    {"hypot of [0, 2^-996)^2, uniform in the binades",
     [](Sampler& s) {
       // Exponents up to 26 keep both arguments below 2^-996. Their squares are below 2^-1992 and
       // would underflow to zero, as the smallest subnormal is 2^-1074.
       return Arguments{s.binade(0, 26), s.binade(0, 26)};
     },
     [](Arguments a) { return qdmFdlibm_hypot(a.x, a.y); }, [](Arguments a) { return std::hypot(a.x, a.y); },
     1},
    {"pow on (0, 10] x [-50, 50]",
     [](Sampler& s) {
       return Arguments{s.uniform(1e-9, 10), s.uniform(-50, 50)};
     },
     [](Arguments a) { return qdmFdlibm_pow(a.x, a.y); }, [](Arguments a) { return std::pow(a.x, a.y); }, 1},
    {"pow of [-10, 0) to integers in [-300, 300]",
     [](Sampler& s) {
       // The base is negated and the exponent rounded to an integer, so the result is real and its
       // sign follows the exponent's parity: (-2)^3 = -8, (-2)^4 = 16.
       return Arguments{-s.uniform(1e-9, 10), std::round(s.uniform(-300, 300))};
     },
     [](Arguments a) { return qdmFdlibm_pow(a.x, a.y); }, [](Arguments a) { return std::pow(a.x, a.y); }, 1},
    {"pow of 1 +- 1e-6 to [-1e9, 1e9]",
     [](Sampler& s) {
       // A large exponent magnifies any error in the logarithm of a base near 1. The product
       // reaches 1e9 * 1e-6 = 1000, so some results overflow or underflow.
       return Arguments{1 + s.uniform(-1e-6, 1e-6), s.uniform(-1e9, 1e9)};
     },
     [](Arguments a) { return qdmFdlibm_pow(a.x, a.y); }, [](Arguments a) { return std::pow(a.x, a.y); }, 1},
    {"pow of any positive finite double to any finite double",
     [](Sampler& s) {
       return Arguments{std::fabs(s.any_finite()), s.any_finite()};
     },
     [](Arguments a) { return qdmFdlibm_pow(a.x, a.y); }, [](Arguments a) { return std::pow(a.x, a.y); }, 1},
    {"fmod of any finite doubles",
     [](Sampler& s) {
       return Arguments{s.any_finite(), s.any_finite()};
     },
     [](Arguments a) { return qdmFdlibm_fmod(a.x, a.y); }, [](Arguments a) { return std::fmod(a.x, a.y); },
     0},
    {"fmod of any finite double by +-[0, 2^10), uniform in the binades",
     [](Sampler& s) {
       // A small divisor under a dividend of any size makes the quotient far too large for a
       // double, so the remainder can't come from one division and must still match exactly.
       return Arguments{s.any_finite(), s.binade(0, 1032, true)};
     },
     [](Arguments a) { return qdmFdlibm_fmod(a.x, a.y); }, [](Arguments a) { return std::fmod(a.x, a.y); },
     0},
};

TEST(ScalarLibmSweep, EveryRealFunctionWithinOneUlpOfTheSystemLibrary) {
  // Each sweep has its own seed, counted from 1 in table order, so a sweep inserted in the middle
  // changes the arguments of those after it.
  std::uint64_t seed = 1;
  for (const Sweep& sweep : kSweeps) {
    Sampler sampler(seed++);
    int failures = 0;
    // Five failures end this sweep only; the next one still runs, and a broken function doesn't
    // flood the log.
    for (int i = 0; i < kSamples && failures < 5; ++i) {
      const Arguments a = sweep.draw(sampler);
      const double ours = sweep.ours(a), reference = sweep.reference(a);
      if (ulp_distance(ours, reference) > sweep.max_ulps) {
        ++failures;
        // Non-fatal, so the loop goes on. Arguments and results are printed through hex, to
        // identify the failing case.
        ADD_FAILURE() << sweep.what << ": arguments " << hex(a.x) << ", " << hex(a.y) << " give " << hex(ours)
                      << ", the library " << hex(reference);
      }
    }
  }
}

}  // namespace
