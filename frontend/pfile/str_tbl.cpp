#include "frontend/pfile/str_tbl.h"

#include <cstring>
#include <limits>

#include <utility/ut_memory.h>

#include "frontend/pfile/pfile_raise.h"

namespace {

// The next capacity: twice the old plus 10, at least `needed`, never past
// what a 32-bit signed field holds.
std::int32_t grown(std::int32_t capacity, std::size_t needed) {
  constexpr std::size_t kMax = std::numeric_limits<std::int32_t>::max();
  std::size_t c = static_cast<std::size_t>(capacity);
  while (c <= needed) {
    if (c > (kMax - 10) / 2) {
      if (needed >= kMax) pfile::raise_nomem();
      c = kMax;
      break;
    }
    c = 2 * c + 10;
  }
  return static_cast<std::int32_t>(c);
}

}  // namespace

// FNV-1a: every byte takes part, so names that share their first bytes and
// their length, such as x1 ... x9, still spread over the index.
std::uint32_t StrTbl::hash_of(const unsigned char* text, std::size_t n) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ text[i]) * 16777619u;
  return h;
}

std::size_t StrTbl::length_of(std::int32_t e) const {
  const std::size_t end = e + 1 < count ? static_cast<std::size_t>(offsets[e + 1]) : text_length;
  return end - static_cast<std::size_t>(offsets[e]) - 1;
}

void StrTbl::grow_index() {
  constexpr std::uint32_t kFirstSlots = 64;
  const std::uint32_t fresh_count = slot_count == 0 ? kFirstSlots : 2 * slot_count;
  if (fresh_count == 0 || fresh_count > std::numeric_limits<std::uint32_t>::max() / sizeof(std::int32_t)) {
    pfile::raise_nomem();
  }
  auto* fresh = static_cast<std::int32_t*>(utMalloc(std::size_t{fresh_count} * sizeof(std::int32_t)));
  if (fresh == nullptr) pfile::raise_nomem();
  std::memset(fresh, 0xFF, std::size_t{fresh_count} * sizeof(std::int32_t));
  const std::uint32_t mask = fresh_count - 1;
  for (std::int32_t e = 0; e < count; ++e) {
    std::uint32_t slot = hash_of(reinterpret_cast<const unsigned char*>(text + offsets[e]), length_of(e)) & mask;
    while (fresh[slot] != -1) slot = (slot + 1) & mask;
    fresh[slot] = e;
  }
  utFree(slots);
  slots = fresh;
  slot_count = fresh_count;
}

int StrTbl::enter(const unsigned char* s, int n) {
  // A text holding a NUL never matches: put() keeps only the part before it.
  const bool has_nul = std::memchr(s, 0, static_cast<std::size_t>(n)) != nullptr;
  if (std::uint64_t{2} * (static_cast<std::uint64_t>(count) + 1) > slot_count) grow_index();
  const std::uint32_t mask = slot_count - 1;
  std::uint32_t slot = hash_of(s, static_cast<std::size_t>(n)) & mask;
  for (; slots[slot] != -1; slot = (slot + 1) & mask) {
    const std::int32_t e = slots[slot];
    if (!has_nul && length_of(e) == static_cast<std::size_t>(n) && std::memcmp(text + offsets[e], s, n) == 0) {
      return e;
    }
  }
  put(s, n);
  const std::int32_t index = count;
  // A text with a NUL is stored cut, under a hash that is not its own;
  // leaving it out of the index keeps every slot's hash true.
  if (!has_nul) slots[slot] = index;
  ++count;
  return index;
}

void StrTbl::put(const unsigned char* s, int n) {
  const std::size_t needed = std::size_t{text_length} + static_cast<std::size_t>(n) + 3;
  if (needed >= static_cast<std::size_t>(text_capacity)) {
    const std::int32_t capacity = grown(text_capacity, needed);
    void* p = utRealloc(text, static_cast<std::size_t>(capacity));
    if (p == nullptr) pfile::raise_nomem();
    text = static_cast<char*>(p);
    text_capacity = capacity;
  }
  if (count >= entry_capacity) {
    const std::int32_t capacity = grown(entry_capacity, static_cast<std::size_t>(count));
    const std::size_t bytes = static_cast<std::size_t>(capacity) * sizeof(std::int32_t);
    void* o = utRealloc(offsets, bytes);
    if (o == nullptr) pfile::raise_nomem();
    offsets = static_cast<std::int32_t*>(o);
    entry_capacity = capacity;
  }
  offsets[count] = static_cast<std::int32_t>(text_length);
  // Copies up to the first NUL and zero-fills the rest, like strncpy.
  char* dst = text + text_length;
  const void* nul = std::memchr(s, 0, static_cast<std::size_t>(n));
  const std::size_t copied = nul ? static_cast<const unsigned char*>(nul) - s : static_cast<std::size_t>(n);
  std::memcpy(dst, s, copied);
  std::memset(dst + copied, 0, static_cast<std::size_t>(n) - copied + 1);
  text_length += static_cast<std::uint32_t>(n) + 1;
}

void StrTbl::release() {
  utFree(text);
  utFree(offsets);
  utFree(slots);
  text = nullptr;
  offsets = nullptr;
  slots = nullptr;
  text_capacity = 0;
  text_length = 0;
  entry_capacity = 0;
  count = 0;
  slot_count = 0;
}
