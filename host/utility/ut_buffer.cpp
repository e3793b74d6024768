/*
 * Appends text to a caller's bounded buffer and turns a character position into a line and column.
 * The append moves the write position and shrinks the room by the same amount, so successive calls
 * continue where the last one stopped. The eight position queries all go through one scan from the
 * start of the text, and keep no state between calls, so each costs time proportional to the
 * position.
 */
#include <utility/ut_buffer.h>

#include <cstring>

std::size_t ut_bputs(const char* text, _string_buffer* buffer) {
  if (text == nullptr || buffer == nullptr || buffer->pos == nullptr) return 0;
  // The count stops at the room left, so text that is too long is cut and the subtraction below
  // can't wrap.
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

// One pass over the text up to `position`, counting line ends; the text
// ends at its terminator, or after `length` characters when a length is
// given (NUL characters are then characters like any other).
template <class T>
LineColumn locate(const T* text, std::size_t position, const std::size_t* length) {
  LineColumn lc{1, 1};
  if (text == nullptr) return lc;
  if (length != nullptr && position > *length) position = *length;
  const auto at_end = [&](std::size_t i) { return length != nullptr ? i >= *length : text[i] == 0; };
  std::size_t line_start = 0;
  std::size_t i = 0;
  for (; i < position && !at_end(i); ++i) {
    if (text[i] == T('\n') || (text[i] == T('\r') && (at_end(i + 1) || text[i + 1] != T('\n')))) {
      ++lc.line;
      line_start = i + 1;
    }
  }
  lc.column = static_cast<unsigned long>(i - line_start + 1);
  return lc;
}

}  // namespace

unsigned long ut_buf_line(const char* text, std::size_t position) { return locate(text, position, nullptr).line; }
unsigned long ut_buf_line(const char16_t* text, std::size_t position) {
  return locate(text, position, nullptr).line;
}
unsigned long ut_buf_column(const char* text, std::size_t position) {
  return locate(text, position, nullptr).column;
}
unsigned long ut_buf_column(const char16_t* text, std::size_t position) {
  return locate(text, position, nullptr).column;
}
unsigned long ut_buf_line(const char* text, std::size_t length, std::size_t position) {
  return locate(text, position, &length).line;
}
unsigned long ut_buf_line(const char16_t* text, std::size_t length, std::size_t position) {
  return locate(text, position, &length).line;
}
unsigned long ut_buf_column(const char* text, std::size_t length, std::size_t position) {
  return locate(text, position, &length).column;
}
unsigned long ut_buf_column(const char16_t* text, std::size_t length, std::size_t position) {
  return locate(text, position, &length).column;
}
