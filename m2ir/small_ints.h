#pragma once

// The int constants 0 to kHeld - 1 of one translation context. Code writes
// the same small ints again and again (literals such as 2, 10 or 255, output
// and argument counts, index positions), in every file: the first use of one
// makes its constant, and the context keeps that reference until it is
// cleared, so that later uses find it without a look-up in the constant
// table, and the table does not drop and remake it between translations.

#include <cstdint>

#include <ir/ir_term.h>

class mir_small_ints {
 public:
  static constexpr std::int32_t kHeld = 256;

  void init(_common_context* common) { common_ = common; }
  // A constant term at `position` of the int `value`.
  term_node* term(unsigned long position, std::int32_t value) {
    if (!held(value)) return mps_make_int_term(common_, position, value);
    return mps_new_constant_term(common_->ir, position, constant(value));
  }
  // A new reference to the int constant of `value`, for a maker that takes one.
  _constant* reference(std::int32_t value) {
    if (!held(value)) return mps_new_int_constant(common_, value);
    return mps_copy_constant(common_->types, constant(value));
  }
  // Releases the constants held; the holder makes them again on use.
  void clear();

 private:
  static bool held(std::int32_t value) { return value >= 0 && value < kHeld; }
  // The held constant of a small `value` (borrowed), made on first use.
  _constant* constant(std::int32_t value) {
    _constant* c = constants_[value];
    return c != nullptr ? c : make(value);
  }
  _constant* make(std::int32_t value);

  _common_context* common_ = nullptr;
  _constant* constants_[kHeld] = {};
};
