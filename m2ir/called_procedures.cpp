#include "m2ir/called_procedures.h"

#include <ir/ir_constants.h>

mir_called_procedure& mir_called_procedures::record(_constant* procedure) {
  if (mir_called_procedure* member = table_.find(procedure)) return *member;
  mir_called_procedure& member = table_.insert(procedure, {procedure, nullptr, nullptr});
  mps_copy_constant(types_, procedure);
  return member;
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

void mir_called_procedures::empty() { table_.empty(member_release{types_}); }

void mir_called_procedures::clear() { table_.clear(member_release{types_}); }
