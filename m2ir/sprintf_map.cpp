/*
 * Supplies the two formatters behind sprintf_for, one built on the C library and one on ICU, and
 * gives both the same bounded, NUL-terminated result.
 */
#include "m2ir/sprintf_map.h"

#include <cstdarg>
#include <cstdio>
#include <limits>

#include <unicode/ustdio.h>

namespace m_parser {

namespace {

int format_narrow(char* buffer, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  return n;
}

int format_utf16(char16_t* buffer, std::size_t size, const char* format, ...) {
  // ICU takes the capacity as an int32_t, so a larger size is clamped to 2147483647 instead of
  // wrapping to a negative count.
  const auto limit = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
  va_list args;
  va_start(args, format);
  const int n = u_vsnprintf(buffer, static_cast<int32_t>(size < limit ? size : limit), format, args);
  va_end(args);
  // ICU leaves a text that fills the buffer unterminated.
  if (size > 0 && static_cast<std::size_t>(n) >= size) buffer[size - 1] = 0;
  return n;
}

}  // namespace

const sprintf_map_type sprintf_map(boost::fusion::make_pair<char>(&format_narrow),
                                   boost::fusion::make_pair<char16_t>(&format_utf16));

}  // namespace m_parser
