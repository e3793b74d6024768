#pragma once

// A short text of a host array for the tests: its class, its size and its
// elements in column-major order ("double 2x2: 1 3 2 4", "double 1x1: 1+2i",
// "char 1x2: 'ab'", "logical 1x2: 1 0"); "null" for null.

#include <array/mx_array.h>
#include <array/mx_numeric.h>

#include <cmath>
#include <sstream>
#include <string>

inline std::string array_text(const mxArray_tag* a) {
  if (a == nullptr) return "null";
  std::ostringstream out;
  out.precision(17);
  out << mxGetClassName(a) << ' ' << mxGetM(a) << 'x' << mxGetN(a) << ':';
  if (mxIsChar(a)) {
    out << " '";
    for (std::size_t i = 0; i < mxGetNumberOfElements(a); ++i) out << static_cast<char>(mxGetChars(a)[i]);
    out << '\'';
    return out.str();
  }
  mfehost::array::visit_parts(a, [&](const auto* re, const auto* im) {
    for (std::size_t i = 0; i < mxGetNumberOfElements(a); ++i) {
      out << ' ' << +re[i];
      if (im != nullptr) out << (std::signbit(static_cast<double>(im[i])) ? "" : "+") << +im[i] << 'i';
    }
  });
  return out.str();
}
