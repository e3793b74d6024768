// Reduction by pi/2: small arguments subtract a multiple of pi/2 held in
// 33-bit pieces, huge ones multiply by as many digits of 2/pi as they need.

#include "folding/scalar/rem_pio2.h"

#include <cmath>
#include <cstdint>

#include "folding/scalar/ieee_double.h"
#include "folding/scalar/pi_digits.h"

namespace qdm_scalar::detail {

namespace {

using ieee::from_words;

constexpr double two24 = from_words(0x41700000, 0x00000000);   // 2^24
constexpr double twon24 = from_words(0x3E700000, 0x00000000);  // 2^-24

// 2/pi, and pi/2 in three 33-bit pieces, each with the rounded rest of pi/2
// beyond it: n*pio2_1 is exact for n < 2^20, and so on down the pieces.
constexpr double invpio2 = from_words(0x3FE45F30, 0x6DC9C883);  // 6.36619772367581382433e-01
constexpr double pio2_1 = from_words(0x3FF921FB, 0x54400000);   // 1.57079632673412561417e+00
constexpr double pio2_1t = from_words(0x3DD0B461, 0x1A626331);  // 6.07710050650619224932e-11
constexpr double pio2_2 = from_words(0x3DD0B461, 0x1A600000);   // 6.07710050630396597660e-11
constexpr double pio2_2t = from_words(0x3BA3198A, 0x2E037073);  // 2.02226624879595063154e-21
constexpr double pio2_3 = from_words(0x3BA3198A, 0x2E000000);   // 2.02226624871116645580e-21
constexpr double pio2_3t = from_words(0x397B839A, 0x252049C1);  // 8.47842766036889956997e-32

// Bounds on |x| by high word.
constexpr std::int32_t pi_over_4_high = 0x3fe921fb;        // |x| <= pi/4: no reduction
constexpr std::int32_t three_pi_over_4_high = 0x4002d97c;  // |x| < 3pi/4: n is +-1
constexpr std::int32_t pi_over_2_high = 0x3ff921fb;        // |x| near pi/2
constexpr std::int32_t medium_limit_high = 0x413921fb;     // |x| up to 2^20 pi/2

// Terms of the products kept for double precision, and the room of the work
// arrays: a double never needs more than a few terms beyond them.
constexpr int initial_terms = 4;
constexpr int work_size = 20;

// The exponent (field) of y[0], from its high word.
int exponent_field(double v) { return (ieee::high_word(v) >> ieee::exponent_shift) & 0x7ff; }

}  // namespace

int kernel_rem_pio2(const double* x, double* y, int e0, int nx) {
  const auto& ipio2 = pi_digits::two_over_pi;
  const auto& pio2_pieces = pi_digits::pi_over_2_pieces;
  constexpr int jk = initial_terms;

  int iq[work_size] = {};
  double f[work_size] = {};
  double fq[work_size] = {};
  double q[work_size] = {};

  // The digits of 2/pi that matter start at jv; q0 is the scale of the
  // product's integer part.
  const int jx = nx - 1;
  const int jv = e0 > 3 ? (e0 - 3) / 24 : 0;
  int q0 = e0 - 24 * (jv + 1);

  // f[0..jx+jk] = ipio2[jv-jx .. jv+jk], zero before the table starts.
  for (int i = 0, j = jv - jx; i <= jx + jk; ++i, ++j) f[i] = j < 0 ? 0.0 : static_cast<double>(ipio2[j]);

  // q[i] = sum of x[j] * f[jx+i-j]: the product of x with 2/pi, 24 bits a term.
  const auto product_term = [&](int i) {
    double sum = 0.0;
    for (int j = 0; j <= jx; ++j) sum += x[j] * f[jx + i - j];
    return sum;
  };
  for (int i = 0; i <= jk; ++i) q[i] = product_term(i);

  int jz = jk;
  int n = 0;
  int ih = 0;
  double z = 0.0;
  for (;;) {
    // Distil q into 24-bit integers iq, lowest term first.
    z = q[jz];
    for (int i = 0, j = jz; j > 0; ++i, --j) {
      const double high = static_cast<double>(static_cast<int>(twon24 * z));
      iq[i] = static_cast<int>(z - two24 * high);
      z = q[j - 1] + high;
    }

    // The integer part mod 8 is n; z keeps the fraction.
    z = std::scalbn(z, q0);
    z -= 8.0 * std::floor(z * 0.125);
    n = static_cast<int>(z);
    z -= static_cast<double>(n);
    ih = 0;
    if (q0 > 0) {  // the top term still holds integer bits
      const int top = iq[jz - 1] >> (24 - q0);
      n += top;
      iq[jz - 1] -= top << (24 - q0);
      ih = iq[jz - 1] >> (23 - q0);
    } else if (q0 == 0) {
      ih = iq[jz - 1] >> 23;
    } else if (z >= 0.5) {
      ih = 2;
    }

    if (ih > 0) {  // fraction above one half: take 1 - fraction
      n += 1;
      int carry = 0;
      for (int i = 0; i < jz; ++i) {
        const int j = iq[i];
        if (carry == 0) {
          if (j != 0) {
            carry = 1;
            iq[i] = 0x1000000 - j;
          }
        } else {
          iq[i] = 0xffffff - j;
        }
      }
      if (q0 == 1)
        iq[jz - 1] &= 0x7fffff;
      else if (q0 == 2)
        iq[jz - 1] &= 0x3fffff;
      if (ih == 2) {
        z = 1.0 - z;
        if (carry != 0) z -= std::scalbn(1.0, q0);
      }
    }

    // All the bits computed so far cancelled: take more digits of 2/pi.
    if (z != 0.0) break;
    int any = 0;
    for (int i = jz - 1; i >= jk; --i) any |= iq[i];
    if (any != 0) break;
    int k = 1;
    while (iq[jk - k] == 0) ++k;
    for (int i = jz + 1; i <= jz + k; ++i) {
      f[jx + i] = static_cast<double>(ipio2[jv + i]);
      q[i] = product_term(i);
    }
    jz += k;
  }

  // Drop zero terms, or split the fraction into 24-bit terms.
  if (z == 0.0) {
    jz -= 1;
    q0 -= 24;
    while (iq[jz] == 0) {
      jz -= 1;
      q0 -= 24;
    }
  } else {
    z = std::scalbn(z, -q0);
    if (z >= two24) {
      const double high = static_cast<double>(static_cast<int>(twon24 * z));
      iq[jz] = static_cast<int>(z - two24 * high);
      jz += 1;
      q0 += 24;
      iq[jz] = static_cast<int>(high);
    } else {
      iq[jz] = static_cast<int>(z);
    }
  }

  // The terms as doubles, then times pi/2.
  double scale = std::scalbn(1.0, q0);
  for (int i = jz; i >= 0; --i) {
    q[i] = scale * static_cast<double>(iq[i]);
    scale *= twon24;
  }
  for (int i = jz; i >= 0; --i) {
    double sum = 0.0;
    for (int k = 0; k <= jk && k <= jz - i; ++k) sum += pio2_pieces[k] * q[i + k];
    fq[jz - i] = sum;
  }

  // Compress into y[0] + y[1].
  double sum = 0.0;
  for (int i = jz; i >= 0; --i) sum += fq[i];
  y[0] = ih == 0 ? sum : -sum;
  sum = fq[0] - sum;
  for (int i = 1; i <= jz; ++i) sum += fq[i];
  y[1] = ih == 0 ? sum : -sum;
  return n & 7;
}

int fdlibm_rem_pio2(double x, double* y) {
  const std::int32_t hx = ieee::high_word(x);
  const std::int32_t ix = hx & 0x7fffffff;

  if (ix <= pi_over_4_high) {
    y[0] = x;
    y[1] = 0.0;
    return 0;
  }

  if (ix < three_pi_over_4_high) {  // n = +-1
    if (hx > 0) {
      double z = x - pio2_1;
      if (ix != pi_over_2_high) {  // 33 + 53 bits of pi/2 are enough
        y[0] = z - pio2_1t;
        y[1] = (z - y[0]) - pio2_1t;
      } else {  // near pi/2: 33 + 33 + 53 bits
        z -= pio2_2;
        y[0] = z - pio2_2t;
        y[1] = (z - y[0]) - pio2_2t;
      }
      return 1;
    }
    double z = x + pio2_1;
    if (ix != pi_over_2_high) {
      y[0] = z + pio2_1t;
      y[1] = (z - y[0]) + pio2_1t;
    } else {
      z += pio2_2;
      y[0] = z + pio2_2t;
      y[1] = (z - y[0]) + pio2_2t;
    }
    return -1;
  }

  if (ix <= medium_limit_high) {  // medium size: subtract n*pi/2 in pieces
    const double t = std::fabs(x);
    const int n = static_cast<int>(t * invpio2 + 0.5);
    const double fn = static_cast<double>(n);
    double r = t - fn * pio2_1;
    double w = fn * pio2_1t;  // first round, good to 85 bits
    if (n < 32 && ix != pi_digits::multiple_of_pi_over_2_high_words[n - 1]) {
      y[0] = r - w;  // no cancellation to fear
    } else {
      const int j = ix >> ieee::exponent_shift;
      y[0] = r - w;
      if (j - exponent_field(y[0]) > 16) {  // second round, good to 118 bits
        double u = r;
        w = fn * pio2_2;
        r = u - w;
        w = fn * pio2_2t - ((u - r) - w);
        y[0] = r - w;
        if (j - exponent_field(y[0]) > 49) {  // third round, 151 bits
          u = r;
          w = fn * pio2_3;
          r = u - w;
          w = fn * pio2_3t - ((u - r) - w);
          y[0] = r - w;
        }
      }
    }
    y[1] = (r - y[0]) - w;
    if (hx < 0) {
      y[0] = -y[0];
      y[1] = -y[1];
      return -n;
    }
    return n;
  }

  if (ix >= ieee::infinity_high_word) {
    y[0] = y[1] = ieee::quiet_nan;
    return 0;
  }

  // Large: cut |x| scaled to [2^23, 2^24) into three 24-bit integers.
  const int e0 = (ix >> ieee::exponent_shift) - 1046;  // ilogb(|x|) - 23
  double z = ieee::with_high_word(x, ix - e0 * (1 << ieee::exponent_shift));
  double tx[3];
  for (int i = 0; i < 2; ++i) {
    tx[i] = static_cast<double>(static_cast<int>(z));
    z = (z - tx[i]) * two24;
  }
  tx[2] = z;
  int nx = 3;
  while (tx[nx - 1] == 0.0) --nx;
  const int n = kernel_rem_pio2(tx, y, e0, nx);
  if (hx < 0) {
    y[0] = -y[0];
    y[1] = -y[1];
    return -n;
  }
  return n;
}

}  // namespace qdm_scalar::detail
