// `mfe parse` and `mfe check` as a user runs them: output lines, exit status.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/tools/mfe_run.h"

namespace {

using mfetest::MfeRun;
using Result = MfeRun;

MfeRun mfe(const std::string& args) { return mfetest::run_mfe(args); }
std::string write_file(const std::string& name, const std::string& text) {
  return mfetest::write_temp_file(name, text);
}

TEST(MfeCheck, OneLinePerFaultyFileAndTheExitStatus) {
  const std::string good = write_file("good.m", "x = 1;\nif x, y = 2; end\n");
  const std::string bad = write_file("bad.m", "x = 1;\ny = (2 +\n");
  const std::string kw = write_file("kw.m", "a = 1;\nb = while\n");

  Result ok = mfe("check " + good);
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out, "");

  Result r = mfe("check " + good + " " + bad + " " + kw);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(bad + ":2:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(kw + ":2:5: error: Illegal use of reserved keyword \"while\". "
                            "[ORVANT:legacy_two_part:m_illegal_reserved_keyword_usage]\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find(good), std::string::npos);

  // Multi-line messages come out on one line.
  const std::string mixed = write_file("mixed.m", "function f\nend\nfunction g\n");
  Result m = mfe("check " + mixed);
  EXPECT_EQ(m.status, 1);
  EXPECT_EQ(std::count(m.out.begin(), m.out.end(), '\n'), 1) << m.out;

  Result wide = mfe("check --utf16 " + kw);
  EXPECT_EQ(wide.status, 1);
  EXPECT_NE(wide.out.find(kw + ":2:5: error:"), std::string::npos) << wide.out;
}

TEST(MfeCheck, UnreadableFileIsReportedAndTheOthersStillChecked) {
  const std::string bad = write_file("bad2.m", "x = )\n");
  Result r = mfe("check /nonexistent/file.m " + bad);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("/nonexistent/file.m"), std::string::npos);
  EXPECT_NE(r.out.find(bad + ":1:5: error:"), std::string::npos) << r.out;
}

TEST(MfeCheck, ClassSystemErrorsAtTheirPlaceUnderTheirOwnIdentifier) {
  const std::string at = write_file("at.m", "x = 1;\ny = a(1)@B;\n");
  for (const char* width : {"", "--utf16 "}) {
    Result r = mfe(std::string("check ") + width + at);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, at + ":2:8: error: The name before \"@\" must be a method or object name. "
                          "[ORVANT:class:InvalidIdBeforeAt]\n")
        << width;
  }
}

TEST(MfeCheck, PFilesAreCheckedByLineInEitherWidth) {
  const std::string kw = write_file("kwp.m", "a = 1;\nb = while\n");
  const std::string ok = write_file("okp.m", "x = 1;\n");
  const std::string kwp = testing::TempDir() + "kwp.p";
  const std::string okp = testing::TempDir() + "okp.p";
  ASSERT_EQ(mfe("pcode " + kw + " -o " + kwp).status, 0);
  ASSERT_EQ(mfe("pcode " + ok + " -o " + okp).status, 0);
  for (const char* width : {"", "--utf16 "}) {
    Result r = mfe(std::string("check ") + width + okp + " " + kwp);
    EXPECT_EQ(r.status, 1) << width;
    EXPECT_EQ(r.out, kwp + ":2:1: error: Illegal use of reserved keyword \"while\". "
                           "[ORVANT:legacy_two_part:m_illegal_reserved_keyword_usage]\n")
        << width;
    Result tree = mfe(std::string("parse ") + width + okp);
    EXPECT_EQ(tree.status, 0) << width << tree.out;
    EXPECT_EQ(tree.out.rfind("* FileGoal", 0), 0u) << width << tree.out;
  }
  // A damaged P-file is an error of that file, not of the run.
  const std::string junk = write_file("junk.p", "not a P-file");
  Result j = mfe("check " + junk);
  EXPECT_EQ(j.status, 1);
  EXPECT_EQ(j.out.rfind(junk + ":1:1: error: ", 0), 0u) << j.out;
  EXPECT_NE(j.out.find("[ORVANT:legacy_two_part:"), std::string::npos) << j.out;
}

TEST(MfeCheck, DirectoryIsReportedAsUnreadable) {
  const std::string bad = write_file("bad4.m", "x = )\n");
  Result r = mfe("check " + testing::TempDir() + " " + bad);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("cannot read"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(bad + ":1:5: error:"), std::string::npos) << r.out;
  EXPECT_EQ(mfe("parse " + testing::TempDir()).status, 2);
}

TEST(MfeParse, PrintsTheTreeOrTheErrorAndRejectsBadUsage) {
  const std::string expr = write_file("expr.m", "a + 2 * b");
  Result r = mfe("parse --goal expression " + expr);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("* ExprGoal", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("* Add  [3]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("* Mul  [3]"), std::string::npos) << r.out;

  Result bad = mfe("parse " + write_file("bad3.m", "x = )"));
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("m_improper_grouping"), std::string::npos);

  struct Goal {
    const char* option;
    const char* text;
    const char* root;
  } goals[] = {
      {"--goal file", "x = 1;\n", "* FileGoal"},
      {"--goal statement", "x = 1", "* StmtGoal"},
      {"--goal array", "1, 2; 3", "* Tremlock"},
      {"--utf16 --goal expression", "a + 2", "* ExprGoal"},
  };
  for (const Goal& g : goals) {
    Result t = mfe(std::string("parse ") + g.option + " " + write_file("goal.m", g.text));
    EXPECT_EQ(t.status, 0) << g.option << t.out;
    EXPECT_EQ(t.out.rfind(g.root, 0), 0u) << g.option << t.out;
  }
  Result wrong = mfe("parse --goal expression " + write_file("stmt.m", "x = 1"));
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.out.find("stmt.m:1:3: error:"), std::string::npos) << wrong.out;

  EXPECT_EQ(mfe("parse").status, 2);
  EXPECT_EQ(mfe("parse --goal").status, 2);
  EXPECT_EQ(mfe("parse " + expr + " " + expr).status, 2);
  EXPECT_EQ(mfe("parse --bogus " + expr).status, 2);
  EXPECT_EQ(mfe("check --bogus " + expr).status, 2);
  EXPECT_EQ(mfe("parse --goal sideways " + expr).status, 2);
  EXPECT_EQ(mfe("check").status, 2);
  EXPECT_EQ(mfe("parse /nonexistent/file.m").status, 2);
}

}  // namespace
