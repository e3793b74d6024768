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
  t.c[' '] = t.c['\t'] = t.c['\f'] = t.c['\v'] = white;
  t.c['\n'] = newline;
  t.c['\r'] = cr;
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
template <class U>
inline bool is_word(U c) {
  return c < 128 && (table.c[c] == letter || table.c[c] == digit || c == '_');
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
