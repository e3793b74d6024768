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

StrTbl::StrTbl() { std::memset(buckets, 0xFF, sizeof buckets); }

// Every byte takes part (FNV-1a folded to 8 bits): names that share their
// first bytes and their length, such as x1 ... x9, still spread over the
// buckets. The bucket never shows in a P-file.
unsigned StrTbl::bucket_of(const unsigned char* text, int n) {
  std::uint32_t h = 2166136261u;
  for (int i = 0; i < n; ++i) h = (h ^ text[i]) * 16777619u;
  return (h ^ (h >> 8) ^ (h >> 16) ^ (h >> 24)) & 0xFF;
}

std::size_t StrTbl::length_of(std::int32_t e) const {
  const std::size_t end = e + 1 < count ? static_cast<std::size_t>(offsets[e + 1]) : text_length;
  return end - static_cast<std::size_t>(offsets[e]) - 1;
}

int StrTbl::enter(const unsigned char* s, int n) {
  const unsigned h = bucket_of(s, n);
  std::int32_t last = -1;
  for (std::int32_t e = buckets[h]; e != -1; e = links[e]) {
    // A string's length is the distance to the next one; put() cuts a text at
    // its first NUL, so the stored length is that of the cut text.
    const char* candidate = text + offsets[e];
    if (length_of(e) == static_cast<std::size_t>(n) && std::memcmp(candidate, s, n) == 0 &&
        std::memchr(s, 0, static_cast<std::size_t>(n)) == nullptr) {
      return e;
    }
    last = e;
  }
  put(s, n);
  const std::int32_t index = count;
  links[index] = -1;
  if (last == -1) {
    buckets[h] = index;
  } else {
    links[last] = index;
  }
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
    void* l = utRealloc(links, bytes);
    if (l == nullptr) pfile::raise_nomem();
    links = static_cast<std::int32_t*>(l);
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
  utFree(links);
  text = nullptr;
  offsets = nullptr;
  links = nullptr;
  text_capacity = 0;
  text_length = 0;
  entry_capacity = 0;
  count = 0;
  std::memset(buckets, 0xFF, sizeof buckets);
}
