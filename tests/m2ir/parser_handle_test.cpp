// The parser handle, through its entry points: set-up and teardown, parse
// trees of expressions, the elements of block-diagram array texts, numbers.
#include "m2ir/parser_handle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <utility/ut_memory.h>

namespace {

// The host's allocation functions of the handle, over a memory context of
// the test's own.
_memory_context* test_memory = nullptr;
int releases = 0;
bool refuse_allocation = false;

// The handle takes plain function pointers, so the switch that makes this fail has to be at file
// scope. A refusal is a null result, not an exception.
void* allocate(std::size_t size, _memory_context* memory, utWarningManagerContext*) {
  return refuse_allocation ? nullptr : ut_mem_alloc(memory, size);
}
// The host's release function is given the block alone, so the memory context must come from the
// file-scope pointer.
void release(void* block) {
  ++releases;
  ut_mem_free(test_memory, block);
}

class ParserHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_memory = ut_new_memory_context();
    releases = 0;
    refuse_allocation = false;
    info = ParserInfo_tag{&allocate, &release, message, static_cast<std::int32_t>(sizeof message)};
  }
  void TearDown() override {
    // Every test has to give back its handles, trees and arrays before this point, as one live
    // block fails it.
    EXPECT_EQ(ut_mem_live_blocks(test_memory), 0);
    ut_delete_memory_context(test_memory);
  }

  char message[200] = {};
  ParserInfo_tag info{};
};

TEST_F(ParserHandleTest, AHandleParsesExpressionsIntoTreesTheCallerOwns) {
  hParser_tag* handle = mpsInitOrvantParser(&info, test_memory, nullptr);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(mpsGetMemContextFromHParser(handle), test_memory);
  // The tree is the caller's and goes back through the same handle, so it has to be deleted before
  // the handle is terminated.
  _M_parse_tree_T<char>* tree = mpsTremlockGenerateParseTree(handle, "unused", "a + b(1)");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->node.kind, ExprGoal);
  EXPECT_EQ(tree->node.children[0].node.kind, Add);
  // A later parse leaves the copy as it was.
  EXPECT_EQ(mpsTremlockGenerateParseTree(handle, "unused", "a +"), nullptr);
  EXPECT_EQ(tree->node.children[0].node.kind, Add);
  mpsTremlockDeleteParseTree(handle, tree);
  EXPECT_EQ(mpsTermOrvantParser(handle), 0);
  EXPECT_EQ(releases, 0) << "a handle in use goes back through its memory context";
  EXPECT_EQ(mpsTermOrvantParser(nullptr), 0);
}

TEST_F(ParserHandleTest, TheElementsOfAnArrayTextAreNumberedRowByRow) {
  hParser_tag* handle = mpsInitOrvantParser(&info, test_memory, nullptr);
  struct Case {
    const char* text;
    std::vector<std::uint32_t> starts;
    std::vector<std::uint32_t> lengths;
  };
  // In the first text a+b starts at 0 with length 3, c(1) at 5 with length 4, and 10 and 20 at 11
  // and 14 with length 2. Commas, semicolons and plain blanks all separate elements, and the
  // blanks around an element are not counted.
  const Case cases[] = {
      {"a+b, c(1); 10 20", {0, 5, 11, 14}, {3, 4, 2, 2}},
      {" x ", {1}, {1}},
      {"", {}, {}},
      {";", {}, {}},
  };
  for (const Case& c : cases) {
    // The count starts at 99 so that a text without elements must really set it to 0.
    mcNonTermStrs_tag out{99, nullptr, nullptr};
    EXPECT_EQ(mpsTremlockFindTopLevelExprInString(handle, "block", c.text, &out), nullptr) << c.text;
    ASSERT_EQ(out.num_exprs, c.starts.size()) << c.text;
    EXPECT_EQ(std::vector<std::uint32_t>(out.expr_starts, out.expr_starts + out.num_exprs), c.starts) << c.text;
    EXPECT_EQ(std::vector<std::uint32_t>(out.expr_lengths, out.expr_lengths + out.num_exprs), c.lengths) << c.text;
    EXPECT_EQ(out.expr_starts == nullptr, c.starts.empty());
    // The arrays belong to the caller and come from the handle's memory context. Without elements
    // they are null, and freeing null does nothing.
    ut_mem_free(test_memory, out.expr_starts);
    ut_mem_free(test_memory, out.expr_lengths);
  }
  mpsTermOrvantParser(handle);
}

