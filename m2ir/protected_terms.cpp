#include "m2ir/protected_terms.h"

#include <ir/ir_terms.h>
#include <ir/ir_variables.h>

ProtectedTermVector::~ProtectedTermVector() {
  for (term_node* t : *this) mps_delete_term_recursively(ir_context, t);
}

ProtectTerm::~ProtectTerm() {
  if (owns && term != nullptr) mps_delete_term_recursively(ir_context, term);
}

namespace {

void initialize_list(_ir_context* ir, _term_list* list, unsigned long room) {
  mps_initialize_term_list(ir, list, room);
}
void initialize_list(_ir_context* ir, _variable_list* list, unsigned long room) {
  mps_initialize_variable_list(ir, list, room);
}
void release_list(_ir_context* ir, _term_list* list) noexcept { mps_delete_term_list_CPP(ir, list); }
void release_list(_ir_context* ir, _variable_list* list) noexcept {
  try {
    mps_delete_variable_list(ir, list);
  } catch (...) {
    // Releasing references allocates nothing; a destructor lets nothing out.
  }
}

}  // namespace

template <class List>
void ProtectList<List>::initialize(unsigned long room) {
  initialize_list(ir_context, &list, room);
}

template <class List>
void ProtectList<List>::release() noexcept {
  release_list(ir_context, &list);
}

template struct ProtectList<_term_list>;
template struct ProtectList<_variable_list>;
