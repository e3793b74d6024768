#pragma once

// Internals shared by the tokenizer's sources: the reserved-word lookup and
// the layout of lex_state.

#include <cstdint>
#include <cstring>
#include <iterator>

#include <tokenizer/mtok.h>

namespace mtok {

// Reserved words. The words of class-definition sections are keywords only
// in the body of a class definition.

struct Reserved {
  const char* text;
  unsigned char length;
  unsigned char kind;
  bool class_only;  // a keyword only in the body of a class definition
};

// The tables have internal linkage, so that the scanner reaches them directly.
static constexpr Reserved reserved_words[] = {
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

// For each length and first letter, the reserved words that have them (at
// most two: `classdef` and `continue`, `elseif` and `events`, `persistent`
// and `properties`), as indexes into reserved_words plus one.
struct ReservedIndex {
  unsigned char slot[12][26][2];
};
constexpr ReservedIndex make_index() {
  ReservedIndex ix{};
  for (unsigned i = 0; i < std::size(reserved_words); ++i) {
    const Reserved& r = reserved_words[i];
    unsigned char* s = ix.slot[r.length][r.text[0] - 'a'];
    s[s[0] ? 1 : 0] = static_cast<unsigned char>(i + 1);
  }
  return ix;
}
static constexpr ReservedIndex reserved_index = make_index();

// Whether the n characters at p equal the first n of the word w.
template <class U>
static inline bool same_as_word(const U* p, const char* w, unsigned long n) {
  if constexpr (sizeof(U) == 1) {
    // At most ten characters: two overlapping loads from each side.
    auto load = [](const void* q, auto v) {
      std::memcpy(&v, q, sizeof v);
      return v;
    };
    if (n >= 8) return load(p, std::uint64_t{}) == load(w, std::uint64_t{}) &&
                       load(p + n - 8, std::uint64_t{}) == load(w + n - 8, std::uint64_t{});
    if (n >= 4) return load(p, std::uint32_t{}) == load(w, std::uint32_t{}) &&
                       load(p + n - 4, std::uint32_t{}) == load(w + n - 4, std::uint32_t{});
  }
  for (unsigned long i = 0; i < n; ++i) {
    if (p[i] != static_cast<unsigned char>(w[i])) return false;
  }
  return true;
}

// The reserved word that the `length` characters at `text` spell, whether or
// not it is a keyword only in class bodies; null for any other word.
template <class U>
static inline const Reserved* reserved_lookup(const U* text, unsigned long length) {
  if (length < 2 || length > 11) return nullptr;
  unsigned first = static_cast<unsigned>(text[0]) - 'a';
  if (first >= 26) return nullptr;
  const unsigned char* slots = reserved_index.slot[length][first];
  for (int k = 0; k < 2 && slots[k]; ++k) {
    const Reserved& r = reserved_words[slots[k] - 1];
    if (same_as_word(text + 1, r.text + 1, length - 1)) return &r;
  }
  return nullptr;
}

// The raw kind of a reserved word, or 0 for any other word. The words of
// class-definition sections count only when `in_class`.
template <class U>
static inline unsigned reserved_kind(const U* text, unsigned long length, bool in_class) {
  const Reserved* r = reserved_lookup(text, length);
  return r && (in_class || !r->class_only) ? r->kind : 0;
}

// lex_state.bits: bits 0-5 the bracket depth, bit 6 a continuation ends the
// last line, bits 7-10 the block-comment depth, bit 11 array state, bits
// 12-31 for the brackets at depths 0-19 whether the brace there indexes a
// value (`c{k}`) instead of building a cell array (deeper braces always
// build one: no real code indexes twenty brackets deep).
// lex_state.brackets: 2 bits per open bracket, the outermost in bits 0-1:
// 0 parenthesis, 1 square bracket, 2 brace, 3 parameter list of `@(`.
namespace state_bits {
enum : unsigned { paren = 0, square = 1, curly = 2, anon = 3 };
// The fields of lex_state::bits: the bracket depth, the continuation flag,
// the block-comment depth, the array-state flag, then one index-brace flag
// per bracket depth from bit 12 on.
inline constexpr unsigned kDepthMask = 0x3f;
inline constexpr unsigned kContinBit = 0x40;
inline constexpr int kBlockDepthShift = 7;
inline constexpr unsigned kBlockDepthMask = 0xfu << kBlockDepthShift;  // 0x780
inline constexpr unsigned kArrayBit = 0x800;
inline constexpr int kIndexBraceShift = 12;
// Inside some bracket or in array state: where white space can separate
// elements.
inline constexpr unsigned kInBracketsOrArray = kDepthMask | kArrayBit;
inline int depth(const lex_state& s) { return s.bits & kDepthMask; }
inline bool contin(const lex_state& s) { return s.bits & kContinBit; }
inline int block_depth(const lex_state& s) { return (s.bits & kBlockDepthMask) >> kBlockDepthShift; }
inline bool array(const lex_state& s) { return s.bits & kArrayBit; }
inline unsigned bracket_at(const lex_state& s, int i) { return (s.brackets >> (2 * i)) & 3; }
inline unsigned innermost(const lex_state& s) { return bracket_at(s, depth(s) - 1); }

inline void set_contin(lex_state& s, bool on) { s.bits = on ? (s.bits | kContinBit) : (s.bits & ~kContinBit); }
inline void set_block_depth(lex_state& s, int d) {
  s.bits = (s.bits & ~kBlockDepthMask) | (static_cast<unsigned>(d) << kBlockDepthShift);
}
inline void set_array(lex_state& s) { s.bits |= kArrayBit; }
inline constexpr int kIndexBraceDepths = 20;
inline bool index_brace_at(const lex_state& s, int i) { return i < kIndexBraceDepths && ((s.bits >> (kIndexBraceShift + i)) & 1); }
// Opens a bracket of `type`; an index brace when `index` (and not too deep).
inline void push(lex_state& s, unsigned type, bool index = false) {
  int d = depth(s);
  s.brackets = (s.brackets & ~(std::uint64_t{3} << (2 * d))) | (std::uint64_t{type} << (2 * d));
  if (d < kIndexBraceDepths) {
    const unsigned bit = 1u << (kIndexBraceShift + d);
    s.bits = index ? (s.bits | bit) : (s.bits & ~bit);
  }
  s.bits = (s.bits & ~kDepthMask) | static_cast<unsigned>(d + 1);
}
inline void pop(lex_state& s) { s.bits = (s.bits & ~kDepthMask) | static_cast<unsigned>(depth(s) - 1); }
}  // namespace state_bits

}  // namespace mtok
