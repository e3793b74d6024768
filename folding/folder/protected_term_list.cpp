/*
 * Creates a term list and binds its deleter to the same IR context, owning it from the start.
 */
#include "folding/folder/protected_term_list.h"

#include <ir/ir_variables.h>

mps_protect_new_term_list::mps_protect_new_term_list(_ir_context* ir, unsigned long capacity)
    : utSafeCPointer([ir](_term_list* list) { mps_mem_delete_term_list_CPP(ir, list); }) {
  pointer = mps_new_term_list(ir, capacity);
  owns = true;
}
