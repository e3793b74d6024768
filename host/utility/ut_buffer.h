#pragma once

#include <cstddef>

// Text buffers and positions in text, of the host utility library.

// A caller's narrow output buffer: where the next character goes and how many
// characters still fit (the caller keeps room for a terminator of its own).
struct _string_buffer {
  char* pos;
  std::size_t room;
};

// Appends the NUL-terminated `text` at the buffer's write position, as much
// of it as fits in the room left, and moves the position on. Writes no
// terminator. Returns the number of characters appended; a null text or
// buffer appends nothing.
std::size_t ut_bputs(const char* text, _string_buffer* buffer);

// Line and column (both from 1) of the character at `position` (in
// characters) of a NUL-terminated text. A line ends at LF, at CR LF (one line
// end) or at a CR alone. A position past the end of the text is taken as the
// position of its terminator; a null text gives line 1, column 1.
unsigned long ut_buf_line(const char* text, std::size_t position);
unsigned long ut_buf_line(const char16_t* text, std::size_t position);
unsigned long ut_buf_column(const char* text, std::size_t position);
unsigned long ut_buf_column(const char16_t* text, std::size_t position);

// The same over the first `length` characters of a text, NUL characters
// included (a source text may hold them); a position past `length` is taken
// as `length`.
unsigned long ut_buf_line(const char* text, std::size_t length, std::size_t position);
unsigned long ut_buf_line(const char16_t* text, std::size_t length, std::size_t position);
unsigned long ut_buf_column(const char* text, std::size_t length, std::size_t position);
unsigned long ut_buf_column(const char16_t* text, std::size_t length, std::size_t position);
