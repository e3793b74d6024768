// `mfe parse` and `mfe check` as a user runs them: output lines, exit status.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/tools/mfe_run.h"

namespace {

using mfetest::MfeRun;
using Result = MfeRun;

// Runs mfe as a separate process on small sources written to the temp folder, then compares its
// exit status and printed text with what a user should see. write_file returns the full path,
// which goes both into the command line and into the expected message. mfe() keeps run_mfe's
// default, so `out` holds standard output and standard error together; tests that must tell the
// two apart call run_mfe with Streams::apart. The statuses share one scheme: 0 for no error, 1 for
// a fault in a source, 2 for an unreadable file or wrong arguments.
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

  // The clean file comes first, so the lines for the other two also show that checking goes on
  // past it.
  Result r = mfe("check " + good + " " + bad + " " + kw);
  EXPECT_EQ(r.status, 1);
  // Just the line is pinned here; the column of the unfinished expression is left open.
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
  // Exactly one newline means one error line, with no break left inside the message.
  EXPECT_EQ(std::count(m.out.begin(), m.out.end(), '\n'), 1) << m.out;

  Result wide = mfe("check --utf16 " + kw);
  EXPECT_EQ(wide.status, 1);
  EXPECT_NE(wide.out.find(kw + ":2:5: error:"), std::string::npos) << wide.out;
}

TEST(MfeCheck, UnreadableFileIsReportedAndTheOthersStillChecked) {
  const std::string bad = write_file("bad2.m", "x = )\n");
  // The unreadable path is named first, so the error found in bad2.m proves that the run went on.
  // Alone, bad2.m would give status 1; the unreadable file raises it to 2.
  Result r = mfe("check /nonexistent/file.m " + bad);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("/nonexistent/file.m"), std::string::npos);
  EXPECT_NE(r.out.find(bad + ":1:5: error:"), std::string::npos) << r.out;
}

TEST(MfeCheck, ClassSystemErrorsAtTheirPlaceUnderTheirOwnIdentifier) {
  const std::string at = write_file("at.m", "x = 1;\ny = a(1)@B;\n");
  // The option carries its own trailing space, so the empty string leaves the command line well
  // formed.
  for (const char* width : {"", "--utf16 "}) {
    Result r = mfe(std::string("check ") + width + at);
    EXPECT_EQ(r.status, 1);
    // The place is that of the closing parenthesis just before the "@": in `y = a(1)@B;` the `)`
    // is character 8 and the "@" is character 9. Comparing the whole output also rules out a
    // second error line.
    EXPECT_EQ(r.out, at + ":2:8: error: The name before \"@\" must be a method or object name. "
                          "[ORVANT:class:InvalidIdBeforeAt]\n")
        << width;
  }
}

TEST(MfeCheck, PFilesAreCheckedByLineInEitherWidth) {
  const std::string kw = write_file("kwp.m", "a = 1;\nb = while\n");
  const std::string ok = write_file("okp.m", "x = 1;\n");
  const std::string kwp = mfetest::temp_dir() + "kwp.p";
  const std::string okp = mfetest::temp_dir() + "okp.p";
  ASSERT_EQ(mfe("pcode " + kw + " -o " + kwp).status, 0);
  ASSERT_EQ(mfe("pcode " + ok + " -o " + okp).status, 0);
  for (const char* width : {"", "--utf16 "}) {
    Result r = mfe(std::string("check ") + width + okp + " " + kwp);
    EXPECT_EQ(r.status, 1) << width;
    // The same `while` that stands at 2:5 in a source is reported at 2:1 from the P-file: the line
    // survives, the column does not. Equality with this single line also shows that okp.p, checked
    // in the same run, printed nothing.
    EXPECT_EQ(r.out, kwp + ":2:1: error: Illegal use of reserved keyword \"while\". "
                           "[ORVANT:legacy_two_part:m_illegal_reserved_keyword_usage]\n")
        << width;
    Result tree = mfe(std::string("parse ") + width + okp);
    EXPECT_EQ(tree.status, 0) << width << tree.out;
    // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
    // "starts with".
    EXPECT_EQ(tree.out.rfind("* FileGoal", 0), 0u) << width << tree.out;
  }
  // A damaged P-file is an error of that file, not of the run.
  const std::string junk = write_file("junk.p", "not a P-file");
  // Unlike a missing file, junk.p can be read, so its bad content counts as an error in the file:
  // status 1, placed at 1:1.
  Result j = mfe("check " + junk);
  EXPECT_EQ(j.status, 1);
  EXPECT_EQ(j.out.rfind(junk + ":1:1: error: ", 0), 0u) << j.out;
  EXPECT_NE(j.out.find("[ORVANT:legacy_two_part:"), std::string::npos) << j.out;
}

