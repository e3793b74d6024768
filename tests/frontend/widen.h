#pragma once

// ASCII test text in the code units of either width.

#include <string>

namespace mfetest {

template <class T>
std::basic_string<T> widen(const std::string& s) {
  return std::basic_string<T>(s.begin(), s.end());
}

}  // namespace mfetest
