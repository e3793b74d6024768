#pragma once

// Character classes of the M tokenizer, for the 128 ASCII characters; every
// other character is of class `other`.

#include <cstdint>

namespace mtok::chars {

enum cls : std::uint8_t { other, letter, digit, white, newline, cr, symbol, nul };

inline constexpr auto make_table() {
  struct table_t {
    cls c[128];
  } t{};
  for (int i = 0; i < 128; ++i) t.c[i] = other;
  for (int i = 'a'; i <= 'z'; ++i) t.c[i] = letter;
  for (int i = 'A'; i <= 'Z'; ++i) t.c[i] = letter;
  for (int i = '0'; i <= '9'; ++i) t.c[i] = digit;
  t.c[int{' '}] = t.c[int{'\t'}] = t.c[int{'\f'}] = t.c[int{'\v'}] = white;
  t.c[int{'\n'}] = newline;
  t.c[int{'\r'}] = cr;
  t.c[0] = nul;
  for (char s : "+-*/\\^:.&|<>=~!@?;,()[]{}'\"%") t.c[static_cast<unsigned char>(s)] = symbol;
  t.c[0] = nul;  // the loop above also met the string's terminator
  return t;
}
inline constexpr auto table = make_table();

template <class U>
inline cls of(U c) {
  return c < 128 ? table.c[c] : other;
}
inline constexpr auto make_word_table() {
  struct table_t {
    bool w[128];
  } t{};
  for (int i = 0; i < 128; ++i) {
    t.w[i] = (i >= 'a' && i <= 'z') || (i >= 'A' && i <= 'Z') || (i >= '0' && i <= '9') || i == '_';
  }
  return t;
}
inline constexpr auto word_table = make_word_table();

template <class U>
inline bool is_word(U c) {
  return c < 128 && word_table.w[c];
}
template <class U>
inline bool is_digit(U c) {
  return c >= '0' && c <= '9';
}
template <class U>
inline bool is_blank(U c) {  // white space within a line
  return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

}  // namespace mtok::chars
