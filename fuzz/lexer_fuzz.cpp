// Fuzz target: the tokenizer over both character widths, and the lexer over
// the same text. Every token must start where the one before it ended, the
// lengths must add up to the text, the end kind must come back after the end,
// nothing may read outside the text, and the white-space-skipping entry must
// agree with next_token.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <tokenizer/mtok.h>

#include "frontend/lexer/lexer.h"

namespace {

template <class T>
std::vector<unsigned> scan(const typename MTOK_T<T>::uchar_t* text, std::size_t length, int mode) {
  std::vector<unsigned> tokens;
  MTOK_T<T> tok;
  MTOK_T<T>::initialize_state(&tok.state);
  tok.initialize(text, length, false);
  if (mode == 1) tok.set_expr_state();
  if (mode == 2) tok.set_array_state();
  std::size_t covered = 0;
  for (;;) {
    unsigned packed = tok.next_token();
    std::size_t n = mtok::length_of(packed);
    covered += n;
    tokens.push_back(packed);
    if (static_cast<std::size_t>(tok.offset) != covered) std::abort();
    if (mtok::kind_of(packed) == mtok::K_EOI) break;
    // Only the comma between array elements split by a continuation is empty.
    if ((n == 0 && mtok::kind_of(packed) != mtok::K_COMMA) || covered > length) std::abort();
  }
  if (covered != length) std::abort();
  if (tok.next_token() != 0 || tok.next_token() != 0) std::abort();
  lex_state copy = tok.state;
  char text_out[136];
  MTOK_T<T>::dump_state(text_out, &copy);
  (void)MTOK_T<T>::is_contin(&copy);
  (void)MTOK_T<T>::are_parens_unbal(&copy);
  (void)MTOK_T<T>::is_M_id(text, length);

  // The lexer's entry that passes over plain white space must give the same
  // stream with the white space folded into the skipped lengths.
  MTOK_T<T> skipper;
  skipper.initialize(text, length, false);
  if (mode == 1) skipper.set_expr_state();
  if (mode == 2) skipper.set_array_state();
  std::size_t i = 0;
  for (;;) {
    std::size_t white = 0, expected = 0;
    while (i < tokens.size() && mtok::kind_of(tokens[i]) == mtok::K_WHITE) expected += mtok::length_of(tokens[i++]);
    unsigned packed = skipper.next_token_skip_white(&white);
    if (i == tokens.size() || packed != tokens[i] || white != expected) std::abort();
    if (mtok::kind_of(packed) == mtok::K_EOI) break;
    ++i;
  }
  return tokens;
}

// The lexer's tokens lie in the text in order, and its end repeats.
template <class T>
void lex(LEXER_T<T>& lexer, const typename LEXER_T<T>::uchar_t* text, std::size_t length, int goal) {
  lexer.set_buffer(text, length, nullptr, goal);
  M_token_T<T> t;
  std::size_t last = 0;
  for (std::size_t n = 0;; ++n) {
    lexer.next_token(&t);
    if (t.code >= kMTokenCount || t.offset < last || t.offset > length) std::abort();
    if (t.code == M_EOI) break;
    if (t.offset + t.length > length || n > length) std::abort();
    last = t.offset;
  }
  lexer.next_token(&t);
  if (t.code != M_EOI) std::abort();
  (void)lexer.is_continued();
  (void)lexer.are_parens_unbal();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int mode = size > 0 ? data[0] % 3 : 0;
  // Exact-size copies, so that any read past the end is caught.
  std::vector<unsigned char> narrow(data, data + size);
  std::vector<unsigned> narrow_tokens = scan<char>(narrow.data(), narrow.size(), mode);
  std::vector<unsigned short> wide(size / 2);
  for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<unsigned short>(data[2 * i] | data[2 * i + 1] << 8);
  scan<char16_t>(wide.data(), wide.size(), mode);
  // The same bytes widened one to one: UTF-16 must agree with narrow on ASCII.
  std::vector<unsigned short> widened(data, data + size);
  std::vector<unsigned> wide_tokens = scan<char16_t>(widened.data(), widened.size(), mode);
  bool ascii = true;
  for (std::size_t i = 0; i < size; ++i) ascii = ascii && data[i] < 0x80;
  if (ascii && narrow_tokens != wide_tokens) std::abort();

  static LEXER_T<char> narrow_lexer;
  static LEXER_T<char16_t> wide_lexer;
  lex<char>(narrow_lexer, narrow.data(), narrow.size(), mode + 1);
  lex<char16_t>(wide_lexer, wide.data(), wide.size(), mode + 1);
  return 0;
}
