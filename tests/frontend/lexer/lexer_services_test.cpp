// tokenize, the class-definition test, identifier syntax and pragma collection.
#include <gtest/gtest.h>

#include <string>

#include <kobs/is_class.h>
#include <utility/ut_memory.h>

#include "diagnostics/msgid_exception.h"
#include "frontend/lexer/lexer_services.h"
#include "frontend/lexer/pragma_context.h"
#include "tests/frontend/lexer/lexer_test_support.h"

using namespace lexer_test;

namespace {

// tokenize in either width, as a vector of tokens.
template <class T>
std::vector<M_token_T<T>> tokenize(LEXER_T<T>& lexer, const units_t<T>& text, const T* name = nullptr) {
  unsigned count = 0;
  // The narrow overload returns a raw array that the caller must free, the wide one a container
  // that frees itself. Both are turned into a vector here so that the tests can treat them alike.
  if constexpr (sizeof(T) == 1) {
    M_token_T<char>* records = lexer.tokenize(&count, name, text.data(), text.size());
    std::vector<M_token_T<char>> out(records, records + count);
    // The array belongs to the lexer's memory context and has to be freed there, after the records
    // have been copied out.
    ut_mem_free(lexer.memory_context, records);
    return out;
  } else {
    auto out = lexer.tokenize(&count, name, text.data(), text.size());
    EXPECT_EQ(count, out.size());
    return out;
  }
}

template <class T>
void check_tokenize() {
  LEXER_T<T> lexer;
  auto empty = units<T>("");
  // Empty text still gives one record, the end token, so the result is not an empty array.
  auto tokens = tokenize(lexer, empty);
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].code, M_EOI);

  auto text = units<T>("a %c\nb ... x\n+c");
  tokens = tokenize(lexer, text);
  // Unlike next_token, tokenize puts comments and continuations into the stream, in source order.
  EXPECT_EQ(codes(tokens), "M_ID M_COMMENT M_EOL M_ID M_DOTDOTDOT M_ADD M_ID");
  EXPECT_EQ(tokens[1].offset, 2u);
  EXPECT_EQ(tokens[1].length, 2u);
  EXPECT_EQ(tokens[4].offset, 7u);
  // The continuation runs from 7 to 12 and includes its newline; the comment above has length 2
  // and leaves its newline to M_EOL.
  EXPECT_EQ(tokens[4].length, 6u);
  EXPECT_EQ(tokens.back().code, M_EOI);
  EXPECT_EQ(lexer.comment_fcn, nullptr);  // the callback is removed afterwards

  // A comment longer than 16 bits keeps its whole length.
  auto big = units<T>("%" + std::string(69999, 'x') + "\ny");
  tokens = tokenize(lexer, big);
  ASSERT_EQ(codes(tokens), "M_COMMENT M_EOL M_ID");
  // One `%` and 69999 letters. Held in 16 bits, the length would come out as 70000 - 65536 = 4464.
  EXPECT_EQ(tokens[0].length, 70000u);

  // Many tokens from a short text: the array grows past its first size.
  auto dense = units<T>(std::string(200, ';'));
  tokens = tokenize(lexer, dense);
  // 200 semicolons and the end token.
  EXPECT_EQ(tokens.size(), 201u);
}

TEST(LexerServices, TokenizeCollectsTokensAndComments) {
  check_tokenize<char>();
  check_tokenize<char16_t>();
}

TEST(LexerServices, TokenizeReleasesItsArrayWhenAPfileIsBad) {
  // A context of its own, so that the count of live blocks reflects only this test.
  _memory_context* memory = ut_new_memory_context();
  {
    LEXER_T<char> lexer(memory, utGetWarningContext(), nullptr);
    // Taken after the lexer is built, so its own blocks are part of the baseline.
    long before = ut_mem_live_blocks(memory);
    auto garbage = units<char>("not a P-file at all, but long enough for a header");
    unsigned count = 0;
    // The name makes the lexer read the bytes as a P-file, and they do not form one.
    EXPECT_ANY_THROW(lexer.tokenize(&count, "bad.p", garbage.data(), garbage.size()));
    EXPECT_EQ(ut_mem_live_blocks(memory), before);
    EXPECT_EQ(lexer.comment_fcn, nullptr);
    // Exhausted memory for the first array is nomem, with nothing left behind.
    ut_mem_fail_nth(memory, 1);
    auto text = units<char>("x");
    // Caught by hand rather than with EXPECT_THROW, because the identifier of the error is checked
    // too.
    try {
      lexer.tokenize(&count, nullptr, text.data(), text.size());
      ADD_FAILURE() << "no error";
    } catch (const fl::except::IMsgIDException& e) {
      EXPECT_NE(e.GetID().find("nomem"), std::string::npos) << e.GetID();
    }
    EXPECT_EQ(ut_mem_live_blocks(memory), before);
  }
  ut_delete_memory_context(memory);
}

