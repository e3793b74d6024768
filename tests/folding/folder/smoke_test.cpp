/*
 * Folds one addition of two literals and checks the printed constant.
 */
#include "tests/folding/fold_fixture.h"

TEST_F(FoldTest, OnePlusTwo) {
  EXPECT_EQ(w.fold_all(w.call("plus", {w.int_literal(1), w.int_literal(2)})), "[mxArray 3.0]");
}
