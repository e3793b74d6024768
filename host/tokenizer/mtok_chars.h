#pragma once

// Character classes of the M tokenizer, for the 128 ASCII characters; every
// other character is of class `other`.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mtok::chars {

// `other` and `symbol` come first: the scanner tells them from the rest with
// one comparison.
enum cls : std::uint8_t { other, symbol, letter, digit, white, newline, cr, nul };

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
  for (char s : "+-*/\\^:.&|<>=~!@?;,()[]{}'%") t.c[static_cast<unsigned char>(s)] = symbol;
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
inline bool is_odd_white(U c) {  // white space other than blanks and tabs
  return c == '\f' || c == '\v';
}
template <class U>
inline bool is_blank(U c) {  // white space within a line
  return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

// The end of the run of word characters that starts at p, not beyond end.
// Narrow text is looked at 16 characters at a time, so that a run's length
// costs no branch per character.
template <class U>
inline const U* skip_word(const U* p, const U* end) {
  while (p < end && is_word(*p)) ++p;
  return p;
}

namespace detail {
// The first character at or after p that is one of Cs (Stop) or is none of
// them (!Stop), or end. Narrow text is looked at 16 characters at a time.
template <bool Stop, unsigned char... Cs, class U>
inline const U* scan(const U* p, const U* end) {
#if defined(__SSE2__)
  if constexpr (sizeof(U) == 1) {
    while (end - p >= 16) {
      __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i hit = _mm_setzero_si128();
      ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(Cs))))), ...);
      unsigned m = static_cast<unsigned>(_mm_movemask_epi8(hit));
      if constexpr (!Stop) m = ~m & 0xffffu;
      if (m) return p + __builtin_ctz(m);
      p += 16;
    }
  }
#endif
  while (p < end && ((*p == Cs) || ...) != Stop) ++p;
  return p;
}
}  // namespace detail

// The first quote, LF or CR at or after p, or end: where a string stops.
template <class U>
inline const U* find_string_stop(const U* p, const U* end) {
  return detail::scan<true, '\'', '\n', '\r'>(p, end);
}
// The first LF or CR at or after p, or end: where a line stops (a CR LF
// stops at its CR).
template <class U>
inline const U* find_line_end(const U* p, const U* end) {
  return detail::scan<true, '\n', '\r'>(p, end);
}
// The end of the run of blanks and tabs that starts at p.
template <class U>
inline const U* skip_blanks(const U* p, const U* end) {
  return detail::scan<false, ' ', '\t'>(p, end);
}

#if defined(__SSE2__)
namespace detail {
// Bytes of x in [lo, hi], as a byte mask.
inline __m128i in_range(__m128i x, unsigned char lo, unsigned char hi) {
  __m128i t = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(128 - lo)));
  return _mm_cmplt_epi8(t, _mm_set1_epi8(static_cast<char>(-128 + (hi - lo + 1))));
}
}  // namespace detail

template <>
inline const unsigned char* skip_word(const unsigned char* p, const unsigned char* end) {
  while (end - p >= 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i letter = detail::in_range(_mm_or_si128(x, _mm_set1_epi8(0x20)), 'a', 'z');
    __m128i digit = detail::in_range(x, '0', '9');
    __m128i under = _mm_cmpeq_epi8(x, _mm_set1_epi8('_'));
    unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), under)));
    if (m != 0xffff) return p + __builtin_ctz(~m);
    p += 16;
  }
  while (p < end && is_word(*p)) ++p;
  return p;
}
#endif

}  // namespace mtok::chars
