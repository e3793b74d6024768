// Reserved words, identifier syntax and the state queries of the tokenizer.
#include <cstdio>
#include <iterator>

#include <tokenizer/mtok.h>
#include <tokenizer/mtok_chars.h>
#include <tokenizer/mtok_words.h>


// Null text is answered with false before the lookup reads any character. With in_class false,
// `methods` or `events` is an ordinary word; with it true, both are reserved.
template <class T>
bool MTOK_T<T>::is_reserved_word(const uchar_t* text, unsigned long length, bool in_class) {
  return text && mtok::reserved_kind(text, length, in_class) != 0;
}

// An underscore or digit is accepted only after a leading letter, so `a_1` passes and `_a` fails.
// Section words such as `properties` pass too, because the reserved check is made as if outside a
// class body.
template <class T>
bool MTOK_T<T>::is_M_id(const uchar_t* text, unsigned long length) {
  if (!text || length == 0 || mtok::chars::of(text[0]) != mtok::chars::letter) return false;
  for (unsigned long i = 1; i < length; ++i) {
    if (!mtok::chars::is_word(text[i])) return false;
  }
  return !is_reserved_word(text, length, false);
}

template <class T>
void MTOK_T<T>::initialize_state(lex_state* s) {
  *s = lex_state{0, 0};
}

// A null s asks about the tokenizer's own current state, whereas is_contin and are_parens_unbal
// answer false for null.
template <class T>
bool MTOK_T<T>::in_block_comment(const lex_state* s) const {
  return mtok::state_bits::block_depth(s ? *s : state) > 0;
}

template <class T>
bool MTOK_T<T>::is_contin(const lex_state* s) {
  return s && mtok::state_bits::contin(*s);
}

template <class T>
bool MTOK_T<T>::are_parens_unbal(const lex_state* s) {
  return s && mtok::state_bits::depth(*s) > 0;
}

template <class T>
void MTOK_T<T>::dump_state(char* out, const lex_state* s) {
  using namespace mtok::state_bits;
  char open[mtok::kMaxBracketDepth + 1];
  int d = depth(*s);
  // The two-bit bracket type picks the character, outermost bracket first: brackets = 6 at depth 2
  // gives types 2 then 1, printed as `{[`.
  for (int i = 0; i < d; ++i) open[i] = "([{@"[bracket_at(*s, i)];
  open[d] = 0;
  // At most 32 bracket characters and short fields: well under 136 bytes.
  std::snprintf(out, 136, "depth %d [%s] contin %d block-comment %d array %d", d, open,
                contin(*s) ? 1 : 0, block_depth(*s), array(*s) ? 1 : 0);
}

// The member templates are defined in this source, so other sources can link only to the character
// types instantiated here.
#define MFE_MTOK_QUERIES(T)                                                        \
  template bool MTOK_T<T>::is_reserved_word(const uchar_t*, unsigned long, bool); \
  template bool MTOK_T<T>::is_M_id(const uchar_t*, unsigned long);               \
  template void MTOK_T<T>::initialize_state(lex_state*);                         \
  template bool MTOK_T<T>::in_block_comment(const lex_state*) const;             \
  template bool MTOK_T<T>::is_contin(const lex_state*);                          \
  template bool MTOK_T<T>::are_parens_unbal(const lex_state*);                   \
  template void MTOK_T<T>::dump_state(char*, const lex_state*);
MFE_MTOK_QUERIES(char)
MFE_MTOK_QUERIES(char16_t)
