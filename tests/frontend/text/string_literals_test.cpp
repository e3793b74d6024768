/*
 * Compares the literal templates and the token text table with texts written out by hand. Each
 * literal exists as L<char>::value and L<char16_t>::value, and both() checks that the two widths
 * agree before the text is compared. The entry list is also included with counting macros, so that
 * an added or lost entry shows up as a changed total.
 */
#include "frontend/text/string_literals.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/lexer/tokens.h"

namespace sl = string_literals;

namespace {

// Stops at the first 0 unit and cuts each unit to one char, so the result is exact for ASCII only.
template <class T>
std::string narrow(const T* s) {
  std::string out;
  for (; *s != 0; ++s) out += static_cast<char>(*s);
  return out;
}

// Every spot-checked text is the same in both widths.
template <template <class> class L>
std::string both(bool* same) {
  *same = narrow(L<char>::value) == narrow(L<char16_t>::value) &&
          sizeof L<char>::value / sizeof(char) == sizeof L<char16_t>::value / sizeof(char16_t);
  // The size check above counts units with the terminator and needs value to be an array: for
  // 8-byte pointers the quotients would be 8 and 4.
  return L<char>::value;
}

// A macro, so that a failure can print the literal's name. With sl:: a name such as M_EOI means
// the literal; without it, the token code.
#define EXPECT_LITERAL(NAME, TEXT)        \
  do {                                    \
    bool same = false;                    \
    EXPECT_EQ(both<sl::NAME>(&same), TEXT) << #NAME; \
    EXPECT_TRUE(same) << #NAME;           \
  } while (0)

TEST(StringLiterals, SpotChecksAcrossGroupsAndWidths) {
  EXPECT_LITERAL(M_EOI, "#");
  EXPECT_LITERAL(M_EMPTYTOKEN, "");
  EXPECT_LITERAL(M_SLASH, "\\");
  EXPECT_LITERAL(M_DOTSLASH, ".\\");
  EXPECT_LITERAL(M_FUNCTION_TOKEN, "function");
  EXPECT_LITERAL(M_EOL, "\n");
  EXPECT_LITERAL(M_MTOK_COMMENT, "%#ok");
  EXPECT_LITERAL(M_DEEP_COM, "#ERR");
  EXPECT_LITERAL(M_OLDFUN, "function");
  // The M_IR_ text is separate from the M_ text of the same token: "#Empty" here, "" above.
  EXPECT_LITERAL(M_IR_M_EMPTYTOKEN, "#Empty");
  EXPECT_LITERAL(M_IR_M_FOR, "#for");
  EXPECT_LITERAL(M_IR_M_END, "end");
  EXPECT_LITERAL(M_IR_M_EEND, "end");
  EXPECT_LITERAL(M_IR_M_CNOTEQ, "#!=");
  EXPECT_LITERAL(M_IR_M_NOTEQ, "~=");
  EXPECT_LITERAL(M_IR_M_EOL, "#\n");
  EXPECT_LITERAL(M_IR_M_MTOK_COMMENT, "#%#ok");
  EXPECT_LITERAL(M_IR_M_MTOK_WHITE, "# ");
  EXPECT_LITERAL(M_IR_M_DUAL_PARAMETER, "#DUAL");
  EXPECT_LITERAL(AF_OPEN_PAREN_SPACE_QUOTE, "anonymousFunction( '");
  EXPECT_LITERAL(EMPTY_STR, "");
  EXPECT_LITERAL(PERCENT_RT0_PERCENT, "%RT0%");
  EXPECT_LITERAL(TWO_POW_64_1, "18446744073709551615");
  EXPECT_LITERAL(eval_string, "EVAL String");
  EXPECT_LITERAL(__return, "return%");
  EXPECT_LITERAL(_FALSE, "false");
  EXPECT_LITERAL(zyr_is_external_function_available, "zyr_is_external_function_available");
  EXPECT_LITERAL(variables, "variables");
}

TEST(StringLiterals, EveryGroupIsComplete) {
  int source = 0, ir = 0, other = 0;
// Each entry of the included list expands to increments, and one with both texts raises two
// counters.
#define MFE_TOKEN_TEXT(NAME, SOURCE, IR) ++source, ++ir;
#define MFE_TOKEN_TEXT_ONLY(NAME, SOURCE) ++source;
#define MFE_STRING_LITERAL(NAME, TEXT) ++other;
#include "frontend/text/string_literals.def"
  // The difference, 97 - 91 = 6, is the number of tokens with a source text only.
  EXPECT_EQ(source, 97);
  EXPECT_EQ(ir, 91);
  EXPECT_EQ(other, 138);
  EXPECT_EQ(source + ir + other, 326);
}

TEST(StringLiterals, TokenSourceTextTableFollowsTokenCodes) {
  struct Row {
    int code;
    const char* text;
  };
  // The table is indexed by token code, so an entry missing or added in the middle shifts the
  // later rows and fails here.
  const Row rows[] = {{M_EOI, "#"},       {M_ADD, "+"},         {M_BANG, "!"},    {M_ID, "#ID"},
                      {M_QUEST, "?"},     {M_START_RESERVED, "#MIN"}, {M_BREAK, "break"},
                      {M_EVENTS, "events"}, {M_MAX_RESERVED, "#MAX"}, {M_EEND, "end"},
                      {M_NESTED, "function"}, {M_VKOK_COMMENT, "%#ok"}, {M_MTOK_WHITE, " "},
                      {M_ENUMERATION, "enumeration"}, {93, "STMTDO"}, {96, "function"}};
  for (const Row& r : rows) {
    EXPECT_EQ(narrow(sl::token_source_text<char>[r.code]), r.text) << r.code;
    EXPECT_EQ(narrow(sl::token_source_text<char16_t>[r.code]), r.text) << r.code;
  }
  // Every reserved word writes back as its own lower-case name.
  for (int code = M_START_RESERVED + 1; code < M_MAX_RESERVED; ++code) {
    std::string name = mps_token_code_name(code) + 2;  // drop "M_"
    // Its code name would otherwise give "function_token".
    if (code == M_FUNCTION_TOKEN) name = "function";
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(sl::token_source_text<char>[code], name);
  }
  // Compares addresses, not contents: the table must point at the literal itself.
  EXPECT_EQ(sl::token_source_text<char>[M_ADD], sl::M_ADD<char>::value);
}

}  // namespace
