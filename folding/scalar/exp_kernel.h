#pragma once
// The approximation of e^r on [-ln2/2, ln2/2] that exp and pow share.

#include "folding/scalar/ieee_double.h"

namespace qdm_scalar::detail::exp_kernel {

// c(r) = r - (P1 r^2 + P2 r^4 + ... + P5 r^10), a minimax fit for which
// e^r = 1 + r + r c(r) / (2 - c(r)).
inline double c_of(double r) {
  constexpr double P1 = ieee::from_words(0x3FC55555, 0x5555553E);  //  1.66666666666666019037e-01
  constexpr double P2 = ieee::from_words(0xBF66C16C, 0x16BEBD93);  // -2.77777777770155933842e-03
  constexpr double P3 = ieee::from_words(0x3F11566A, 0xAF25DE2C);  //  6.61375632143793436117e-05
  constexpr double P4 = ieee::from_words(0xBEBBBD41, 0xC5D26BF1);  // -1.65339022054652515390e-06
  constexpr double P5 = ieee::from_words(0x3E663769, 0x72BEA4D0);  //  4.13813679705723846039e-08
  const double t = r * r;
  return r - t * (P1 + t * (P2 + t * (P3 + t * (P4 + t * P5))));
}

}  // namespace qdm_scalar::detail::exp_kernel