template <class T>
void check_classdef() {
  struct Row {
    const char* source;
    bool classdef;
  };
  // Comments, block comments, blank lines and stray `,` or `;` may precede `classdef`. Another
  // statement before it makes the answer false, as in the last row.
  const Row rows[] = {
      {"classdef A\nend", true},
      {"% help\n%{\nblock\n%}\n\n,;\n  classdef (Sealed) A < handle\nend", true},
      {"function f\nend", false},
      {"", false},
      {"x = 1;\nclassdef A\nend", false},
  };
  for (const Row& r : rows) {
    auto text = lexer_test::name<T>(r.source);
    EXPECT_EQ(mps_is_classdef<T>(text.c_str(), text.size(), nullptr), r.classdef) << r.source;
  }
}

TEST(LexerServices, IsClassdef) {
  check_classdef<char>();
  check_classdef<char16_t>();
  // The narrow lexer registers the test with the class object system.
  LEXER_T<char> lexer;
  // An assertion rather than an expectation, since the next line calls through the pointer.
  ASSERT_NE(kobsGetIsClassFcn(), nullptr);
  // The size leaves out the terminator: 10 for `classdef B`, 1 for the newline and 3 for `end`
  // make 14.
  EXPECT_TRUE(kobsGetIsClassFcn()("classdef B\nend", 14, "B.m"));
}

template <class T>
void check_valid_ids() {
  // `end` is refused as a keyword, while `methods` is reserved only within a class and therefore
  // valid. An underscore may follow a letter but not start a name.
  const std::pair<const char*, bool> rows[] = {{"x", true},    {"x_1Y", true}, {"1x", false}, {"end", false},
                                               {"a.b", false}, {"", false},     {"_a", false}, {"methods", true}};
  for (const auto& [word, valid] : rows) {
    auto w = units<T>(word);
    // Checks the form that takes a size, then the one that reads up to the NUL. Both have to agree
    // on each word, including the empty one.
    EXPECT_EQ(mps_is_valid_M_id<T>(nullptr, w.data(), w.size()), valid) << word;
    EXPECT_EQ(mps_is_valid_M_id<T>(nullptr, w.c_str()), valid ? 1 : 0) << word;
  }
}

TEST(LexerServices, ValidIdentifiers) {
  check_valid_ids<char>();
  check_valid_ids<char16_t>();
}

TEST(LexerServices, PragmaContextCollectsPragmaComments) {
  _memory_context* memory = ut_new_memory_context();
  {
    LEXER_T<char> lexer(memory, utGetWarningContext(), nullptr);
    _pragma_context_T<char> context{};
    lexer.initialize_pragma_context(&context, memory);
    EXPECT_EQ(context.record_capacity, 16u);
    // Four of these comments are collected: `Function`, the cell, `ok` and `bogus`. The plain
    // comment and `%#1`, which has no keyword, are passed over.
    auto text = units<char>("%#Function foo bar\nx % plain\n%%cell\n%# ok\n%#bogus\n%#1\n");
    // The caller supplies the start of the text, which has to be set before the first token is
    // read.
    context.buffer_base = reinterpret_cast<const char*>(text.data());
    lexer.set_buffer(text.data(), text.size(), nullptr, 0);
    M_token_T<char> t;
    // The tokens themselves are dropped. Reading to the end is what makes the lexer report the
    // comments to the context.
    do lexer.next_token(&t);
    while (t.code != M_EOI);
    // `spare` starts at 1 so that the 0 expected below proves it was written.
    std::uint64_t count = 0, spare = 1;
    // The array passes to the caller, who frees it below. The context is left with no records.
    _compiler_pragma_T* records = mps_extract_pragmas(&count, &spare, &context);
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(spare, 0u);
    EXPECT_EQ(records[0].kind, 1u);  // "function", in any case
    // Keyword positions count from the start of the comment, and the end is exclusive: `Function`
    // takes 2 to 9, after `%#`.
    EXPECT_EQ(records[0].keyword_start, 2u);
    EXPECT_EQ(records[0].keyword_end, 10u);
    EXPECT_EQ(records[0].token.offset, 0u);
    EXPECT_EQ(records[1].kind, 11u);  // a cell comment
    EXPECT_EQ(records[2].kind, 10u);  // "ok" after a blank
    EXPECT_EQ(records[2].keyword_start, 3u);
    EXPECT_EQ(records[3].kind, 12u);  // unknown keyword
    ut_mem_free(memory, records);
    EXPECT_EQ(context.record_count, 0u);
    mps_clear_pragma_context(&context);
    EXPECT_EQ(context.records, nullptr);
    EXPECT_EQ(lexer.comment_fcn, nullptr);
  }
  // With the lexer gone as well, not one block may be left in the context.
  EXPECT_EQ(ut_mem_live_blocks(memory), 0);
  ut_delete_memory_context(memory);
}

}  // namespace
