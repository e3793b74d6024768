#pragma once

// Renders the raw token stream of a text as one short word per token, so that
// tests can state expected streams compactly. Plain white space is left out;
// white space that became a comma shows as "_,".

#include <string>

#include <tokenizer/mtok.h>

namespace mtok_test {

// The short word for a raw kind ("id", "kw:if", "+", "BAD_STRING", ...).
std::string kind_word(unsigned kind);

// Tokenizes `source` (UTF-8) with MTOK_T<T>: for char16_t after converting it
// to UTF-16. Also checks that the tokens are contiguous, that they cover the
// text and that the end kind repeats; a failure is reported through gtest.
template <class T>
std::string render(const std::string& source, bool array_state = false, bool expr_state = false);

}  // namespace mtok_test
