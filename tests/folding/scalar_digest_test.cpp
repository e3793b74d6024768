// The real functions bit for bit over thousands of arguments at once: each
// set of arguments comes from a fixed seed, and a digest of every result's
// bits must equal the digest of the published algorithms' results for the
// same arguments. A change of one bit of one result anywhere shows.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "folding/scalar/atan.h"
#include "folding/scalar/exp_log.h"
#include "folding/scalar/hypot.h"
#include "folding/scalar/pow.h"
#include "folding/scalar/trig.h"
#include "scalar_test_support.h"

namespace {

using namespace qdm_scalar::detail;
using scalar_test::bits;
using scalar_test::Sampler;

// Part of every expected digest: another count of draws gives another digest for all the sets,
// even if no function changed.
constexpr int kSamples = 3000;

// FNV-1a over 64-bit words.
class Digest {
 public:
  // Each word is XORed in, then multiplied modulo 2^64 by an odd constant. Both steps are
  // invertible, so a single changed result can't be cancelled by equal words after it. The order
  // of the calls counts too.
  void add(double x) { value_ = (value_ ^ bits(x)) * 0x100000001b3ULL; }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

struct DigestSet {
  const char* what;
  // Holds only for this set's seed, sample count, draw order and order of add calls; a change to
  // one of them needs a new constant.
  std::uint64_t expected;
  // Draws one argument (or pair) and adds the results to the digest.
  std::function<void(Sampler&, Digest&)> step;
};

// Adds two words per argument, sine first. Swapping the two adds would change the digests of both
// sincos sets.
void add_sincos(double x, Digest& d) {
  double s = 0.0, c = 0.0;
  qdmFdlibm_sincos(x, s, c);
  d.add(s);
  d.add(c);
}

// The position in this table decides the seed, so a new set belongs at the end; inserted earlier,
// it would shift the seeds of all sets after it.
const DigestSet kSets[] = {
    {"sin and cos on [-10, 10]", 0x5a7de7beda5ab9a6ULL,
     [](Sampler& s, Digest& d) { add_sincos(s.uniform(-10, 10), d); }},
    {"sin and cos of +-[2^-30, max]", 0xab4710b4dc041d0bULL,
     [](Sampler& s, Digest& d) { add_sincos(s.binade(993, 2046, true), d); }},
    {"exp on [-746, 710]", 0x6b88fe844b17396cULL,
     [](Sampler& s, Digest& d) { d.add(qdmFdlibm_exp(s.uniform(-746, 710))); }},
    {"exp on [-2, 2]", 0xddabfd5f8a92d33eULL,
     [](Sampler& s, Digest& d) { d.add(qdmFdlibm_exp(s.uniform(-2, 2))); }},
    {"log on [0.5, 2]", 0x52e594fdf47af48eULL,
     [](Sampler& s, Digest& d) { d.add(qdmFdlibm_log(s.uniform(0.5, 2))); }},
    {"log of (0, max]", 0x94bc267f9ef713a3ULL,
     [](Sampler& s, Digest& d) { d.add(qdmFdlibm_log(s.binade(0, 2046))); }},
    {"atan on [-3, 3]", 0x1e20650c4f6f2edcULL,
     [](Sampler& s, Digest& d) { d.add(qdmFdlibm_atan(s.uniform(-3, 3))); }},
    {"atan of +-(0, max]", 0x6bc8c4f4e8a0006aULL,
     [](Sampler& s, Digest& d) { d.add(qdmFdlibm_atan(s.binade(0, 2046, true))); }},
    {"atan2 on [-10, 10]^2", 0x857240b4a2c43c8fULL,
     [](Sampler& s, Digest& d) {
       // Drawn in a statement of its own because C++ leaves the evaluation order of function
       // arguments unspecified. With both draws inside the call, compilers could swap them and get
       // different digests. The other two-argument sets do the same.
       const double y = s.uniform(-10, 10);
       d.add(qdmFdlibm_atan2(y, s.uniform(-10, 10)));
     }},
    {"atan2 of +-(0, max]^2", 0x3800ad8a6c92c2eeULL,
     [](Sampler& s, Digest& d) {
       const double y = s.binade(0, 2046, true);
       d.add(qdmFdlibm_atan2(y, s.binade(0, 2046, true)));
     }},
    {"hypot on [-10, 10]^2", 0x92025b4f2d38d19bULL,
     [](Sampler& s, Digest& d) {
       const double x = s.uniform(-10, 10);
       d.add(qdmFdlibm_hypot(x, s.uniform(-10, 10)));
     }},
    {"hypot of +-(0, max]^2", 0x1605677807acf4c4ULL,
     [](Sampler& s, Digest& d) {
       const double x = s.binade(0, 2046, true);
       d.add(qdmFdlibm_hypot(x, s.binade(0, 2046, true)));
     }},
    {"pow on (0, 3] x [-30, 30]", 0x3fcc24a2ff83fefeULL,
     [](Sampler& s, Digest& d) {
       const double x = s.uniform(0, 3);
       d.add(qdmFdlibm_pow(x, s.uniform(-30, 30)));
     }},
    {"pow of (0, max] to [-4, 4]", 0xdf7a2b8fa860b492ULL,
     [](Sampler& s, Digest& d) {
       const double x = s.binade(0, 2046);
       d.add(qdmFdlibm_pow(x, s.uniform(-4, 4)));
     }},
    {"pow of 1 +- 2^-20 to [-2^31, 2^31] and beyond", 0x733ee213e88afc66ULL,
     [](Sampler& s, Digest& d) {
       // The exponent times the base's distance from 1 reaches 2^32 * 2^-20 = 4096, far beyond
       // 709.78, so overflow and underflow are covered as well.
       const double x = 1 + s.uniform(-0x1p-20, 0x1p-20);
       d.add(qdmFdlibm_pow(x, s.uniform(-0x1p32, 0x1p32)));
     }},
    {"pow of [-3, 0) to integers in [-40, 40]", 0x8553bebe572b76d3ULL,
     [](Sampler& s, Digest& d) {
       const double x = s.uniform(-3, 0);
       // Rounding keeps the results real, since a negative base to a non-integral power is NaN.
       // Odd exponents give negative results.
       d.add(qdmFdlibm_pow(x, std::round(s.uniform(-40, 40))));
     }},
};

TEST(ScalarDigest, RealFunctionsMatchThePublishedAlgorithmsBitForBit) {
  // The first set gets seed 101, the second 102, and so on.
  std::uint64_t seed = 101;
  for (const DigestSet& set : kSets) {
    Sampler sampler(seed++);
    Digest digest;
    for (int i = 0; i < kSamples; ++i) set.step(sampler, digest);
    // std::hex prints the actual digest in the form of the table's constants.
    EXPECT_EQ(digest.value(), set.expected) << set.what << std::hex << ": 0x" << digest.value();
  }
}

}  // namespace
