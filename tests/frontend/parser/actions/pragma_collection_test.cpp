// Compiler pragmas collected from the comments the narrow lexer skips.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <utility/ut_memory.h>
#include <utility/ut_warning.h>

#include "frontend/lexer/lexer.h"
#include "frontend/lexer/pragma_context.h"

namespace {

struct Record {
  std::uint32_t kind;
  std::uint16_t keyword_start;
  std::uint16_t keyword_end;
  std::size_t offset;
  unsigned short code;
  bool operator==(const Record&) const = default;
};

// Lets a failed comparison print the fields instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Record& r) {
  return out << "{kind " << r.kind << ", keyword " << r.keyword_start << ".." << r.keyword_end << ", at "
             << r.offset << ", code " << r.code << "}";
}

class PragmaCollection : public ::testing::Test {
 protected:
  void SetUp() override {
    memory = ut_new_memory_context();
    lexer = new LEXER_T<char>(memory, utGetWarningContext(), nullptr);
    lexer->initialize_pragma_context(&context, memory);
  }
  // The order matters: the context and the lexer give back their blocks before the live count is
  // read, and the memory context goes last because the count is read from it.
  void TearDown() override {
    mps_clear_pragma_context(&context);
    delete lexer;
    EXPECT_EQ(ut_mem_live_blocks(memory), 0);
    ut_delete_memory_context(memory);
  }

  // Lexes `source` with the context collecting (or not) and extracts.
  std::vector<Record> collect(const std::string& source, bool collecting = true) {
    text.assign(source.begin(), source.end());
    // A null base turns collecting off.
    context.buffer_base = collecting ? reinterpret_cast<const char*>(text.data()) : nullptr;
    context.record_count = 0;
    lexer->set_buffer(text.data(), text.size(), nullptr, 0);
    M_token_T<char> t;
    do lexer->next_token(&t);
    while (t.code != M_EOI);
    // The odd starting values show that extraction writes both outputs, even when there are no
    // records.
    std::uint64_t count = 99, spare = 99;
    _compiler_pragma_T* records = mps_extract_pragmas(&count, &spare, &context);
    EXPECT_EQ(spare, 0u);
    std::vector<Record> out;
    for (std::uint64_t i = 0; i < count; ++i) {
      const auto& r = records[i];
      out.push_back({r.kind, r.keyword_start, r.keyword_end, r.token.offset, r.token.code});
    }
    // The extracted array belongs to the caller; left unfreed, it would fail the live-block check
    // in TearDown.
    ut_mem_free(memory, records);
    return out;
  }

  _memory_context* memory = nullptr;
  LEXER_T<char>* lexer = nullptr;
  _pragma_context_T<char> context{};
  std::basic_string<unsigned char> text;
};

// Keyword bounds count from the start of the comment, with the end exclusive: two blanks after the
// mark put "external" at 4..12. "functions" still ends at 10, since only the matched spelling
// counts. An unknown word is recorded with bounds 0..0, while a mark followed by nothing or by a
// digit gives no record.
TEST_F(PragmaCollection, RecognisesKeywordsAfterPercentHash) {
  const struct {
    const char* source;
    std::vector<Record> records;
  } cases[] = {
      {"x = 1; % plain comment\n", {}},
      {"%#\n%#1 external\n", {}},
      {"%#  external foo\n", {{0, 4, 12, 0, M_COMMENT}}},
      {"%#FUNCTION a b\n", {{1, 2, 10, 0, M_COMMENT}}},
      {"%#functions a b\n", {{1, 2, 10, 0, M_COMMENT}}},
      {"%#\tcodegen\n", {{9, 3, 10, 0, M_COMMENT}}},
      {"%#nosuchword\n", {{12, 0, 0, 0, M_COMMENT}}},
      {"y\n%#ok\n", {{10, 2, 4, 2, M_COMMENT}}},
      // Block comments and continuation text are never pragmas.
      {"%{\n%#function f\n%}\nx = [1 ... %#function g\n 2];\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(collect(c.source), c.records) << c.source;
}

TEST_F(PragmaCollection, CellMarkersAreRecordedAsOtherComments) {
  const auto records = collect("%% Section one\nx = 1;\n");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].kind, 11u);
  EXPECT_NE(records[0].code, M_COMMENT);
  EXPECT_EQ(records[0].keyword_start, 0u);
}

TEST_F(PragmaCollection, NothingIsCollectedWithoutASourceText) {
  EXPECT_TRUE(collect("%#function f\n%% cell\n", false).empty());
}

// Seventeen is the first count past sixteen. The capacity is read after extraction, so emptying
// resets the count but keeps the grown storage.
TEST_F(PragmaCollection, GrowsBeyondSixteenRecordsAndEmptiesOnExtraction) {
  std::string source;
  for (int i = 0; i < 17; ++i) source += "%#function f" + std::to_string(i) + "\n";
  const auto records = collect(source);
  ASSERT_EQ(records.size(), 17u);
  EXPECT_EQ(context.record_capacity, 32u);
  EXPECT_EQ(records[16].offset, source.rfind("%#"));
  EXPECT_EQ(context.record_count, 0u);
  // The next parse starts from an empty collection.
  EXPECT_EQ(collect("%#ok\n").size(), 1u);
}

}  // namespace
