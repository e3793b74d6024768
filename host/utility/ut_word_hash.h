#pragma once

// The word-at-a-time byte hash the utility and IR tables share: each 8-byte
// word of the bytes is multiplied into the running state, then the last 0-7
// bytes as one word. The caller picks the starting state and the final
// mixing, so that each table keeps its own hash values.

#include <cstddef>
#include <cstdint>
#include <cstring>

// The multiplier each word is mixed in with; callers may seed the state with it.
inline constexpr std::uint64_t kUtWordHashMultiplier = 0x9fb21c651e98df25ULL;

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
    std::uint64_t word = 0;
    std::memcpy(&word, b + i, n - i);
    state = (state ^ word) * kUtWordHashMultiplier;
    state ^= state >> 29;
  }
  return state;
}
