#pragma once

// The fixed texts of the front end: string_literals::NAME<T>::value is a
// NUL-terminated array of T (char or char16_t) with the same characters in both
// widths. The rows are in string_literals.def.

#include <cstddef>

namespace string_literals {

#define MFE_STRING_LITERAL(NAME, TEXT)                          \
  template <class T>                                            \
  struct NAME;                                                  \
  template <>                                                   \
  struct NAME<char> {                                           \
    static constexpr char value[] = TEXT;                       \
  };                                                            \
  template <>                                                   \
  struct NAME<char16_t> {                                       \
    static constexpr char16_t value[] = u"" TEXT;               \
  };
#define MFE_TOKEN_TEXT_ONLY(NAME, SOURCE) MFE_STRING_LITERAL(NAME, SOURCE)
#define MFE_TOKEN_TEXT(NAME, SOURCE, IR) \
  MFE_STRING_LITERAL(NAME, SOURCE)       \
  MFE_STRING_LITERAL(M_IR_##NAME, IR)
#include "frontend/text/string_literals.def"

// Number of token source texts: the 93 token codes of the lexer and the
// parser's own terminals 93 to 96.
inline constexpr std::size_t kTokenSourceTextCount = 97;

// The source text of each token, indexed by token code: what writes a token
// back as source text.
template <class T>
inline constexpr const T* token_source_text[kTokenSourceTextCount] = {
#define MFE_TOKEN_TEXT_ONLY(NAME, SOURCE) NAME<T>::value,
#define MFE_TOKEN_TEXT(NAME, SOURCE, IR) NAME<T>::value,
#include "frontend/text/string_literals.def"
};

}  // namespace string_literals
