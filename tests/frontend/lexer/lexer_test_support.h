#pragma once

// Helpers for the lexer tests: run a lexer of either width over UTF-8 source
// and collect its tokens.

#include <string>
#include <vector>

#include <fl/i18n.h>

#include "frontend/lexer/lexer.h"

namespace lexer_test {

template <class T>
using units_t = std::basic_string<typename LEXER_T<T>::uchar_t>;

template <class T>
units_t<T> units(const std::string& s) {
  if constexpr (sizeof(T) == 1) {
    return units_t<T>(s.begin(), s.end());
  } else {
    std::u16string w = fl::i18n::to_ustring(s);
    return units_t<T>(w.begin(), w.end());
  }
}

template <class T>
std::basic_string<T> name(const char* s) {
  return std::basic_string<T>(s, s + std::char_traits<char>::length(s));
}

// The tokens of `source` up to and including M_EOI. The text lives in `keep`.
template <class T>
std::vector<M_token_T<T>> lex(LEXER_T<T>& lexer, const std::string& source, units_t<T>& keep,
                              const T* file_name = nullptr, ParserGoal goal = 0) {
  keep = units<T>(source);
  lexer.set_buffer(keep.data(), keep.size(), file_name, goal);
  std::vector<M_token_T<T>> out;
  M_token_T<T> t;
  do {
    lexer.next_token(&t);
    out.push_back(t);
  } while (t.code != M_EOI && out.size() < keep.size() + 4);
  return out;
}

// Token code names, space-separated, without the final M_EOI.
template <class T>
std::string codes(const std::vector<M_token_T<T>>& tokens) {
  std::string s;
  for (const auto& t : tokens) {
    if (t.code == M_EOI) break;
    if (!s.empty()) s += ' ';
    s += LEXER_T<T>::tokname(t.code);
  }
  return s;
}

}  // namespace lexer_test
