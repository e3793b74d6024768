#pragma once

// The word-at-a-time byte hash the utility and IR tables share: each 8-byte
// word of the bytes is multiplied into the running state, then the last 0-7
// bytes as one word. The caller picks the starting state and the final
// mixing, so that each table keeps its own hash values.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The multiplier each word is mixed in with; callers may seed the state with it.
inline constexpr std::uint64_t kUtWordHashMultiplier = 0x9fb21c651e98df25ULL;

// The last 1-7 bytes at `b` as a word: what a copy of them into a zeroed
// word gives, read on a little-endian machine with two overlapping loads of
// a fixed size instead of a copy of a variable one.
inline std::uint64_t ut_hash_tail_word(const unsigned char* b, std::size_t n) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    if (n >= 4) {
      std::uint32_t low = 0, high = 0;
      std::memcpy(&low, b, 4);
      std::memcpy(&high, b + n - 4, 4);
      return low | std::uint64_t{high} << (8 * (n - 4));
    }
    if (n >= 2) {
      std::uint16_t low = 0, high = 0;
      std::memcpy(&low, b, 2);
      std::memcpy(&high, b + n - 2, 2);
      return low | std::uint64_t{high} << (8 * (n - 2));
    }
    return b[0];
  }
  std::memcpy(&word, b, n);
  return word;
}

inline std::uint64_t ut_hash_words(std::uint64_t state, const void* bytes, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, b + i, 8);
    state = (state ^ word) * kUtWordHashMultiplier;
    state ^= state >> 29;
  }
  if (i < n) {
    const std::uint64_t word = ut_hash_tail_word(b + i, n - i);
    state = (state ^ word) * kUtWordHashMultiplier;
    state ^= state >> 29;
  }
  return state;
}
