// Nesting limits, state queries, reserved words and hostile input.
#include <gtest/gtest.h>

#include <string>

#include <tokenizer/mtok.h>

#include "tests/host/tokenizer/token_render.h"

namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The word of the last token before the end that is not white space.
template <class T>
std::string last_word(const std::string& source) {
  std::string r = mtok_test::render<T>(source);
  return r.substr(r.rfind(' ') + 1);
}

template <class T>
std::string nth_word(const std::string& source, int n) {
  std::string r = mtok_test::render<T>(source);
  std::size_t start = 0;
  for (int i = 0; i < n; ++i) start = r.find(' ', start) + 1;
  return r.substr(start, r.find(' ', start) - start);
}

template <class T>
void check_limits() {
  // Brackets: 32 levels open, the 33rd opener is the error.
  EXPECT_EQ(last_word<T>(repeat("(", 32)), "(");
  EXPECT_EQ(last_word<T>(repeat("(", 33)), "PAREN_DEPTH");
  EXPECT_EQ(last_word<T>(repeat("[", 32) + "{"), "PAREN_DEPTH");
  // Block statements: 31 open, the 32nd opener is the error.
  EXPECT_EQ(last_word<T>(repeat("if x\n", 31)), "\\n");
  EXPECT_EQ(nth_word<T>(repeat("if x\n", 32), 31 * 3), "DEEP_STMT");
  // Block comments: 7 levels, the 8th opening line is the error.
  EXPECT_EQ(last_word<T>(repeat("%{\n", 7)), "%{");
  EXPECT_EQ(last_word<T>(repeat("%{\n", 8)), "DEEP_COM");
  // Nested functions in a file whose functions end with `end`.
  std::string closed = "function a\nend\n";
  EXPECT_EQ(last_word<T>(closed + repeat("function f\n", 7)), "\\n");
  EXPECT_EQ(nth_word<T>(closed + repeat("function f\n", 8), 5 + 7 * 3), "DEEP_NEST");
  // Functions without `end` are siblings, however many there are.
  EXPECT_EQ(mtok_test::render<T>(repeat("function f\nif x\nend\n", 40)).find("DEEP"), std::string::npos);
  // Closing what is not open, and closing the wrong kind.
  EXPECT_EQ(mtok_test::render<T>("x)"), "id )");
  EXPECT_EQ(mtok_test::render<T>("(]"), "( NEG_ERR");
}

TEST(TokenizerLimits, NestingLimitsGiveTheirTokens) {
  check_limits<char>();
  check_limits<char16_t>();
}

template <class T>
void check_state_queries() {
  using U = typename MTOK_T<T>::uchar_t;
  auto scan = [](const std::string& s, MTOK_T<T>& tok, std::basic_string<U>& units) {
    units.assign(s.begin(), s.end());
    tok.initialize(units.data(), units.size(), false);
    while (tok.next_token() != 0) {
    }
  };
  MTOK_T<T> tok;
  std::basic_string<U> units;
  scan("x = [1 2 ...\n", tok, units);
  lex_state copy = tok.state;
  EXPECT_TRUE(MTOK_T<T>::is_contin(&copy));
  EXPECT_TRUE(MTOK_T<T>::are_parens_unbal(&copy));
  EXPECT_FALSE(tok.in_block_comment(nullptr));
  char text[136];
  MTOK_T<T>::dump_state(text, &copy);
  EXPECT_STREQ(text, "depth 1 [[] contin 1 block-comment 0 array 0");
  scan("x = 1 ...\ny\n", tok, units);
  copy = tok.state;
  EXPECT_FALSE(MTOK_T<T>::is_contin(&copy));
  EXPECT_FALSE(MTOK_T<T>::are_parens_unbal(&copy));
  scan("%{\nopen", tok, units);
  EXPECT_TRUE(tok.in_block_comment(nullptr));
  scan(repeat("{(", 16), tok, units);
  copy = tok.state;
  MTOK_T<T>::dump_state(text, &copy);
  EXPECT_LT(std::string(text).size(), 136u);
  // A new text starts from a clean state.
  scan("", tok, units);
  EXPECT_FALSE(tok.in_block_comment(nullptr));
  EXPECT_EQ(tok.offset, 0);
  // Also after a text that ended right after a continuation or inside a
  // command: the next text's first word is a name, not comment or command text.
  for (const char* before : {"x = 1 ...", "hold on"}) {
    scan(before, tok, units);
    std::basic_string<U> next = {'y', ' ', 'x'};
    tok.initialize(next.data(), next.size(), false);
    EXPECT_EQ(mtok::kind_of(tok.next_token()), mtok::K_ID) << before;
    EXPECT_EQ(mtok::kind_of(tok.next_token()), mtok::K_WHITE) << before;
  }
}

TEST(TokenizerState, QueriesReflectTheScannedText) {
  check_state_queries<char>();
  check_state_queries<char16_t>();
}

