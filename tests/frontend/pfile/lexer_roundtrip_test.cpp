// The narrow lexer reads a file named *.p or *.P through the P-file reader:
// the parser tokens of a written P-file equal those of its source, with equal
// texts and the source's line numbers as positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/lexer/lexer.h"
#include "frontend/lexer/pcode_tokens.h"
#include "frontend/pfile/pwrite.h"
#include "tests/frontend/pfile/pfile_test_util.h"

namespace fs = std::filesystem;

namespace {

using namespace pfile_test;

struct LexToken {
  std::string code;
  std::string text;
  std::size_t line;
  bool operator==(const LexToken&) const = default;
};

void PrintTo(const LexToken& t, std::ostream* os) { *os << t.code << " \"" << t.text << "\" line " << t.line; }

// The parser tokens of `bytes` read under the file name `name`, up to M_EOI.
// Source positions become line numbers; line ends and element-separating
// blanks take the texts the P-file gives them.
std::vector<LexToken> lex(const std::string& bytes, const char* name) {
  LEXER_T<char> lexer;
  lexer.set_buffer(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), name, 0);
  const bool pfile = lexer.pcode_input;
  std::vector<LexToken> out;
  M_token_T<char> t;
  do {
    lexer.next_token(&t);
    std::string text(t.text, t.length);
    std::size_t line = t.offset;
    if (!pfile) {
      line = 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + t.offset, '\n'));
      if (t.code == M_EOL) text = "\n";
      if (t.code == M_COMMA) text = ",";
      if (t.code == M_EOI) text = "not reserved 0";
    }
    out.push_back({LEXER_T<char>::tokname(t.code), text, line});
  } while (t.code != M_EOI && out.size() < bytes.size() + 4);
  return out;
}

class LexerRoundTrip : public ::testing::Test {
 protected:
  TempDir tmp_{"pfile_lexer_roundtrip"};
  const fs::path& dir_ = tmp_.path();
};

TEST_F(LexerRoundTrip, PfileTokensEqualTheSourceTokens) {
  const auto files = round_trip_sources();
  ASSERT_GE(files.size(), 4u);
  for (const auto& src : files) {
    const fs::path target = dir_ / src.filename().replace_extension(".p");
    pwrite(src, target);
    const auto expected = lex(slurp(src), src.c_str());
    EXPECT_GT(expected.size(), 5u) << src;
    EXPECT_EQ(lex(slurp(target), target.c_str()), expected) << src;
  }
}

TEST_F(LexerRoundTrip, CapitalPAndEndAfterEquals) {
  const fs::path src = dir_ / "e.m";
  std::ofstream(src) << "x = end;\ny = 1; % c\n";
  const fs::path target = dir_ / "E.P";
  pwrite(src, target);
  const auto tokens = lex(slurp(target), target.c_str());
  ASSERT_GE(tokens.size(), 3u);
  EXPECT_EQ(tokens[2].code, "M_EEND");
  EXPECT_EQ(tokens, lex(slurp(src), src.c_str()));
}

TEST(PcodeBufferWrappers, NarrowFormsReadAndUtf16FormsDoNothing) {
  const Bytes image = encode({{40, "alpha"}, {100, "\n"}, {44, "'s'"}});
  Pread reader;
  reset_pcode_buffer(&reader, image.data(), image.size());
  M_token_T<char> t{};
  _M_tokens code = M_EOI;
  get_next_token_from_pcode_buffer(&reader, t, code);
  EXPECT_STREQ(t.text, "alpha");
  EXPECT_EQ(t.length, 5u);
  EXPECT_EQ(t.offset, 1u);
  EXPECT_EQ(t.code, M_ID);
  EXPECT_EQ(code, M_ID);
  get_next_token_from_pcode_buffer(&reader, t, code);
  EXPECT_EQ(code, M_EOL);

  // The UTF-16 forms leave the reader and the token alone.
  const unsigned short wide[40] = {};
  reset_pcode_buffer(&reader, wide, 40);
  M_token_T<char16_t> w{nullptr, 7, 7, 7};
  get_next_token_from_pcode_buffer(&reader, w, code);
  EXPECT_EQ(w.offset, 7u);
  EXPECT_EQ(code, M_EOL);
  EXPECT_STREQ(reader.getSpelling(), "'s'");
  EXPECT_EQ(reader.getLine(), 2);
}

TEST_F(LexerRoundTrip, ReaderErrorsPassThroughTheLexer) {
  LEXER_T<char> lexer;
  const std::string junk = "not a P-file at all, but long enough";
  EXPECT_EQ(raised_id([&] {
              lexer.set_buffer(reinterpret_cast<const unsigned char*>(junk.data()), junk.size(), "junk.p", 0);
            }),
            "version");
  // The same text under a source name is just source.
  lexer.set_buffer(reinterpret_cast<const unsigned char*>(junk.data()), junk.size(), "junk.m", 0);
  M_token_T<char> t;
  lexer.next_token(&t);
  EXPECT_EQ(t.code, M_ID);
}

}  // namespace
