#pragma once

// Internals shared by the tokenizer's sources: the reserved-word lookup and
// the layout of lex_state.

#include <cstdint>

#include "tokenizer/mtok.h"

namespace mtok {

// The raw kind of a reserved word, or 0 for any other word. The words of
// class-definition sections count only when `in_class`.
template <class U>
unsigned reserved_kind(const U* text, unsigned long length, bool in_class);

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