template <class T>
void check_words() {
  using U = typename MTOK_T<T>::uchar_t;
  auto w = [](const char* s) { return std::basic_string<U>(s, s + std::char_traits<char>::length(s)); };
  struct Row {
    const char* word;
    bool reserved, reserved_in_class, id;
  };
  const Row rows[] = {
      {"end", true, true, false},         {"function", true, true, false},
      {"spmd", true, true, false},        {"classdef", true, true, false},
      {"properties", false, true, true},  {"enumeration", false, true, true},
      {"ends", false, false, true},       {"x_1", false, false, true},
      {"1x", false, false, false},        {"_x", false, false, false},
      {"a b", false, false, false},       {"", false, false, false},
  };
  for (const Row& r : rows) {
    auto s = w(r.word);
    EXPECT_EQ(MTOK_T<T>::is_reserved_word(s.data(), s.size(), false), r.reserved) << r.word;
    EXPECT_EQ(MTOK_T<T>::is_reserved_word(s.data(), s.size(), true), r.reserved_in_class) << r.word;
    EXPECT_EQ(MTOK_T<T>::is_M_id(s.data(), s.size()), r.id) << r.word;
  }
  // Lengths count, not terminators: "end" within "endless" is not a word.
  auto s = w("endless");
  EXPECT_TRUE(MTOK_T<T>::is_reserved_word(s.data(), 3, false));
  EXPECT_FALSE(MTOK_T<T>::is_reserved_word(s.data(), 7, false));
}

TEST(TokenizerWords, ReservedWordsAndIdentifiers) {
  check_words<char>();
  check_words<char16_t>();
}

TEST(TokenizerInput, HostileTextStaysContiguous) {
  // render() checks contiguity, coverage and the repeated end kind.
  const std::string cases[] = {
      std::string("x = 1;\0y", 8),           // NUL inside the text
      std::string("x = 1\0", 6),             // NUL as terminator: the end
      "x = [1 2\n3 {4 (5",                   // unclosed brackets
      "'unclosed\n\"also",                   // unclosed strings
      "%{\n%{\n",                            // unclosed block comments
      "\xff\xfe\x80\xc3",                    // invalid UTF-8
      "a\r\rb\r",                            // lone CRs
      "x = 1 ...",                           // continuation at the very end
      "[1 ...\n",                            // continuation inside brackets at the end
      "x(end",                               // end inside an unclosed index
      "hold on ...\n",
      "x.", "x =", "a &", "a <", "a ~", "!",  // an operator that may have two characters, at the end
      "x ", "x \t", "[1 ",                   // white space at the end
  };
  for (const std::string& s : cases) {
    mtok_test::render<char>(s);
    mtok_test::render<char16_t>(s);
  }
  EXPECT_EQ(mtok_test::render<char>(std::string("x\0", 2)), "id");
  EXPECT_EQ(mtok_test::render<char>(std::string("x\0y", 3)), "id BAD_CHAR id");
}

TEST(TokenizerInput, LoneSurrogatesAndPairsInUtf16) {
  const unsigned short text[] = {'x', '=', 0xd800, ';', 0xd83d, 0xde00, 0xdc00};
  MTOK_T<char16_t> tok;
  tok.initialize(text, 7, false);
  unsigned kinds[8], lengths[8];
  int n = 0;
  for (unsigned p; (p = tok.next_token()) != 0 && n < 8; ++n) {
    kinds[n] = mtok::kind_of(p);
    lengths[n] = mtok::length_of(p);
  }
  ASSERT_EQ(n, 6);
  EXPECT_EQ(kinds[2], mtok::K_BAD_CHAR);
  EXPECT_EQ(lengths[2], 1u);
  EXPECT_EQ(kinds[4], mtok::K_BAD_CHAR);
  EXPECT_EQ(lengths[4], 2u);  // a surrogate pair is one character
  EXPECT_EQ(kinds[5], mtok::K_BAD_CHAR);
}

TEST(TokenizerInput, TokensLongerThanAPackedLengthComeInPieces) {
  // A comment of 20 M characters: the packed length holds 16 M - 1.
  std::string s = "%" + std::string(20u << 20, 'c') + "\nx";
  MTOK_T<char> tok;
  tok.initialize(reinterpret_cast<const unsigned char*>(s.data()), s.size(), false);
  unsigned p1 = tok.next_token(), p2 = tok.next_token();
  EXPECT_EQ(mtok::kind_of(p1), mtok::K_COMMENT);
  EXPECT_EQ(mtok::length_of(p1), mtok::kMaxTokenLength);
  EXPECT_EQ(mtok::kind_of(p2), mtok::K_COMMENT);
  EXPECT_EQ(mtok::length_of(p1) + mtok::length_of(p2), (20u << 20) + 1);
  EXPECT_EQ(mtok::kind_of(tok.next_token()), mtok::K_LINE_END);
  EXPECT_EQ(mtok::kind_of(tok.next_token()), mtok::K_ID);
  EXPECT_EQ(tok.next_token(), 0u);
  // A line of 20 M blanks inside brackets: pieces of white space, one comma.
  std::string b = "[1" + std::string(20u << 20, ' ') + "2]";
  EXPECT_EQ(mtok_test::render<char>(b), "[ num _, num ]");
}

}  // namespace
