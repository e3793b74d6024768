#pragma once

// Where an offset of a text stands, as every FILE:LINE:COL that mfe prints
// gives it: lines and columns from 1, a line ending at LF, at CR LF (one
// line end) or at a CR alone, and columns counting characters (code points)
// in either width: a UTF-8 continuation byte or a UTF-16 low surrogate
// starts none.

#include <cstddef>

#include "frontend/text/line_starts.h"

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

  static bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }
  static bool starts_character(char16_t c) { return c < 0xDC00 || c >= 0xE000; }

 private:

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

// Places of many offsets of one text, in any order (the messages of a
// translation come in the order the translation meets them): the line from
// an index of line starts built at the first question, the column counted
// from the start of that line.
template <class U>
class LinePlaces {
 public:
  LinePlaces(const U* text, std::size_t size) : text_(text), size_(size) {}

  Place at(std::size_t offset) {
    if (offset > size_) offset = size_;
    const std::size_t line = lines_.place(text_, size_, offset).line;
    return Place{line, column_from(lines_.line_start(line), offset)};
  }

  // The place of what a location text of the library names by a line and a
  // column counted in units of the text (UTF-8 bytes or UTF-16 units): the
  // same spot, its column counted in characters. A column of 0 (a location
  // with a line only) is the line's first character.
  Place at_line_column(std::size_t line, std::size_t unit_column) {
    lines_.place(text_, size_, 0);  // builds the index once
    std::size_t offset = lines_.line_start(line);
    if (unit_column > 1) offset += unit_column - 1;
    return at(offset < size_ ? offset : size_);
  }

 private:
  std::size_t column_from(std::size_t start, std::size_t offset) const {
    std::size_t column = 1;
    for (std::size_t i = start; i < offset; ++i) column += TextPlaces<U>::starts_character(text_[i]) ? 1 : 0;
    return column;
  }

  const U* text_;
  std::size_t size_;
  LineStarts<U> lines_;
};

}  // namespace mfe_tool
