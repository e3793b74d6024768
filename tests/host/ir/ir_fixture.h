#pragma once

// The fixture of the IR tests: every test ends with the leak counter at
// zero and, once the contexts are cleared, no block of the memory context
// left.

#include <gtest/gtest.h>

#include "ir_world.h"

class IrTest : public ::testing::Test {
 protected:
  void TearDown() override {
    const mps_live_counts live = mps_ir_live_counts(&w.ir);
    EXPECT_EQ(live.constants, 0) << "constant references left";
    EXPECT_EQ(live.variables, 0) << "variables left";
    EXPECT_EQ(live.terms, 0) << "terms left";
    w.clear();
    EXPECT_EQ(ut_mem_live_blocks(w.memory), 0) << "blocks left after clearing the contexts";
  }

  ir_world w;
};
