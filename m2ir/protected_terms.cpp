#include "m2ir/protected_terms.h"

#include <ir/ir_terms.h>
#include <ir/ir_variables.h>

ProtectedTermVector::~ProtectedTermVector() {
  for (term_node* t : *this) mps_delete_term_recursively(ir_context, t);
}

ProtectTerm::~ProtectTerm() {
  if (owns && term != nullptr) mps_delete_term_recursively(ir_context, term);
}

ProtectTermList::ProtectTermList(_ir_context* ir, unsigned long room) : ir_context(ir), list{} {
  mps_initialize_term_list(ir, &list, room);
}

ProtectTermList::~ProtectTermList() {
  if (!owns) list.count = 0;
  mps_delete_term_list_CPP(ir_context, &list);
}

ProtectVariableList::ProtectVariableList(_ir_context* ir, unsigned long room) : ir_context(ir), list{} {
  mps_initialize_variable_list(ir, &list, room);
}

ProtectVariableList::~ProtectVariableList() {
  if (!owns) list.count = 0;
  try {
    mps_delete_variable_list(ir_context, &list);
  } catch (...) {
    // Releasing references allocates nothing; a destructor lets nothing out.
  }
}