TEST_F(ParserHandleTest, ASyntaxErrorIsWrittenIntoTheCallersBuffer) {
  hParser_tag* handle = mpsInitOrvantParser(&info, test_memory, nullptr);
  mcNonTermStrs_tag out{};
  char* text = mpsTremlockFindTopLevelExprInString(handle, "block", "a + (", &out);
  // The result is the address of the caller's own buffer, so there is nothing to free.
  EXPECT_EQ(text, message);
  EXPECT_GT(std::string(text).size(), 0u);
  EXPECT_EQ(out.num_exprs, 0u);
  EXPECT_EQ(out.expr_starts, nullptr);
  mpsTermOrvantParser(handle);

  // With a buffer of one byte the message is empty; of four, cut to three.
  for (std::int32_t size : {1, 4}) {
    // The fill makes a write past the end visible: with size 1 the byte at index 1 must still be
    // x, with size 4 the one at index 4.
    std::fill(std::begin(message), std::end(message), 'x');
    info.message_buffer_size = size;
    handle = mpsInitOrvantParser(&info, test_memory, nullptr);
    text = mpsTremlockFindTopLevelExprInString(handle, "block", "a + (", &out);
    EXPECT_EQ(std::string(text).size(), static_cast<std::size_t>(size - 1)) << size;
    EXPECT_EQ(message[size], 'x') << "nothing past the buffer";
    mpsTermOrvantParser(handle);
  }
}

TEST_F(ParserHandleTest, ASetUpThatFailsGivesNoHandleAndLeavesNothing) {
  refuse_allocation = true;
  EXPECT_EQ(mpsInitOrvantParser(&info, test_memory, nullptr), nullptr);
  // The release function is called once even though the allocation gave nothing.
  EXPECT_EQ(releases, 1);
  refuse_allocation = false;
  bool made = false;
  // Each pass lets a later allocation fail, until set-up gets through. Every failure on the way
  // must give null, one release and no live block.
  for (long n = 2; !made; ++n) {
    // Ends the test if set-up never succeeds, where the loop would otherwise run on.
    ASSERT_LT(n, 10000);
    releases = 0;
    ut_mem_fail_nth(test_memory, n);
    hParser_tag* handle = mpsInitOrvantParser(&info, test_memory, nullptr);
    // Failing is switched off again before the handle is terminated or the next pass begins.
    ut_mem_fail_nth(test_memory, 0);
    if (handle != nullptr) {
      made = true;
      mpsTermOrvantParser(handle);
    } else {
      EXPECT_EQ(releases, 1) << "allocation " << n;
    }
    EXPECT_EQ(ut_mem_live_blocks(test_memory), 0) << "allocation " << n;
  }
}

TEST(ParseDouble, ReadsANumberAtTheStart) {
  struct Case {
    const char* text;
    bool read;
    double value;
  };
  // Reading stops at the first character that does not fit, so 2.5e1x gives 25; a leading blank is
  // skipped and 0x10 is read as hexadecimal 16.
  const Case cases[] = {
      {"", false, 0}, {"abc", false, 0}, {"0", true, 0}, {"2.5e1x", true, 25}, {" -3", true, -3}, {"0x10", true, 16},
  };
  for (const Case& c : cases) {
    // Starts at -1, so the cases that read nothing also show that the value is set to 0 on
    // failure.
    double value = -1;
    EXPECT_EQ(mpsTremlockParseDouble(c.text, &value), c.read) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  double value = 0;
  EXPECT_TRUE(mpsTremlockParseDouble("nan", &value));
  // NaN is unequal to itself, so it cannot go into the table above, which compares values.
  EXPECT_TRUE(std::isnan(value));
  mps_initialize_tremlock_messages(nullptr);
}

}  // namespace
