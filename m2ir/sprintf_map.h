#pragma once

// The formatter of each character type: text formatted from an 8-bit
// format into a buffer of that type. The 8-bit one is the C library's, the
// UTF-16 one ICU's, whose %S takes a UTF-16 string. Both are bounded: they
// write at most `size` units and end the text with a NUL, and return the
// length of the text. A result of size - 1 or more may mean the text was
// cut (ICU's length of a cut text is not exact).

#include <cstddef>

#include <boost/fusion/container/map.hpp>
#include <boost/fusion/sequence/intrinsic/at_key.hpp>

namespace m_parser {

using narrow_sprintf_fn = int (*)(char* buffer, std::size_t size, const char* format, ...);
using utf16_sprintf_fn = int (*)(char16_t* buffer, std::size_t size, const char* format, ...);

using sprintf_map_type =
    boost::fusion::map<boost::fusion::pair<char, narrow_sprintf_fn>, boost::fusion::pair<char16_t, utf16_sprintf_fn>>;

// Filled before any other code runs and never changed.
extern const sprintf_map_type sprintf_map;

// The formatter of character type T.
template <class T>
inline auto sprintf_for() {
  return boost::fusion::at_key<T>(sprintf_map);
}

}  // namespace m_parser
