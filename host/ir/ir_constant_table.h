#pragma once

// The table through which a type context keeps its constants unique per
// value: hashing and comparing values, finding, adding and removing
// constants, and freeing a constant's own storage. Internal to the library.

#include <cstddef>
#include <cstdint>

#include <ir/ir_state.h>

namespace mps_detail {

// The hash of a constant's type and value (never 0).
std::uint32_t constant_hash(const _constant* c);
// Whether two constants have the same type and value.
bool same_constant(const _constant* a, const _constant* b);

// The constant equal to `probe`, or null; then `*free_slot` is the empty
// slot where the search ended, the place of such a constant unless the
// table grows first.
_constant* find_constant(const mps_type_state& s, const _constant* probe, std::uint32_t* free_slot);
// The array constant (of `array_type`) of the character row whose UTF-16
// units are those of `units` (char: ASCII only, each byte one unit), or
// null: found without making the array. `*hash` is that constant's hash,
// for the making of a missing one.
template <class Unit>
_constant* find_char_row(const mps_type_state& s, const _type* array_type, const Unit* units, std::size_t n,
                         std::uint32_t* hash);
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

// Gives back what a constant owns besides its record (texts, elements, its
// array); references it holds are not released.
void free_constant_storage(_memory_context* memory, mps_type_state& s, _constant* c);

}  // namespace mps_detail
