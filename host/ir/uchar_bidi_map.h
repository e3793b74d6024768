#pragma once

// Stand-in for the host IR library's bidirectional map between positions in
// a UTF-16 text and the same positions in its ASCII copy.
//
// The lexer records one pair per token start, and the ASCII copy has one
// byte per UTF-16 unit, so nearly every pair lies at the same distance from
// the first pair on both sides. Those pairs are kept as one bit per unit of
// that distance (a text of n units costs n/8 bytes, whatever its number of
// tokens); any other pair goes to a sorted list of pairs. Lookups test the
// bit, then search the list.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace m_ir {

class uchar_bidi_map {
 public:
  // Records a pair; a pair already recorded is not added again. Inline: the
  // lexer records one pair per token.
  [[gnu::always_inline]] void insert(const char16_t* utf16, const char* ascii) {
    if (!base16_) [[unlikely]] {
      base16_ = utf16;
      base8_ = ascii;
    }
    std::uintptr_t d16 = reinterpret_cast<std::uintptr_t>(utf16) - reinterpret_cast<std::uintptr_t>(base16_);
    std::uintptr_t d8 = reinterpret_cast<std::uintptr_t>(ascii) - reinterpret_cast<std::uintptr_t>(base8_);
    if (d16 == 2 * d8 && (d8 >> 6) < bits_.size()) [[likely]] {
      std::uint64_t& word = bits_[d8 >> 6];
      std::uint64_t bit = std::uint64_t{1} << (d8 & 63);
      count_ += (word & bit) == 0;
      word |= bit;
      if ((d8 >> 6) > high_) high_ = d8 >> 6;
      return;
    }
    insert_slow(utf16, ascii);
  }
  // Makes room for pairs at the first n units from the first pair, so that a
  // text of n units is recorded without regrowth.
  void reserve(std::size_t n);
  // The ASCII position recorded for a UTF-16 position, or null.
  const char* find_ascii(const char16_t* utf16) const;
  // The UTF-16 position recorded for an ASCII position, or null.
  const char16_t* find_utf16(const char* ascii) const;
  void clear();
  std::size_t size() const { return count_ + pairs_.size(); }

 private:
  void insert_slow(const char16_t* utf16, const char* ascii);
  // Whether the bit at distance d (in units) from the first pair is set.
  bool has_bit(std::uintptr_t d) const { return (d >> 6) < bits_.size() && (bits_[d >> 6] >> (d & 63)) & 1; }

  const char16_t* base16_ = nullptr;  // the first pair recorded since the last clear
  const char* base8_ = nullptr;
  std::vector<std::uint64_t> bits_;   // bit d: the pair (base16_ + d, base8_ + d)
  std::size_t high_ = 0;              // the highest word of bits_ that may be nonzero
  std::size_t count_ = 0;             // bits set
  std::vector<std::pair<const char16_t*, const char*>> pairs_;  // every other pair
  bool ordered_ = true;               // pairs_ ascending on both sides
};

}  // namespace m_ir
