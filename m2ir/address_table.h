#pragma once

// A small hash table of the translation keyed by addresses, for what one
// translation looks up many times and forgets at its end (the procedures it
// calls, the texts of the names it reads).
//
// The members lie one after another in an array of their own; open
// addressing over a power-of-two array of member numbers finds them from
// `Hash::of(key)`. Emptying costs what the table holds
// (a walk of the members and one clear of the numbers), however large it
// once grew. Storage comes from the memory context; running out raises
// nomem and leaves the table as it was.

#include <cstdint>
#include <cstring>

#include <utility/ut_memory.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/context_memory.h"

template <class Key, class Value, class Hash>
class mir_address_table {
 public:
  struct member {
    const Key* key;
    Value value;
  };

  void init(_memory_context* memory) { memory_ = memory; }
  std::uint32_t count() const { return count_; }

  // The value of `key`, or null. Valid until the next insertion.
  Value* find(const Key* key) {
    if (slot_count_ == 0) return nullptr;
    const std::uint32_t mask = slot_count_ - 1;
    for (std::uint32_t i = Hash::of(key) & mask; slots_[i] != 0; i = (i + 1) & mask) {
      member& m = members_[slots_[i] - 1];
      if (m.key == key) return &m.value;
    }
    return nullptr;
  }
  // Enters `key`, which is not in the table, with `value`; returns its cell.
  Value& insert(const Key* key, const Value& value) {
    if (2 * (count_ + 1) > slot_count_) grow();
    place(Hash::of(key), count_);
    members_[count_] = {key, value};
    return members_[count_++].value;
  }
  // Calls `f(key, value)` for every member, in the order they were entered.
  template <class F>
  void for_each(F f) const {
    for (std::uint32_t i = 0; i < count_; ++i) f(members_[i].key, members_[i].value);
  }
  // Calls `release(value)` for every member and empties the table, keeping
  // its storage.
  template <class F>
  void empty(F release) {
    for (std::uint32_t i = 0; i < count_; ++i) release(members_[i].value);
    if (count_ != 0) std::memset(slots_, 0, sizeof(std::uint32_t) * std::size_t{slot_count_});
    count_ = 0;
  }
  // The same, then gives the storage back.
  template <class F>
  void clear(F release) {
    empty(release);
    if (slots_ != nullptr) ut_mem_free(memory_, slots_);
    if (members_ != nullptr) ut_mem_free(memory_, members_);
    slots_ = nullptr;
    members_ = nullptr;
    slot_count_ = 0;
  }

 private:
  static constexpr std::uint32_t kFirstSlots = 64;

  // Member `index`'s number in the first free slot from `hash` on.
  void place(std::uint32_t hash, std::uint32_t index) {
    const std::uint32_t mask = slot_count_ - 1;
    std::uint32_t i = hash & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = index + 1;
  }

  void grow() {
    const std::uint32_t grown = slot_count_ == 0 ? kFirstSlots : 2 * slot_count_;
    if (grown == 0) mxErrMsgId(ORVANT::legacy_two_part::nomem());
    auto* slots = mir_allocate_array<std::uint32_t>(memory_, grown);
    member* members = nullptr;
    try {
      members = mir_allocate_array<member>(memory_, grown / 2);
    } catch (...) {
      ut_mem_free(memory_, slots);
      throw;
    }
    if (count_ != 0) std::memcpy(static_cast<void*>(members), members_, sizeof(member) * std::size_t{count_});
    if (slots_ != nullptr) ut_mem_free(memory_, slots_);
    if (members_ != nullptr) ut_mem_free(memory_, members_);
    slots_ = slots;
    members_ = members;
    slot_count_ = grown;
    std::memset(slots_, 0, sizeof(std::uint32_t) * std::size_t{slot_count_});
    for (std::uint32_t i = 0; i < count_; ++i) place(Hash::of(members_[i].key), i);
  }

  _memory_context* memory_ = nullptr;
  std::uint32_t* slots_ = nullptr;  // member number + 1, or 0 when free; at most half used
  member* members_ = nullptr;       // room for half the slots
  std::uint32_t slot_count_ = 0;
  std::uint32_t count_ = 0;
};
