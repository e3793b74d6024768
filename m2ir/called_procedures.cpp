#include "m2ir/called_procedures.h"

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

mir_called_procedure& mir_called_procedures::record(_constant* procedure) {
  mir_called_procedure* member = table_.find(procedure);
  if (member != nullptr && member->called_in == translation_) return *member;
  // Room first: running out of memory leaves the member unlisted and the
  // table as it was.
  reserve_call();
  if (member == nullptr) {
    member = &table_.insert(procedure, {procedure, nullptr, nullptr, 0});
    mps_copy_constant(types_, procedure);
  }
  member->called_in = translation_;
  called_[called_count_++] = procedure;
  return *member;
}

namespace {

struct member_release {
  _type_context* types;
  void operator()(mir_called_procedure& member) const {
    mps_delete_constant(types, member.ans_function);
    mps_delete_constant(types, member.function);
    mps_delete_constant(types, member.procedure);
  }
};

}  // namespace

void mir_called_procedures::empty() {
  called_count_ = 0;
  ++translation_;
  if (table_.count() > kKeptProcedures) table_.empty(member_release{types_});
}

void mir_called_procedures::clear() {
  called_count_ = 0;
  ++translation_;
  table_.clear(member_release{types_});
  if (called_ != nullptr) ut_mem_free(memory_, called_);
  called_ = nullptr;
  called_capacity_ = 0;
}
