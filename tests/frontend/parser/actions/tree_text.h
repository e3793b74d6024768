#pragma once

// Trees as compact text for the action tests: Kind(child child ...) for
// interior nodes; identifiers, numbers, strings and command words as their
// text, other
// tokens as their source text ("+", "(", "end"), an empty token as "_".

#include <cstddef>
#include <string>

#include "frontend/tree/parse_tree.h"
#include "tests/frontend/widen.h"

namespace actest {

using mfetest::widen;

template <class T>
std::string narrow(const T* s, std::size_t n) {
  std::string r;
  for (std::size_t i = 0; i < n && s[i]; ++i) r += static_cast<char>(s[i]);
  return r;
}

template <class T>
std::string tree_text(const _M_parse_tree_T<T>& node);

}  // namespace actest
