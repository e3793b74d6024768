// mfe tokens, run as a program.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/tools/mfe_run.h"

namespace {

using Outcome = mfetest::MfeRun;

Outcome run(const std::string& args) { return mfetest::run_mfe(args); }
std::string write_temp(const std::string& name, const std::string& text) {
  return mfetest::write_temp_file(name, text);
}

TEST(TokensCommand, PrintsLineColumnNameAndText) {
  // Inside brackets the blank before -2 separates two elements, so it comes out as an M_COMMA
  // whose text is that blank.
  std::string path = write_temp("tok_small.m", "x = [1 -2];\t% c\r\nhold on\n");
  Outcome r = run("tokens " + path);
  EXPECT_EQ(r.status, 0);
  // Columns start at 1 and a tab counts as one: the semicolon is at 11, the tab at 12, the comment
  // at 13. The \r\n pair is a single M_EOL, printed escaped so that the token stays on one output
  // line.
  EXPECT_EQ(r.out,
            "1:1\tM_ID\tx\n"
            "1:3\tM_EQ\t=\n"
            "1:5\tM_LSB\t[\n"
            "1:6\tM_NUMBER\t1\n"
            "1:7\tM_COMMA\t \n"
            "1:8\tM_SUB\t-\n"
            "1:9\tM_NUMBER\t2\n"
            "1:10\tM_RSB\t]\n"
            "1:11\tM_SEMI\t;\n"
            "1:13\tM_COMMENT\t% c\n"
            "1:16\tM_EOL\t\\r\\n\n"
            "2:1\tM_ID\thold\n"
            "2:6\tM_DUAL_PARAMETER\ton\n"
            "2:8\tM_EOL\t\\n\n"
            "3:1\tM_EOI\t\n");
}

TEST(TokensCommand, Utf16PrintsTheSame) {
  // The accented e takes two bytes in UTF-8 but one UTF-16 unit, the emoji four bytes but two
  // units, so equal output needs columns that do not depend on the width.
  std::string path = write_temp("tok_wide.m",
                                "s = 'h\xc3\xa9llo'; % \xe2\x82\xac\n"
                                "%{\n block \xf0\x9f\x98\x80\n%}\n"
                                "y = \xc3\xa9 + x';\tz = [a' b'];\n");
  Outcome narrow = run("tokens " + path);
  Outcome wide = run("tokens --utf16 " + path);
  EXPECT_EQ(narrow.status, 0);
  EXPECT_EQ(wide.status, 0);
  EXPECT_EQ(narrow.out, wide.out);
  EXPECT_NE(narrow.out.find("5:5\tM_BAD_CHAR\t\xc3\xa9\n"), std::string::npos) << narrow.out;
}

TEST(TokensCommand, PfilesPrintTheirLines) {
  std::string path = write_temp("tok_pf.m", "x = 1; % gone\n%#ok\ny = x';\n");
  // A failure must stop the test here, since the next command reads the P-file written by this
  // one.
  ASSERT_EQ(run("pcode " + path + " -o " + mfetest::temp_dir() + "tok_pf.p").status, 0);
  Outcome r = run("tokens " + mfetest::temp_dir() + "tok_pf.p");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "1:0\tM_ID\tx\n"
            "1:0\tM_EQ\t=\n"
            "1:0\tM_NUMBER\t1\n"
            "1:0\tM_SEMI\t;\n"
            "1:0\tM_EOL\t\\n\n"
            "2:0\tM_COMMENT\t%#ok\n"
            "2:0\tM_EOL\t\\n\n"
            "3:0\tM_ID\ty\n"
            "3:0\tM_EQ\t=\n"
            "3:0\tM_ID\tx\n"
            "3:0\tM_SQ\t'\n"
            "3:0\tM_SEMI\t;\n"
            "3:0\tM_EOL\t\\n\n"
            "4:0\tM_EOI\t\n")
      << r.out;
}

TEST(TokensCommand, UsageAndUnreadableFiles) {
  Outcome none = run("tokens");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.out.find("usage: mfe tokens"), std::string::npos);
  EXPECT_EQ(run("tokens --bogus x.m").status, 2);
  Outcome missing = run("tokens /nonexistent/dir/f.m");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("/nonexistent/dir/f.m"), std::string::npos);
  // A file named like a P-file that is not one is an error, not a crash.
  std::string bad = write_temp("tok_bad.p", "not a P-file");
  Outcome r = run("tokens " + bad);
  // Status 1, not 2: the file can be read, but its content is at fault.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("tok_bad.p"), std::string::npos);
  EXPECT_EQ(run("tokens --utf16 " + bad).status, 1);
}

// mfe tokens reads files as every other command does: a directory cannot be
// read, and a UTF-8 byte-order mark is no character of the source.
TEST(TokensCommand, ReadsFilesAsTheOtherCommandsDo) {
  const std::string dir = mfetest::temp_dir();
  for (const char* width : {"", "--utf16 "}) {
    Outcome r = run(std::string("tokens ") + width + dir);
    EXPECT_EQ(r.status, 2) << width;
    EXPECT_NE(r.out.find("cannot read"), std::string::npos) << width << r.out;
    // A token listing ends with M_EOI, so its absence shows that the directory was not lexed as
    // empty text.
    EXPECT_EQ(r.out.find("M_EOI"), std::string::npos) << width << r.out;
  }
  const std::string plain = write_temp("tok_plain.m", "x = 1;\n");
  // The x can follow \xBF directly because it is no hex digit; a letter from a to f would join the
  // escape.
  const std::string marked = write_temp("tok_bom.m", "\xEF\xBB\xBFx = 1;\n");
  for (const char* width : {"", "--utf16 "}) {
    Outcome with_mark = run(std::string("tokens ") + width + marked);
    EXPECT_EQ(with_mark.status, 0) << width << with_mark.out;
    EXPECT_EQ(with_mark.out.find("M_BAD_CHAR"), std::string::npos) << width << with_mark.out;
    // Equal output also means that the mark shifts no column.
    EXPECT_EQ(with_mark.out, run(std::string("tokens ") + width + plain).out) << width;
  }
}

}  // namespace