TEST(MfeCheck, DirectoryIsReportedAsUnreadable) {
  const std::string bad = write_file("bad4.m", "x = )\n");
  // temp_dir() is a folder that exists, so this covers a path that is found but cannot be read as
  // a file. The error in bad4.m must still appear.
  Result r = mfe("check " + mfetest::temp_dir() + " " + bad);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("cannot read"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(bad + ":1:5: error:"), std::string::npos) << r.out;
  EXPECT_EQ(mfe("parse " + mfetest::temp_dir()).status, 2);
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

  // One row is an option string, a source that is valid under that goal, and the text the printed
  // tree must start with.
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
    // Each pass overwrites goal.m, which is fine because run_mfe has waited for the previous mfe
    // to end.
    Result t = mfe(std::string("parse ") + g.option + " " + write_file("goal.m", g.text));
    EXPECT_EQ(t.status, 0) << g.option << t.out;
    EXPECT_EQ(t.out.rfind(g.root, 0), 0u) << g.option << t.out;
  }
  // The text that `--goal statement` accepts above is refused as an expression, at the `=` in
  // column 3.
  Result wrong = mfe("parse --goal expression " + write_file("stmt.m", "x = 1"));
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.out.find("stmt.m:1:3: error:"), std::string::npos) << wrong.out;

  EXPECT_EQ(mfe("parse").status, 2);
  // From here to the `sideways` case the named file, where there is one, exists and is readable,
  // so status 2 must come from the arguments: a goal without a value, two files for parse, an
  // unknown option, an unknown goal.
  EXPECT_EQ(mfe("parse --goal").status, 2);
  EXPECT_EQ(mfe("parse " + expr + " " + expr).status, 2);
  EXPECT_EQ(mfe("parse --bogus " + expr).status, 2);
  EXPECT_EQ(mfe("check --bogus " + expr).status, 2);
  EXPECT_EQ(mfe("parse --goal sideways " + expr).status, 2);
  EXPECT_EQ(mfe("check").status, 2);
  EXPECT_EQ(mfe("parse /nonexistent/file.m").status, 2);
}

}  // namespace

namespace {

// A whole file is checked as a file: its error is the parser's own, at the
// parser's place, on one line with single spaces where the text has line
// breaks.
TEST(MfeCheck, ReportsTheParsersOwnErrorOnOneLine) {
  const std::string both = write_file("both.m", "function f\nx=1;\nend\nfunction g\ny=1;\n");
  Result r = mfe("check " + both);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, both + ":6:1: error: The function \"f\" was closed with an 'end', but at least one other "
                          "function definition was not. To avoid confusion when using nested functions, it is "
                          "illegal to use both conventions in the same file. "
                          "[ORVANT:legacy_two_part:m_mixed_closed_and_open_function_defs]\n");
  // Command syntax keeps what its brackets hold.
  EXPECT_EQ(mfe("check " + write_file("cmd.m", "declare x w(2,1)\nplot a(1, 2) b;\n")).out, "");
}

// Every command says why a file cannot be read, under the message ID of
// the file it wanted, and exits 2; the other files are still done.
TEST(MfeCommands, UnreadableFilesSayWhyInEveryCommand) {
  const std::string ok = write_file("fine.m", "x = 1;\n");
  const std::string dir = mfetest::temp_dir();
  // The message ID follows the name asked for: f.p wants openPfile, while f.m and the folder want
  // openMfile.
  const struct {
    std::string path;
    const char* why;
    const char* id;
  } rows[] = {
      {"/nonexistent/f.m", "No such file or directory", "openMfile"},
      {"/nonexistent/f.p", "No such file or directory", "openPfile"},
      {dir, "Is a directory", "openMfile"},
  };
  for (const char* command : {"check", "parse", "tokens", "pcode", "ir", "fold"}) {
    for (const auto& row : rows) {
      // pcode takes .m sources, so the P-file row does not apply to it. The last letter is enough
      // to tell: the other two paths end in 'm' and '/'.
      if (std::string(command) == "pcode" && row.path.back() == 'p') continue;
      const std::string name = command;
      // parse refuses a second file as a usage error, which would also exit 2 and hide the message
      // wanted here. The single-file commands therefore get the unreadable path alone, and the
      // others get fine.m after it.
      const bool many = name != "parse" && name != "ir" && name != "fold";
      // The streams are kept apart because a command such as tokens prints its result for fine.m
      // on standard output, and the exact comparison below is about standard error.
      const MfeRun r = mfetest::run_mfe(std::string(command) + " " + row.path + (many ? " " + ok : ""),
                                        mfetest::Streams::apart);
      EXPECT_EQ(r.status, 2) << command << " " << row.path;
      EXPECT_EQ(r.err, std::string("mfe ") + command + ": " + row.path + ": cannot read: " + row.why +
                           " [ORVANT:legacy_two_part:" + row.id + "]\n")
          << command;
    }
  }
}

