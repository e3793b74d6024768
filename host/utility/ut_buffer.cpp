#include <utility/ut_buffer.h>

#include <cstring>

std::size_t ut_bputs(const char* text, _string_buffer* buffer) {
  if (text == nullptr || buffer == nullptr || buffer->pos == nullptr) return 0;
  std::size_t n = ::strnlen(text, buffer->room);
  std::memcpy(buffer->pos, text, n);
  buffer->pos += n;
  buffer->room -= n;
  return n;
}

namespace {

struct LineColumn {
  unsigned long line;
  unsigned long column;
};

// One pass over the text up to `position` (or its terminator, whichever
// comes first), counting line ends.
template <class T>
LineColumn locate(const T* text, std::size_t position) {
  LineColumn lc{1, 1};
  if (text == nullptr) return lc;
  std::size_t line_start = 0;
  std::size_t i = 0;
  for (; i < position && text[i] != 0; ++i) {
    if (text[i] == T('\n') || (text[i] == T('\r') && text[i + 1] != T('\n'))) {
      ++lc.line;
      line_start = i + 1;
    }
  }
  lc.column = static_cast<unsigned long>(i - line_start + 1);
  return lc;
}

}  // namespace

unsigned long ut_buf_line(const char* text, std::size_t position) { return locate(text, position).line; }
unsigned long ut_buf_line(const char16_t* text, std::size_t position) { return locate(text, position).line; }
unsigned long ut_buf_column(const char* text, std::size_t position) { return locate(text, position).column; }
unsigned long ut_buf_column(const char16_t* text, std::size_t position) {
  return locate(text, position).column;
}
