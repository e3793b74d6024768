/*
 * Checks four small parts of the utility library: appending to a bounded character buffer, turning
 * a text position into a line and column, registering and looking up message tables, and a
 * restartable tick timer. The buffer and position tests work on local data alone. The message
 * tests share the constant table declared before them and draw storage from a memory context,
 * whose live block count shows that clearing gives everything back. The timer keeps its state
 * between calls, so the steps of its test depend on their order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <utility/ut_buffer.h>
#include <utility/ut_message.h>
#include <utility/ut_perf.h>

namespace {

TEST(StringBuffer, AppendsWithinTheRoomAndMovesOn) {
  char storage[8];
  std::memset(storage, '#', sizeof storage);
  // The buffer is told of 5 of the 8 bytes, so the last three '#' would reveal a write past the
  // room.
  _string_buffer b{storage, 5};
  EXPECT_EQ(ut_bputs("ab", &b), 2u);
  EXPECT_EQ(ut_bputs("cdef", &b), 3u);  // only three fit
  EXPECT_EQ(ut_bputs("g", &b), 0u);
  EXPECT_EQ(std::string(storage, 8), "abcde###");  // nothing past the room, no terminator
  EXPECT_EQ(b.pos, storage + 5);
  EXPECT_EQ(b.room, 0u);
  EXPECT_EQ(ut_bputs(nullptr, &b), 0u);
  EXPECT_EQ(ut_bputs("x", nullptr), 0u);
}

// The fixture holds nothing; it only lets the tests below run once for char and once for char16_t.
template <class T>
class BufferPositionTest : public ::testing::Test {};
using CharTypes = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(BufferPositionTest, CharTypes);

TYPED_TEST(BufferPositionTest, LinesAndColumnsFromOne) {
  using T = TypeParam;
  const char* narrow = "ab\ncd\r\nef\rg\n\nh";
  std::basic_string<T> text(narrow, narrow + std::strlen(narrow));
  struct Case {
    std::size_t position;
    unsigned long line, column;
  };
  const Case cases[] = {
      {0, 1, 1},    // a
      {2, 1, 3},    // the LF that ends line 1
      {3, 2, 1},    // c
      {5, 2, 3},    // CR of CR LF
      {6, 2, 4},    // LF of CR LF: the same line end
      {7, 3, 1},    // e
      {9, 3, 3},    // a CR alone ends a line
      {10, 4, 1},   // g
      {12, 5, 1},   // empty line
      {13, 6, 1},   // h
      {14, 6, 2},   // the terminator
      {1000, 6, 2}  // past the end: the terminator, nothing read beyond it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ut_buf_line(text.c_str(), c.position), c.line) << c.position;
    EXPECT_EQ(ut_buf_column(text.c_str(), c.position), c.column) << c.position;
  }
  EXPECT_EQ(ut_buf_line(static_cast<const T*>(nullptr), 5), 1u);
  EXPECT_EQ(ut_buf_column(static_cast<const T*>(nullptr), 5), 1u);
}

// With a length, a NUL is a character like any other: the count goes on
// past it, and stops at the length.
TYPED_TEST(BufferPositionTest, WithALengthNulsDoNotEndTheText) {
  using T = TypeParam;
  const char narrow[] = "a%\0b\nc = d\r";
  // The size comes from sizeof, less the literal's own terminator, which gives 11 characters;
  // strlen would stop at the NUL at position 2.
  const std::basic_string<T> text(narrow, narrow + sizeof narrow - 1);
  const struct {
    std::size_t position;
    unsigned long line, column;
  } cases[] = {{2, 1, 3}, {3, 1, 4}, {5, 2, 1}, {10, 2, 6}, {11, 3, 1}, {99, 3, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(ut_buf_line(text.data(), text.size(), c.position), c.line) << c.position;
    EXPECT_EQ(ut_buf_column(text.data(), text.size(), c.position), c.column) << c.position;
  }
  // Without one, the text ends at the NUL.
  EXPECT_EQ(ut_buf_line(text.data(), 9), 1u);
}

const std::uint32_t codes_a[] = {0x450001, 0x450002};
const char* const names_a[] = {"A1", "A2"};
const char* const texts_a[] = {"first", "second"};
// The three arrays run in parallel, so index 1 ties 0x450002 to "A2" and "second". The upper 16
// bits of every code must equal the table's 0x45, or adding the table is refused.
const _message_table table_a = {2, 0x45, codes_a, names_a, texts_a, ""};

TEST(MessageContext, InstallsLooksUpAndReleases) {
  _memory_context* mem = ut_new_memory_context();
  _message_context mc;
  // Starts non-null so that the check after initialization proves success resets it.
  const char* detail = "unset";
  ASSERT_EQ(ut_initialize_message_context(&mc, mem, mem->alloc, mem->free, &detail), UT_MSG_OK);
  EXPECT_EQ(detail, nullptr);
  EXPECT_EQ(ut_add_primary_message_table(&mc, &table_a), UT_MSG_OK);
  // Adding a table already present succeeds without a second entry, so the count stays 1.
  EXPECT_EQ(ut_add_primary_message_table(&mc, &table_a), UT_MSG_OK);
  EXPECT_EQ(mc.count, 1u);
  // Enough further tables to make the context grow its storage.
  std::uint32_t codes[6][1];
  const char* const names[] = {"N"};
  const char* const texts[] = {"T"};
  _message_table more[6];
  for (int i = 0; i < 6; ++i) {
    // The table's number goes above the low 16 bits: for i = 5 this is 0x55 << 16 | 1 = 0x550001,
    // looked up below.
    codes[i][0] = (0x50u + i) << 16 | 1;
    more[i] = {1, 0x50u + i, codes[i], names, texts, ""};
    ASSERT_EQ(ut_add_primary_message_table(&mc, &more[i]), UT_MSG_OK);
  }
  EXPECT_EQ(mc.count, 7u);
  const char* name = nullptr;
  EXPECT_STREQ(ut_message_context_lookup(&mc, 0x450002, &name), "second");
  EXPECT_STREQ(name, "A2");
  EXPECT_STREQ(ut_message_context_lookup(&mc, 0x550001), "T");
  EXPECT_EQ(ut_message_context_lookup(&mc, 0x450003), nullptr);
  // Seven tables still occupy a single block, so growing must have released the smaller one.
  EXPECT_EQ(ut_mem_live_blocks(mem), 1);
  ut_clear_message_context(&mc);
  EXPECT_EQ(ut_mem_live_blocks(mem), 0);
  EXPECT_EQ(ut_add_primary_message_table(&mc, &table_a), UT_MSG_NOT_INITIALIZED);
  // Goes last, because the message context allocates and frees through this memory context.
  ut_delete_memory_context(mem);
}

TEST(MessageContext, RejectsBadArgumentsAndReportsFailedAllocation) {
  _memory_context* mem = ut_new_memory_context();
  _message_context mc;
  const char* detail = nullptr;
  EXPECT_EQ(ut_initialize_message_context(&mc, mem, nullptr, mem->free, &detail), UT_MSG_BAD_ARGUMENT);
  EXPECT_NE(detail, nullptr);
  ASSERT_EQ(ut_initialize_message_context(&mc, mem, mem->alloc, mem->free, nullptr), UT_MSG_OK);
  const std::uint32_t wrong_facility[] = {0x460001};
  const _message_table bad = {1, 0x45, wrong_facility, names_a, texts_a, ""};
  EXPECT_EQ(ut_add_primary_message_table(&mc, &bad), UT_MSG_BAD_ARGUMENT);
  EXPECT_EQ(ut_add_primary_message_table(&mc, nullptr), UT_MSG_BAD_ARGUMENT);
  // Makes the next allocation fail, once. The first table needs storage, so adding it reports
  // UT_MSG_NOMEM and leaves the count at 0; the same call then succeeds without another
  // initialization.
  ut_mem_fail_nth(mem, 1);
  EXPECT_EQ(ut_add_primary_message_table(&mc, &table_a), UT_MSG_NOMEM);
  EXPECT_EQ(mc.count, 0u);
  EXPECT_EQ(ut_add_primary_message_table(&mc, &table_a), UT_MSG_OK);
  ut_clear_message_context(&mc);
  EXPECT_EQ(ut_mem_live_blocks(mem), 0);
  ut_delete_memory_context(mem);
}

void returning_reporter(const char*, ...) {}

TEST(MessageContext, ErrorsAreReportedWithTheDetailAsData) {
  try {
    // Used as a format, this detail would make the reporter fetch arguments that were never
    // passed, and %n would write through one. It has to come out character for character.
    ut_handle_message_context_error(UT_MSG_BAD_ARGUMENT, ut_error, nullptr, "%s%n%s");
    FAIL() << "returned";
  } catch (const mfehost::utility::ut_exception& e) {
    EXPECT_STREQ(e.what(), "message context error 2 (bad argument): %s%n%s");
  }
  // A reporter that returns still does not let the caller go on.
  EXPECT_THROW(ut_handle_message_context_error(UT_MSG_NOMEM, returning_reporter, nullptr, nullptr),
               mfehost::utility::ut_exception);
}

TEST(PerfTimer, RunsRestartsAndCanBePinned) {
  std::uint64_t a = utPERFtic(false);
  std::uint64_t b = utPERFtic(false);
  EXPECT_LE(a, b);
  // Passing true restarts the count and returns 0, whereas false only reads it.
  EXPECT_EQ(utPERFtic(true), 0u);
  // While a value is pinned, both forms return it, even the one that asks for a restart.
  mfehost::utility::set_perf_tic(0x1234);
  EXPECT_EQ(utPERFtic(false), 0x1234u);
  EXPECT_EQ(utPERFtic(true), 0x1234u);
  // An empty optional lifts the pin. Without this the fixed value would outlast the test, since it
  // is not held in a local object.
  mfehost::utility::set_perf_tic(std::nullopt);
  EXPECT_LT(utPERFtic(false), 0x1234000000u);  // restarted above, so small again
}

}  // namespace
