#pragma once

// A small hash table of the translation keyed by addresses, for what one
// translation looks up many times (the procedures it calls, the texts of the
// names it reads).
//
// The members lie in the slots themselves: open addressing over a
// power-of-two array at most three quarters full (fuller would lengthen the
// probes; emptier would spread a large table past the caches), from
// `Traits::hash(key)` on, or from `Traits::slot_of(key, slot_count)` for
// traits that place a key by the table's size. The
// array starts on a cache line and a member's size divides the line, so a
// probe reads the member it tests and nothing else, and a hit costs one line.
// A slot whose key (`Traits::key(member)`) is null is free, so a key is never
// null. Storage comes from the memory context; running out raises nomem and
// leaves the table as it was.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <utility/ut_memory.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/context_memory.h"

// A hash of an address: the bits above the allocation alignment, multiplied
// so that neighbouring blocks spread over the slots.
inline std::uint32_t mir_address_hash(const void* address) {
  return static_cast<std::uint32_t>((reinterpret_cast<std::uintptr_t>(address) * 0x9e3779b97f4a7c15ULL) >> 32);
}

// A home slot that keeps neighbouring addresses together, for keys made
// together and used together (names interned in the order they were read,
// constants made in that order): in a table whose slots take more than
// kMirSpreadBytes, the addresses of one run of 2^RunShift bytes start their
// probes on neighbouring slots, one for every 2^SlotShift bytes, in runs
// that the table's slots spread, so that keys used together share lines
// when few of the table's lines stay in the caches. A smaller table stays
// there: its keys are spread over it, for the shortest probes.
inline constexpr std::size_t kMirSpreadBytes = std::size_t{128} << 10;
template <unsigned RunShift, unsigned SlotShift>
inline std::uint32_t mir_run_slot(const void* address, std::uint32_t slot_count, std::size_t slot_bytes) {
  static_assert(RunShift > SlotShift && RunShift - SlotShift < 16);
  if (std::size_t{slot_count} * slot_bytes <= kMirSpreadBytes) return mir_address_hash(address);
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  constexpr unsigned run_slots_shift = RunShift - SlotShift;
  const auto run = reinterpret_cast<const void*>(at >> RunShift);
  const auto in_run = static_cast<std::uint32_t>((at >> SlotShift) & ((1u << run_slots_shift) - 1));
  return mir_address_hash(run) << run_slots_shift | in_run;
}

template <class Member, class Traits>
class mir_address_table {
 public:
  static constexpr std::size_t kCacheLine = 64;
  static_assert(std::is_trivially_copyable_v<Member>);
  static_assert(kCacheLine % sizeof(Member) == 0, "a member must not straddle a cache line");

  using key_type = std::remove_cv_t<std::remove_pointer_t<decltype(Traits::key(std::declval<const Member&>()))>>;

  void init(_memory_context* memory) { memory_ = memory; }
  std::uint32_t count() const { return count_; }
  // The number of slots the storage has room for (0 without storage).
  std::uint32_t slot_count() const { return slot_count_; }
  // Whether the next insertion grows the slots.
  bool full() const { return 4 * (std::size_t{count_} + 1) > 3 * std::size_t{slot_count_}; }

  // The member of `key` (not null), or null. Valid until the next insertion.
  Member* find(const key_type* key) {
    if (slot_count_ == 0) return nullptr;
    const std::uint32_t mask = slot_count_ - 1;
    for (std::uint32_t i = home(key);; i = (i + 1) & mask) {
      Member& m = slots_[i];
      const key_type* k = Traits::key(m);
      if (k == key) return &m;
      if (k == nullptr) return nullptr;
    }
  }
  // Enters `member`, whose key is not null and not in the table; returns its
  // cell, valid until the next insertion.
  Member& insert(const Member& member) {
    if (full()) grow();
    Member& cell = slots_[free_slot(home(Traits::key(member)))];
    cell = member;
    ++count_;
    return cell;
  }
  // Calls `release(member)` for every member and empties the table. The
  // storage is kept unless it has more than `kept_slots` slots: a table that
  // one large translation grew is let go rather than walked again.
  template <class F>
  void empty(F release, std::uint32_t kept_slots) {
    if (count_ != 0) {
      for (std::uint32_t i = 0; i < slot_count_; ++i) {
        if (Traits::key(slots_[i]) != nullptr) release(slots_[i]);
      }
      std::memset(static_cast<void*>(slots_), 0, sizeof(Member) * std::size_t{slot_count_});
      count_ = 0;
    }
    if (slot_count_ > kept_slots) free_storage();
  }
  // The same, then gives the storage back.
  template <class F>
  void clear(F release) {
    empty(release, 0);
  }

 private:
  static constexpr std::uint32_t kFirstSlots = 64;

  // The slot the probe for `key` starts from (slot_count_ not 0).
  std::uint32_t home(const key_type* key) const {
    if constexpr (requires { Traits::slot_of(key, slot_count_); }) {
      return Traits::slot_of(key, slot_count_) & (slot_count_ - 1);
    } else {
      return Traits::hash(key) & (slot_count_ - 1);
    }
  }
  // The first free slot from slot `i` on.
  std::uint32_t free_slot(std::uint32_t i) const {
    const std::uint32_t mask = slot_count_ - 1;
    while (Traits::key(slots_[i]) != nullptr) i = (i + 1) & mask;
    return i;
  }

  void grow() {
    const std::uint32_t grown = slot_count_ == 0 ? kFirstSlots : 2 * slot_count_;
    if (grown == 0) mxErrMsgId(ORVANT::legacy_two_part::nomem());
    // Room to start the slots on a cache line whatever the block's alignment.
    void* block = mir_allocate(memory_, mir_array_bytes(grown, sizeof(Member)) + kCacheLine);
    const std::size_t skip = (kCacheLine - reinterpret_cast<std::uintptr_t>(block) % kCacheLine) % kCacheLine;
    Member* old_slots = slots_;
    const std::uint32_t old_count = slot_count_;
    void* old_block = block_;
    block_ = block;
    slots_ = reinterpret_cast<Member*>(static_cast<unsigned char*>(block) + skip);
    slot_count_ = grown;
    std::memset(static_cast<void*>(slots_), 0, sizeof(Member) * std::size_t{slot_count_});
    for (std::uint32_t i = 0; i < old_count; ++i) {
      const Member& m = old_slots[i];
      if (Traits::key(m) != nullptr) slots_[free_slot(home(Traits::key(m)))] = m;
    }
    if (old_block != nullptr) ut_mem_free(memory_, old_block);
  }

  void free_storage() {
    if (block_ != nullptr) ut_mem_free(memory_, block_);
    block_ = nullptr;
    slots_ = nullptr;
    slot_count_ = 0;
  }

  _memory_context* memory_ = nullptr;
  void* block_ = nullptr;    // the storage, as allocated
  Member* slots_ = nullptr;  // in `block_`, on a cache line; at most three quarters used
  std::uint32_t slot_count_ = 0;
  std::uint32_t count_ = 0;
};
