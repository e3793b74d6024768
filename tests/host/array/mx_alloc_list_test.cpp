// Allocation-list contexts nest per thread; restoring with a token closes
// what was opened after it, and a token that does not close the innermost
// context is counted.

#include <gtest/gtest.h>

#include <array/mx_alloc_list.h>
#include <thread>

namespace {

using mfehost::array::alloc_list_depth;
using mfehost::array::alloc_list_mismatches;

class AllocList : public ::testing::Test {
 protected:
  void SetUp() override { mfehost::array::clear_alloc_list_mismatches(); }
  void TearDown() override {
    EXPECT_EQ(alloc_list_depth(), 0u);
    mfehost::array::clear_alloc_list_mismatches();
  }
};

TEST_F(AllocList, NestedContextsRestoreInOrder) {
  const mxAllocListToken outer = mxEnterNewAllocListContext();
  const mxAllocListToken inner = mxEnterNewAllocListContext();
  EXPECT_EQ(alloc_list_depth(), 2u);
  mxRestorePreviousAllocListContext(inner);
  EXPECT_EQ(alloc_list_depth(), 1u);
  mxRestorePreviousAllocListContext(outer);
  EXPECT_EQ(alloc_list_mismatches(), 0u);
}

TEST_F(AllocList, OutOfOrderAndRepeatedRestoresAreCounted) {
  struct Case {
    const char* what;
    int restore_inner_times;
    bool restore_outer_first;
    std::uint32_t mismatches;
  };
  const Case cases[] = {
      {"outer first closes both", 0, true, 1},
      {"inner twice", 2, false, 1},
      {"outer then inner", 1, true, 2},
  };
  for (const Case& c : cases) {
    mfehost::array::clear_alloc_list_mismatches();
    const mxAllocListToken outer = mxEnterNewAllocListContext();
    const mxAllocListToken inner = mxEnterNewAllocListContext();
    if (c.restore_outer_first) mxRestorePreviousAllocListContext(outer);
    for (int i = 0; i < c.restore_inner_times; ++i) mxRestorePreviousAllocListContext(inner);
    if (!c.restore_outer_first) mxRestorePreviousAllocListContext(outer);
    EXPECT_EQ(alloc_list_depth(), 0u) << c.what;
    EXPECT_EQ(alloc_list_mismatches(), c.mismatches) << c.what;
  }
}

TEST_F(AllocList, EachThreadHasItsOwnDepth) {
  const mxAllocListToken here = mxEnterNewAllocListContext();
  std::uint32_t there = 99;
  std::thread([&] { there = alloc_list_depth(); }).join();
  EXPECT_EQ(there, 0u);
  mxRestorePreviousAllocListContext(here);
}

}  // namespace
