#pragma once

// Where an offset of a text stands, as every FILE:LINE:COL that mfe prints
// gives it: lines and columns from 1, a line ending at LF, at CR LF (one
// line end) or at a CR alone, and columns counting characters (code points)
// in either width: a UTF-8 continuation byte or a UTF-16 low surrogate
// starts none.

#include <cstddef>

namespace mfe_tool {

struct Place {
  std::size_t line = 1;
  std::size_t column = 1;
};

// Walks a text of units U (char or char16_t) forward: each call goes on from
// the offset of the one before, so a run of ascending offsets costs one pass.
// An offset before the last one starts again from the beginning.
template <class U>
class TextPlaces {
 public:
  TextPlaces(const U* text, std::size_t size) : text_(text), size_(size) {}

  Place at(std::size_t offset) {
    if (offset < at_) {
      at_ = 0;
      place_ = Place{};
    }
    for (; at_ < offset && at_ < size_; ++at_) {
      const U c = text_[at_];
      if (c == U('\n') || (c == U('\r') && (at_ + 1 == size_ || text_[at_ + 1] != U('\n')))) {
        ++place_.line;
        place_.column = 1;
      } else if (starts_character(c)) {
        ++place_.column;
      }
    }
    return place_;
  }

 private:
  static bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }
  static bool starts_character(char16_t c) { return c < 0xDC00 || c >= 0xE000; }

  const U* text_;
  std::size_t size_;
  std::size_t at_ = 0;
  Place place_;
};

// The place of one offset.
template <class U>
Place place_of(const U* text, std::size_t size, std::size_t offset) {
  return TextPlaces<U>(text, size).at(offset);
}

// The place of what a location text of the library names by a line and a
// column counted in units of the text (UTF-8 bytes or UTF-16 units): the
// same spot, its column counted in characters. A column of 0 (a location
// with a line only) is the line's first character.
template <class U>
Place place_of_line_column(const U* text, std::size_t size, std::size_t line, std::size_t unit_column) {
  std::size_t offset = 0;
  for (std::size_t l = 1; l < line && offset < size; ++offset) {
    const U c = text[offset];
    if (c == U('\n') || (c == U('\r') && (offset + 1 == size || text[offset + 1] != U('\n')))) ++l;
  }
  if (unit_column > 1) offset += unit_column - 1;
  return place_of(text, size, offset < size ? offset : size);
}

}  // namespace mfe_tool
