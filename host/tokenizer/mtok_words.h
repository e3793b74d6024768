#pragma once

// Internals shared by the tokenizer's sources: the reserved-word lookup and
// the layout of lex_state.

#include <cstdint>
#include <iterator>

#include "tokenizer/mtok.h"

namespace mtok {

// The raw kind of a reserved word, or 0 for any other word. The words of
// class-definition sections count only when `in_class`.

struct Reserved {
  const char* text;
  unsigned char length;
  unsigned char kind;
  bool class_only;  // a keyword only in the body of a class definition
};

// In alphabetical order: the words of one first letter stand together.
inline constexpr Reserved reserved_words[] = {
    {"break", 5, K_BREAK, false},
    {"case", 4, K_CASE, false},
    {"catch", 5, K_CATCH, false},
    {"classdef", 8, K_CLASSDEF, false},
    {"continue", 8, K_CONTINUE, false},
    {"else", 4, K_ELSE, false},
    {"elseif", 6, K_ELSEIF, false},
    {"end", 3, K_END, false},
    {"enumeration", 11, K_ENUMERATION, true},
    {"events", 6, K_EVENTS, true},
    {"for", 3, K_FOR, false},
    {"function", 8, K_FUNCTION, false},
    {"global", 6, K_GLOBAL, false},
    {"if", 2, K_IF, false},
    {"methods", 7, K_METHODS, true},
    {"otherwise", 9, K_OTHERWISE, false},
    {"parfor", 6, K_PARFOR, false},
    {"persistent", 10, K_PERSISTENT, false},
    {"properties", 10, K_PROPERTIES, true},
    {"return", 6, K_RETURN, false},
    {"spmd", 4, K_SPMD, false},
    {"switch", 6, K_SWITCH, false},
    {"try", 3, K_TRY, false},
    {"while", 5, K_WHILE, false},
};

// For each first letter, the range of reserved_words that begin with it.
struct FirstLetterIndex {
  unsigned char begin[26], end[26];
};
inline constexpr FirstLetterIndex make_index() {
  FirstLetterIndex ix{};
  for (unsigned i = 0; i < std::size(reserved_words); ++i) {
    int c = reserved_words[i].text[0] - 'a';
    if (ix.end[c] == 0) ix.begin[c] = static_cast<unsigned char>(i);
    ix.end[c] = static_cast<unsigned char>(i + 1);
  }
  return ix;
}

template <class U>
inline unsigned reserved_kind(const U* text, unsigned long length, bool in_class) {
  if (length < 2 || length > 11 || text[0] < 'a' || text[0] > 'z') return 0;
  static constexpr FirstLetterIndex index = make_index();
  int first = text[0] - 'a';
  for (unsigned j = index.begin[first]; j < index.end[first]; ++j) {
    const Reserved& r = reserved_words[j];
    if (r.length != length) continue;
    if (r.class_only && !in_class) continue;
    unsigned long i = 1;
    while (i < length && static_cast<U>(r.text[i]) == text[i]) ++i;
    if (i == length) return r.kind;
  }
  return 0;
}


// lex_state.bits: bits 0-5 the bracket depth, bit 6 a continuation ends the
// last line, bits 7-10 the block-comment depth, bit 11 array state.
// lex_state.brackets: 2 bits per open bracket, the outermost in bits 0-1:
// 0 parenthesis, 1 square bracket, 2 brace, 3 parameter list of `@(`.
namespace state_bits {
enum : unsigned { paren = 0, square = 1, curly = 2, anon = 3 };
inline int depth(const lex_state& s) { return s.bits & 0x3f; }
inline bool contin(const lex_state& s) { return s.bits & 0x40; }
inline int block_depth(const lex_state& s) { return (s.bits >> 7) & 0xf; }
inline bool array(const lex_state& s) { return s.bits & 0x800; }
inline unsigned bracket_at(const lex_state& s, int i) { return (s.brackets >> (2 * i)) & 3; }
inline unsigned innermost(const lex_state& s) { return bracket_at(s, depth(s) - 1); }

inline void set_contin(lex_state& s, bool on) { s.bits = on ? (s.bits | 0x40) : (s.bits & ~0x40u); }
inline void set_block_depth(lex_state& s, int d) {
  s.bits = (s.bits & ~(0xfu << 7)) | (static_cast<unsigned>(d) << 7);
}
inline void set_array(lex_state& s) { s.bits |= 0x800; }
inline void push(lex_state& s, unsigned type) {
  int d = depth(s);
  s.brackets = (s.brackets & ~(std::uint64_t{3} << (2 * d))) | (std::uint64_t{type} << (2 * d));
  s.bits = (s.bits & ~0x3fu) | static_cast<unsigned>(d + 1);
}
inline void pop(lex_state& s) { s.bits = (s.bits & ~0x3fu) | static_cast<unsigned>(depth(s) - 1); }
}  // namespace state_bits

}  // namespace mtok
