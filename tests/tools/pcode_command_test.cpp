// mfe pcode as a user runs it: what it refuses to write, where it says a
// source was refused, and the seed each P-file is scrambled with.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/tools/mfe_run.h"

namespace fs = std::filesystem;

namespace {

using mfetest::MfeRun;
using mfetest::run_mfe;
using mfetest::write_temp_file;

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An output that is the source itself, however it is named, is refused
// before anything is written.
TEST(PcodeTool, NeverWritesOverItsSource) {
  const std::string text = "x = 1;\n";
  const std::string src = write_temp_file("own.m", text);
  const std::string dir = mfetest::temp_dir();
  const std::string hard = dir + "own_hard.m", soft = dir + "own_soft.m";
  fs::remove(hard);
  fs::remove(soft);
  fs::create_hard_link(src, hard);
  fs::create_symlink(src, soft);
  for (const std::string& out : {src, dir + "./own.m", dir + "/own.m", hard, soft}) {
    const MfeRun r = run_mfe("pcode " + src + " -o " + out, mfetest::Streams::apart);
    EXPECT_EQ(r.status, 2) << out;
    EXPECT_NE(r.err.find("is the source file itself (usage: mfe pcode"), std::string::npos) << out << r.err;
    EXPECT_EQ(contents(src), text) << out;
  }
  // The same source through another name is still a source, not an output.
  EXPECT_EQ(run_mfe("pcode " + soft + " -o " + dir + "own.p").status, 0);
}

// A refused source names the place of what was refused, as check does, and
// leaves no P-file; the rest of a file after an unterminated block comment
// is never lost silently.
TEST(PcodeTool, RefusalsTellWhere) {
  const struct {
    const char* name;
    const char* text;
    const char* says;
  } rows[] = {
      {"open_comment.m", "x = 1;\n%{\ny = 2;\n",
       ":4:1: error: Unterminated %{ block. Use %} to terminate. [ORVANT:legacy_two_part:m_unterminated_block_comment]\n"},
      {"open_comment2.m", "x = 1;\n%{\ny = 2;",
       ":3:7: error: Unterminated %{ block. Use %} to terminate. [ORVANT:legacy_two_part:m_unterminated_block_comment]\n"},
      {"bang.m", "s = '\xC3\xA9';\ny = 1 != 2;\n",
       ":2:7: error: The source file holds a token of kind 96 that a P-file cannot hold. "
       "[ORVANT:legacy_two_part:screen]\n"},
  };
  for (const auto& row : rows) {
    const std::string src = write_temp_file(row.name, row.text);
    const std::string out = mfetest::temp_dir() + row.name + ".p";
    fs::remove(out);
    const MfeRun r = run_mfe("pcode " + src + " -o " + out, mfetest::Streams::apart);
    EXPECT_EQ(r.status, 1) << row.name;
    EXPECT_EQ(r.out, src + row.says) << row.name;
    EXPECT_EQ(r.err, "") << row.name;
    EXPECT_FALSE(fs::exists(out)) << row.name;
    // check says the same of a comment it cannot close.
    if (std::string(row.says).find("Unterminated") != std::string::npos) {
      EXPECT_EQ(run_mfe("check " + src).out, r.out) << row.name;
    }
  }
}

// Each run takes its seed from the host timer, so P-files written one after
// another by separate runs are not all scrambled alike.
TEST(PcodeTool, SeedsVaryFromRunToRun) {
  const std::string src = write_temp_file("seed.m", "x = 1;\n");
  std::set<std::string> scramble_words;
  for (int i = 0; i < 6; ++i) {
    const std::string out = mfetest::temp_dir() + "seed" + std::to_string(i) + ".p";
    ASSERT_EQ(run_mfe("pcode " + src + " -o " + out).status, 0);
    scramble_words.insert(contents(out).substr(12, 4));
  }
  EXPECT_GT(scramble_words.size(), 1u);
}

// Sources are read as every command reads them: a UTF-8 byte-order mark is
// no character of the source.
TEST(PcodeTool, ReadsSourcesAsTheOtherCommandsDo) {
  const std::string marked = write_temp_file("marked.m", "\xEF\xBB\xBFx = 1;\n");
  const std::string plain = write_temp_file("unmarked.m", "x = 1;\n");
  const std::string dir = mfetest::temp_dir();
  ASSERT_EQ(run_mfe("pcode " + marked + " -o " + dir + "marked.p").status, 0);
  ASSERT_EQ(run_mfe("pcode " + plain + " -o " + dir + "unmarked.p").status, 0);
  EXPECT_EQ(run_mfe("tokens " + dir + "marked.p").out, run_mfe("tokens " + dir + "unmarked.p").out);
  const MfeRun missing = run_mfe("pcode " + dir + "no_such.m", mfetest::Streams::apart);
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "mfe pcode: " + dir +
                             "no_such.m: cannot read: No such file or directory [ORVANT:legacy_two_part:openMfile]\n");
}

}  // namespace