TEST(MfeCommands, UnreadableForWantOfPermission) {
  // Permission bits do not stop root, so mode 0 would leave the file readable and the test would
  // fail for no fault of mfe.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string locked = write_file("locked.m", "x = 1;\n");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  const MfeRun r = mfetest::run_mfe("check " + locked, mfetest::Streams::err);
  EXPECT_EQ(r.status, 2);
  // Streams::err puts standard error in `out` and drops standard output; `err` stays empty in this
  // mode.
  EXPECT_NE(r.out.find("cannot read: Permission denied"), std::string::npos) << r.out;
}

// Usage errors read alike: the command, what is wrong, and its usage line.
TEST(MfeCommands, UsageErrorsReadAlike) {
  // The expected text is the whole of standard error. No test writes x.m, yet the lines speak just
  // of the option, so a bad option is refused before the file matters.
  const struct {
    const char* args;
    const char* says;
  } rows[] = {
      {"check", "mfe check: missing FILE (usage: mfe check [--utf16] [--syntax-only] [--path DIR]... FILE...)\n"},
      {"tokens", "mfe tokens: missing FILE (usage: mfe tokens [--utf16] FILE...)\n"},
      {"parse", "mfe parse: missing FILE (usage: mfe parse [--utf16] [--goal file|statement|expression|array] "
                "FILE)\n"},
      {"pcode", "mfe pcode: missing FILE.m (usage: mfe pcode FILE.m... [-o OUT])\n"},
      {"tokens --bogus x.m", "mfe tokens: unknown option '--bogus' (usage: mfe tokens [--utf16] FILE...)\n"},
      {"check -x x.m", "mfe check: unknown option '-x' (usage: mfe check [--utf16] [--syntax-only] [--path DIR]... FILE...)\n"},
  };
  for (const auto& row : rows) {
    const MfeRun r = mfetest::run_mfe(row.args, mfetest::Streams::apart);
    EXPECT_EQ(r.status, 2) << row.args;
    EXPECT_EQ(r.out, "") << row.args;
    EXPECT_EQ(r.err, row.says) << row.args;
  }
}

// tokens reads P-files in either width and names the message ID of what
// it cannot read in one.
TEST(MfeCommands, TokensReadsPfilesInEitherWidth) {
  const std::string src = write_file("tp.m", "y = x';\n");
  const std::string pf = mfetest::temp_dir() + "tp.p";
  ASSERT_EQ(mfe("pcode " + src + " -o " + pf).status, 0);
  const MfeRun narrow = mfe("tokens " + pf);
  const MfeRun wide = mfe("tokens --utf16 " + pf);
  EXPECT_EQ(narrow.status, 0);
  EXPECT_EQ(wide.out, narrow.out);
  // A line holds the place, the token name and the token's text, parted by tabs. `y` is the first
  // character of its source line, yet tokens gives column 0 for it from a P-file, where check
  // prints 1.
  EXPECT_EQ(narrow.out.rfind("1:0\tM_ID\ty\n", 0), 0u) << narrow.out;
  const std::string junk = write_file("tp_junk.p", "v01.00v01.00 and no more");
  for (const char* width : {"", "--utf16 "}) {
    const MfeRun r = mfe(std::string("tokens ") + width + junk);
    EXPECT_EQ(r.status, 1) << width;
    // Matching the start, and the ID below up to `corruptPfile_`, leaves open which kind of
    // corruption is named.
    EXPECT_EQ(r.out.rfind(junk + ":1:1: error: The P-file is corrupt", 0), 0u) << width << r.out;
    EXPECT_NE(r.out.find(" [ORVANT:legacy_two_part:corruptPfile_"), std::string::npos) << width << r.out;
  }
}

}  // namespace
