#pragma once

// Where the lines of one source text start, for placing many messages in
// that text: one pass over the text finds every line start, and each place
// after that is a binary search, so a file with thousands of warnings costs
// one pass and not one pass per warning.
//
// Lines end as everywhere in the front end: at LF, at CR LF (one line end)
// and at a CR alone. Lines and columns count from 1, columns in units of the
// text (bytes of a narrow text, UTF-16 units of a wide one).

#include <cstddef>
#include <vector>

#include <mfe/export.h>

template <class T>
class MFE_API LineStarts {
 public:
  struct Place {
    std::size_t line;
    std::size_t column;
  };

  // The line and column of `position` in text[0, length), a position past
  // the end taken as the end. The index is built on the first call and again
  // whenever the text or its length differs from the one it was built for.
  Place place(const T* text, std::size_t length, std::size_t position);

  // The offset where `line` starts in the text of the last place() or
  // build(); a line past the last one starts at the end.
  std::size_t line_start(std::size_t line) const;

  // Builds the index for text[0, length).
  void build(const T* text, std::size_t length);

  // Forgets the text, for a caller that reuses a buffer for new text: the
  // next place() builds again.
  void reset();

 private:
  const T* text_ = nullptr;
  std::size_t length_ = 0;
  std::vector<std::size_t> starts_;  // starts_[k] is where line k + 1 starts; empty until built
};

extern template class LineStarts<char>;
extern template class LineStarts<char16_t>;
