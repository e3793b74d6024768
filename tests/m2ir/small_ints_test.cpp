#include "m2ir/small_ints.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/m2ir/translation_world.h"

namespace {

using m2irtest::translation_world;

// A small int is made once and its constant kept while the terms come and
// go, as the constant the table would give; an int outside the held range
// is made as before and goes with its last term. The world's end checks
// that the context's clear releases what is held.
TEST(SmallInts, ASmallIntKeepsItsConstantUntilTheContextIsCleared) {
  translation_world<char> w;
  mir_small_ints& ints = w.context->small_ints;
  const long before = w.live_constants();
  for (const std::int32_t value : {0, 3, mir_small_ints::kHeld - 1}) {
    SCOPED_TRACE(value);
    term_node* first = ints.term(7, value);
    EXPECT_EQ(w.print(first), std::to_string(value));
    EXPECT_EQ(mps_position(first), 7u);
    _constant* same = mps_new_int_constant(w.common(), value);
    EXPECT_EQ(same, first->constant) << "the table's own constant of the value";
    w.drop(same);
    w.drop(first);
    term_node* again = ints.term(9, value);
    _constant* reference = ints.reference(value);
    EXPECT_EQ(again->constant, reference);
    w.drop(reference);
    w.drop(again);
  }
  EXPECT_EQ(w.live_constants(), before + 3) << "the three held constants";
  for (const std::int32_t value : {-1, mir_small_ints::kHeld, 1 << 20}) {
    SCOPED_TRACE(value);
    term_node* t = ints.term(1, value);
    EXPECT_EQ(w.print(t), std::to_string(value));
    _constant* reference = ints.reference(value);
    EXPECT_EQ(reference, t->constant);
    w.drop(reference);
    w.drop(t);
  }
  EXPECT_EQ(w.live_constants(), before + 3) << "nothing held outside the range";
  ints.clear();
  EXPECT_EQ(w.live_constants(), before);
  term_node* remade = ints.term(0, 3);
  EXPECT_EQ(w.print(remade), "3") << "a cleared holder makes its constants again";
  w.drop(remade);
}

}  // namespace
