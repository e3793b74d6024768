/*
 * Fills the slot of a value its callers have range-checked, and empties every slot on clearing.
 */
#include "m2ir/small_ints.h"

_constant* mir_small_ints::make(std::int32_t value) {
  _constant* c = mps_new_int_constant(common_, value);
  constants_[value] = c;
  return c;
}

void mir_small_ints::clear() {
  for (_constant*& c : constants_) {
    if (c != nullptr) mps_delete_constant(common_->types, c);
    c = nullptr;
  }
}
