#include "frontend/text/legacy_messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "diagnostics/msgid_exception.h"

namespace {

const _message_table& table = mps_legacy_message_table();

TEST(LegacyTable, ShapeAndCodes) {
  ASSERT_EQ(table.count, 264u);
  EXPECT_EQ(table.facility, 0x31u);
  EXPECT_EQ(table.codes[0], 0x310001u);
  EXPECT_EQ(table.codes[263], 0x310108u);
  EXPECT_STREQ(table.last, "");
  std::set<std::string> names;
  for (std::uint32_t i = 0; i < table.count; ++i) {
    EXPECT_EQ(table.codes[i], 0x310001u + i) << i;
    EXPECT_TRUE(names.insert(table.names[i]).second) << "duplicate name " << table.names[i];
  }
  EXPECT_EQ(legacy_msg::BAD_VERTCAT, 0x310064u);
  EXPECT_STREQ(table.names[99], "BAD_VERTCAT");
  EXPECT_STREQ(table.names[183], "LEX_FILE_LINE_COLUMN");
  EXPECT_STREQ(table.names[263], "M_KOBS_PRIVATE");
}

TEST(LegacyTable, EveryTextHasWellFormedPlaceholders) {
  for (std::uint32_t i = 0; i < table.count; ++i) {
    const std::string t = table.texts[i];
    ASSERT_FALSE(t.empty()) << table.names[i];
    for (std::size_t k = 0; k < t.size(); ++k) {
      if (t[k] != '%') continue;
      std::string rest = t.substr(k + 1, 2);
      bool ok = !rest.empty() && (rest[0] == 's' || rest[0] == 'd' || rest[0] == 'U' || rest[0] == '%' ||
                                  rest == "ld");
      EXPECT_TRUE(ok) << table.names[i] << ": bad conversion at " << k << " in \"" << t << "\"";
      k += rest == "ld" ? 2 : 1;
    }
  }
}

TEST(LegacyTable, TellingRowsReadAsGiven) {
  struct Row {
    std::uint32_t index;
    const char* text;
  };
  const Row rows[] = {
      {0, "Internal Error: %U%s %s cannot be converted to IR."},
      {99, "%UAll rows in the bracketed expression must have the same \nnumber of columns."},
      {100, "Fold scalar valued mxarray constants"},
      {107, "Speculate about run-time types for variables."},
      {111, "+"},
      {117, "\\"},
      {183, "File: %s Line: %ld Column: %ld"},
      {193, "%% comment"},
      {207, "Warning: %U'%s' \n exceeds the ORVANT maximum name length of %d characters and will be truncated to \n "
            "'%s'."},
      {208, "%s illegal expression."},
      {247, "Error: %UNesting of {, [, and ( cannot exceed a depth of 32."},
      {252, "Error: %UNested functions cannot be nested deeper than 7."},
      {253, "Error: %UStatements cannot be nested deeper than 31."},
      {254, "Error: %UBlock comment nesting depth cannot exceed 7."},
  };
  for (const Row& r : rows) EXPECT_STREQ(table.texts[r.index], r.text) << table.names[r.index];
}

TEST(LegacyTable, InstallsAsPrimaryTableOnce) {
  _memory_context* mem = ut_new_memory_context();
  EXPECT_EQ(mps_initialize_lex_messages(mem), 0);
  EXPECT_EQ(mps_initialize_lex_messages(mem), 0);
  EXPECT_STREQ(ut_mem_message_lookup(mem, 0x310064), table.texts[99]);
  EXPECT_EQ(ut_mem_message_lookup(mem, 0x310109), nullptr);
  EXPECT_EQ(ut_mem_message_lookup(mem, 0x320001), nullptr);
  EXPECT_EQ(ut_mem_live_blocks(mem), 0);
  ut_delete_memory_context(mem);
}

TEST(LegacyTable, MessageContextInstallAndClear) {
  _memory_context* mem = ut_new_memory_context();
  _message_context mc;
  mps_initialize_flc_message_context(&mc, mem);
  const char* name = nullptr;
  EXPECT_STREQ(ut_message_context_lookup(&mc, 0x310001 + 183, &name), "File: %s Line: %ld Column: %ld");
  EXPECT_STREQ(name, "LEX_FILE_LINE_COLUMN");
  EXPECT_GT(ut_mem_live_blocks(mem), 0);
  ut_clear_message_context(&mc);
  ut_clear_message_context(&mc);
  EXPECT_EQ(ut_mem_live_blocks(mem), 0);
  ut_delete_memory_context(mem);
}

TEST(LegacyTable, ExhaustedMemoryRaisesNomemAndLeaksNothing) {
  _memory_context* mem = ut_new_memory_context();
  _message_context mc;
  ut_mem_fail_nth(mem, 1);
  try {
    mps_initialize_flc_message_context(&mc, mem);
    FAIL() << "no error";
  } catch (const fl::except::IMsgIDException& e) {
    EXPECT_EQ(e.GetID(), "ORVANT:legacy_two_part:nomem");
  }
  ut_clear_message_context(&mc);
  EXPECT_EQ(ut_mem_live_blocks(mem), 0);
  ut_delete_memory_context(mem);
}

TEST(LegacyTable, MissingMemoryContextIsReportedNotDereferenced) {
  _message_context mc;
  EXPECT_THROW(mps_initialize_flc_message_context(&mc, nullptr), mfehost::utility::ut_exception);
}

}  // namespace
