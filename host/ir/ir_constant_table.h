#pragma once

// The table through which a type context keeps its constants unique per
// value: hashing and comparing values, finding, adding and removing
// constants, and freeing a constant's own storage. Internal to the library.

#include <cstddef>
#include <cstdint>

#include <ir/ir_state.h>
#include <utility/ut_word_hash.h>

namespace mps_detail {

namespace constant_hashing {

inline std::uint64_t mix(std::uint64_t h, std::uint64_t x) {
  h ^= x + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

// What every constant's hash starts from: its type.
inline std::uint64_t type_seed(const _type* type) { return mix(0, reinterpret_cast<std::uintptr_t>(type)); }

// The words of the bytes; the final avalanche spreads the result.
inline std::uint64_t bytes_hash(std::uint64_t h, const void* p, std::size_t n) {
  return mix(h, ut_hash_words(1469598103934665603ULL ^ n, p, n));
}

// The table probes linearly from the low bits: mix every bit into them,
// so that neighbouring values (the integers of a long script) spread over
// the table instead of filling one run that other lookups must cross.
inline std::uint32_t finish_hash(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  const auto folded = static_cast<std::uint32_t>(h ^ (h >> 32));
  return folded != 0 ? folded : 1;
}

}  // namespace constant_hashing

// The hash of a constant's type and value (never 0).
std::uint32_t constant_hash(const _constant* c);
// The same for a constant whose value is one word (int, double, boolean,
// type, builtin: the word constant_hash reads of it) and for one whose
// value is a text of `bytes` bytes (string, name, procedure, ustring): what
// a typed maker computes without a constant filled first.
inline std::uint32_t word_constant_hash(const _type* type, std::uint64_t word) {
  using namespace constant_hashing;
  return finish_hash(mix(type_seed(type), word));
}
inline std::uint32_t text_constant_hash(const _type* type, const void* chars, std::size_t bytes) {
  using namespace constant_hashing;
  return finish_hash(bytes_hash(type_seed(type), chars, bytes));
}
// The same for a function constant over the constant or variable at
// `held` (`holds_variable`: mps_constant_holds_variable or 0).
inline std::uint32_t function_constant_hash(const _type* type, std::uint16_t holds_variable, const void* held) {
  using namespace constant_hashing;
  return finish_hash(mix(mix(type_seed(type), holds_variable), reinterpret_cast<std::uintptr_t>(held)));
}
// Whether two constants have the same type and value.
bool same_constant(const _constant* a, const _constant* b);

// The constant of hash `hash` for which `same` holds, or null; then
// `*free_slot` is the empty slot where the search ended, the place of such
// a constant unless the table grows first.
template <class Same>
_constant* find_constant_by(const mps_type_state& s, std::uint32_t hash, std::uint32_t* free_slot, Same&& same) {
  *free_slot = 0;
  if (s.slot_count == 0) return nullptr;
  const std::uint32_t mask = s.slot_count - 1;
  for (std::uint32_t i = hash & mask;; i = (i + 1) & mask) {
    const mps_constant_slot& slot = s.slots[i];
    if (slot.constant == nullptr) {
      *free_slot = i;
      return nullptr;
    }
    if (slot.hash == hash && same(slot.constant)) return slot.constant;
  }
}
// The constant equal to `probe` (its hash set), or null, as above.
_constant* find_constant(const mps_type_state& s, const _constant* probe, std::uint32_t* free_slot);
// The array constant (of `array_type`) of the character row whose UTF-16
// units are those of `units` (char: each byte one unit), or null: found
// without making the array. `*hash` is that constant's hash and
// `*free_slot` as find_constant gives it, for the making of a missing one.
// 8-bit units that are not all ASCII are not looked up (their row is not
// their bytes): null, and `*hash` is 0, which no constant's hash is.
template <class Unit>
_constant* find_char_row(const mps_type_state& s, const _type* array_type, const Unit* units, std::size_t n,
                         std::uint32_t* hash, std::uint32_t* free_slot);
// A new constant of the probe's value (its hash set) that the table lacks,
// placed at `free_slot` as the search for it gave it (the table unchanged
// since), with one reference not counted as outstanding. Its storage is
// copied from the probe's when `copy_storage` is set, else taken from it (an
// array); when the constant cannot be made, storage not taken stays the
// caller's.
_constant* add_new_constant(_type_context* types, const _constant& probe, bool copy_storage,
                            std::uint32_t free_slot);
// Adds a constant that is not in the table, at `free_slot` as find_constant
// gave it for the constant (the table unchanged since); grows the table
// first when it must, so that a failure leaves the table as it was.
void add_constant(_memory_context* memory, mps_type_state& s, _constant* c, std::uint32_t free_slot);
void remove_constant(mps_type_state& s, const _constant* c);

// Makes the pools of the state's short texts.
void init_text_storage(_memory_context* memory, mps_type_state& s);
void release_text_storage(mps_type_state& s);
// Storage for a text of `bytes` bytes (its terminator included).
void* take_text_storage(_memory_context* memory, mps_type_state& s, std::size_t bytes);
// Gives back what take_text_storage gave for the same `bytes`.
void give_text_storage(_memory_context* memory, mps_type_state& s, const void* text, std::size_t bytes);

// Gives back what a constant owns besides its record (texts, elements, its
// array); references it holds are not released.
void free_constant_storage(_memory_context* memory, mps_type_state& s, _constant* c);

}  // namespace mps_detail
