#include "m2ir/called_procedures.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <ir/ir_constants.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/context_memory.h"

void mir_called_procedures::reserve_call() {
  if (called_count_ < called_capacity_) return;
  constexpr std::uint32_t kFirstRoom = 64;
  const std::uint32_t capacity = called_capacity_ != 0 ? 2 * called_capacity_ : kFirstRoom;
  if (capacity == 0) mxErrMsgId(ORVANT::legacy_two_part::nomem());
  called_ = mir_reallocate_array(memory_, called_, capacity);
  called_capacity_ = capacity;
}

std::uint32_t mir_called_procedures::name_head(const _constant* procedure) {
  const std::uint32_t length = procedure->value.string.length;
  std::uint32_t head = 0;
  for (std::uint32_t i = 0; i < 4; ++i) {
    head = head << 8 | (i < length ? static_cast<unsigned char>(procedure->value.string.chars[i]) : 0u);
  }
  return head;
}

mir_called_procedure& mir_called_procedures::record_member(_constant* procedure, table& first, table& second) {
  // A member listed before, with room in the list: probes and a store, in a
  // function small enough to save no registers. The rest is out of line.
  mir_called_procedure* member = first.find(procedure);
  if (member == nullptr && second.count() != 0) member = second.find(procedure);
  if (member == nullptr || (member->listed_in != translation_ && called_count_ == called_capacity_)) {
    return enter_member(procedure, member, first);
  }
  if (member->listed_in != translation_) {
    member->listed_in = translation_;
    called_[called_count_++] = {procedure, member->name_head};
  }
  last_procedure_ = procedure;
  last_member_ = member;
  return *member;
}

mir_called_procedure& mir_called_procedures::enter_member(_constant* procedure, mir_called_procedure* member,
                                                          table& first) {
  // Room first: running out of memory leaves the member unlisted and the
  // table as it was.
  reserve_call();
  if (member == nullptr) {
    member = &first.insert({procedure, nullptr, nullptr, 0, name_head(procedure)});
    mps_copy_constant(types_, procedure);
  }
  member->listed_in = translation_;
  called_[called_count_++] = {procedure, member->name_head};
  last_procedure_ = procedure;
  last_member_ = member;
  return *member;
}

namespace {

std::string_view name_of(const _constant* c) { return std::string_view(c->value.string.chars, c->value.string.length); }

struct member_release {
  _type_context* types;
  void operator()(mir_called_procedure& member) const {
    mps_delete_constant(types, member.ans_function);
    mps_delete_constant(types, member.function);
    mps_delete_constant(types, member.procedure);
  }
};

}  // namespace

namespace {

// The first 16 bytes of a procedure's name as two big-endian words, zero
// past its end, so that keys compare as those bytes of the names do: the
// names of generated functions share far more than a four-byte head (a
// prefix, "%" and a number), and a key tells them apart without reading
// their characters again.
struct sort_key {
  std::uint64_t first;
  std::uint64_t second;
  _constant* procedure;
};

constexpr std::size_t kKeyBytes = 16;

sort_key key_of(_constant* procedure) {
  unsigned char bytes[kKeyBytes] = {};
  std::memcpy(bytes, procedure->value.string.chars, std::min<std::size_t>(procedure->value.string.length, kKeyBytes));
  auto word = [&bytes](std::size_t at) {
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < 8; ++i) w = w << 8 | bytes[at + i];
    return w;
  };
  return {word(0), word(8), procedure};
}

// The fewest procedures sorted by their keys; a shorter list is sorted in
// place, its names read where heads are equal.
constexpr std::uint32_t kKeyedSortCount = 256;

// Whether the name of `a` orders before that of `b`, for the rare heads or
// keys that are equal. A translation sorts its list once, at its end, when
// the sort's code has left the instruction cache: out of line, the name
// comparison leaves the sort's many inlined comparisons a call each.
[[gnu::noinline]] bool name_before(const _constant* a, const _constant* b) { return name_of(a) < name_of(b); }

}  // namespace

void mir_called_procedures::sort_by_name() {
  // Both orders are that of the names' bytes: heads and keys that differ
  // order the names as their bytes do, and equal ones leave it to the
  // names, so either sort makes the same comparisons with the same answers.
  if (called_count_ < kKeyedSortCount || !sort_by_keys()) {
    // Equal heads: the names share their first four bytes, or are shorter
    // and differ only in NULs after their end.
    std::sort(called_, called_ + called_count_, [](const listed& a, const listed& b) {
      if (a.name_head != b.name_head) return a.name_head < b.name_head;
      return name_before(a.procedure, b.procedure);
    });
  }
}

bool mir_called_procedures::sort_by_keys() {
  auto* keys = static_cast<sort_key*>(ut_mem_alloc(memory_, std::size_t{called_count_} * sizeof(sort_key)));
  if (keys == nullptr) return false;
  for (std::uint32_t i = 0; i < called_count_; ++i) keys[i] = key_of(called_[i].procedure);
  std::sort(keys, keys + called_count_, [](const sort_key& a, const sort_key& b) {
    if (a.first != b.first) return a.first < b.first;
    if (a.second != b.second) return a.second < b.second;
    return name_before(a.procedure, b.procedure);
  });
  // The head is the key's first four bytes.
  for (std::uint32_t i = 0; i < called_count_; ++i) {
    called_[i] = {keys[i].procedure, static_cast<std::uint32_t>(keys[i].first >> 32)};
  }
  ut_mem_free(memory_, keys);
  return true;
}

void mir_called_procedures::end_translation() {
  called_count_ = 0;
  forget_last();
  // After a wrap a member's number could be taken for the new
  // translation's: the members go, as they do past the bound.
  if (++translation_ == 0) translation_ = 1;
  if (table_.count() > kKeptProcedures || translation_ == 1) table_.empty(member_release{types_}, kKeptSlots);
  if (anonymous_.count() > kKeptProcedures || translation_ == 1) anonymous_.empty(member_release{types_}, kKeptSlots);
}

void mir_called_procedures::clear() {
  called_count_ = 0;
  forget_last();
  if (++translation_ == 0) translation_ = 1;
  table_.clear(member_release{types_});
  anonymous_.clear(member_release{types_});
  if (called_ != nullptr) ut_mem_free(memory_, called_);
  called_ = nullptr;
  called_capacity_ = 0;
}
