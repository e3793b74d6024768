#include <utility/ut_namehash.h>
#include <utility/ut_word_hash.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// The words of the name, then an avalanche, so that the low bits the table
// probes from depend on every byte.
std::uint64_t name_hash(const char* name, std::size_t n) {
  std::uint64_t h = ut_hash_words((0x243f6a8885a308d3ULL ^ n) * kUtWordHashMultiplier, name, n);
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ULL;
  h ^= h >> 32;
  return h;
}

// One interned name: its hash and length beside the pointer, so that a
// probe reads the characters of a name only when both agree.
struct slot {
  std::uint32_t hash;
  std::uint32_t length;
  const char* chars;  // null: the slot is empty
};

constexpr std::size_t kFirstSlots = 1024;           // a power of two
constexpr std::size_t kCharBlockBytes = 64 * 1024;  // the arena's usual block
constexpr std::size_t kOwnBlockBytes = kCharBlockBytes / 4;  // longer names get a block each

}  // namespace

// Open addressing with linear probes over a power-of-two slot count, at most
// half full; the characters of names lie in blocks that are never freed
// before the table, so that an interned pointer stays valid.
struct _namehash_context {
  std::mutex mutex;
  std::vector<slot> slots = std::vector<slot>(kFirstSlots);
  std::size_t count = 0;
  std::vector<std::unique_ptr<char[]>> blocks;
  char* next = nullptr;  // free room of the current block
  std::size_t room = 0;

  const char* find_or_add(const char* name, std::size_t n);

 private:
  void grow();
  const char* store(const char* name, std::size_t n);
};

void _namehash_context::grow() {
  std::vector<slot> grown(2 * slots.size());
  const std::size_t mask = grown.size() - 1;
  for (const slot& s : slots) {
    if (s.chars == nullptr) continue;
    std::size_t i = s.hash & mask;
    while (grown[i].chars != nullptr) i = (i + 1) & mask;
    grown[i] = s;
  }
  slots.swap(grown);
}

const char* _namehash_context::store(const char* name, std::size_t n) {
  const std::size_t bytes = n + 1;
  char* chars = nullptr;
  if (bytes > kOwnBlockBytes) {
    blocks.push_back(std::make_unique_for_overwrite<char[]>(bytes));
    chars = blocks.back().get();
  } else {
    if (bytes > room) {
      blocks.push_back(std::make_unique_for_overwrite<char[]>(kCharBlockBytes));
      next = blocks.back().get();
      room = kCharBlockBytes;
    }
    chars = next;
    next += bytes;
    room -= bytes;
  }
  std::memcpy(chars, name, n);
  chars[n] = 0;
  return chars;
}

const char* _namehash_context::find_or_add(const char* name, std::size_t n) {
  const auto hash = static_cast<std::uint32_t>(name_hash(name, n));
  std::size_t mask = slots.size() - 1;
  std::size_t i = hash & mask;
  for (; slots[i].chars != nullptr; i = (i + 1) & mask) {
    const slot& s = slots[i];
    if (s.hash == hash && s.length == n && std::memcmp(s.chars, name, n) == 0) return s.chars;
  }
  // A name longer than a length field holds is not interned: no such name
  // is read from source, and it could not be told from a shorter one.
  if (n > UINT32_MAX) throw std::bad_alloc();
  if (2 * (count + 1) > slots.size()) {
    grow();
    mask = slots.size() - 1;
    i = hash & mask;
    while (slots[i].chars != nullptr) i = (i + 1) & mask;
  }
  const char* chars = store(name, n);
  slots[i] = slot{hash, static_cast<std::uint32_t>(n), chars};
  ++count;
  return chars;
}

_namehash_context* ut_new_namehash_context() { return new _namehash_context; }
void ut_delete_namehash_context(_namehash_context* ctx) { delete ctx; }

namespace {

// The name in `ctx`'s table, or the process-wide table's when `ctx` is null.
const char* add_to(_namehash_context* ctx, const char* chars, std::size_t length) {
  static _namehash_context global;
  _namehash_context& table = ctx != nullptr ? *ctx : global;
  std::lock_guard lock(table.mutex);
  return table.find_or_add(chars, length);
}

}  // namespace

const char* ut_namehash_add(_namehash_context* ctx, const char* name) {
  return add_to(ctx, name, std::strlen(name));
}

const char* ut_namehash_add_n(_namehash_context* ctx, const char* chars, std::size_t length) {
  return add_to(ctx, chars, length);
}
