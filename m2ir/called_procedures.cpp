#include "m2ir/called_procedures.h"

#include <cstring>

#include <ir/ir_constants.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/context_memory.h"

namespace {

constexpr std::uint32_t kFirstSlots = 64;
// Emptying keeps storage up to this many slots; a table that grew past it
// for one large file gives it back, so later small files do not walk it.
constexpr std::uint32_t kKeptSlots = 4096;

void put(mir_called_procedure* slots, std::uint32_t slot_count, const mir_called_procedure& member) {
  const std::uint32_t mask = slot_count - 1;
  std::uint32_t i = member.procedure->hash & mask;
  while (slots[i].procedure != nullptr) i = (i + 1) & mask;
  slots[i] = member;
}

}  // namespace

void mir_called_procedures::grow() {
  const std::uint32_t grown = slot_count_ == 0 ? kFirstSlots : 2 * slot_count_;
  if (grown == 0) mxErrMsgId(ORVANT::legacy_two_part::nomem());
  auto* slots = mir_allocate_array<mir_called_procedure>(memory_, grown);
  std::memset(static_cast<void*>(slots), 0, sizeof(mir_called_procedure) * std::size_t{grown});
  for (std::uint32_t i = 0; i < slot_count_; ++i) {
    if (slots_[i].procedure != nullptr) put(slots, grown, slots_[i]);
  }
  ut_mem_free(memory_, slots_);
  slots_ = slots;
  slot_count_ = grown;
}

mir_called_procedure& mir_called_procedures::record(_constant* procedure) {
  if (slot_count_ != 0) {
    const std::uint32_t mask = slot_count_ - 1;
    for (std::uint32_t i = procedure->hash & mask; slots_[i].procedure != nullptr; i = (i + 1) & mask) {
      if (slots_[i].procedure == procedure) return slots_[i];
    }
  }
  if (2 * (count_ + 1) > slot_count_) grow();
  const std::uint32_t mask = slot_count_ - 1;
  std::uint32_t i = procedure->hash & mask;
  while (slots_[i].procedure != nullptr) i = (i + 1) & mask;
  slots_[i] = {mps_copy_constant(types_, procedure), nullptr, nullptr};
  ++count_;
  return slots_[i];
}

void mir_called_procedures::empty() {
  for (std::uint32_t i = 0; i < slot_count_ && count_ != 0; ++i) {
    mir_called_procedure& member = slots_[i];
    if (member.procedure == nullptr) continue;
    mps_delete_constant(types_, member.ans_function);
    mps_delete_constant(types_, member.function);
    mps_delete_constant(types_, member.procedure);
    member = {nullptr, nullptr, nullptr};
    --count_;
  }
  if (slot_count_ > kKeptSlots) {
    ut_mem_free(memory_, slots_);
    slots_ = nullptr;
    slot_count_ = 0;
  }
}

void mir_called_procedures::clear() {
  empty();
  if (slots_ != nullptr) ut_mem_free(memory_, slots_);
  slots_ = nullptr;
  slot_count_ = 0;
}
