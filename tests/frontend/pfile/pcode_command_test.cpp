// The `mfe pcode` subcommand, run as a program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/frontend/pfile/pfile_test_util.h"
#include "tests/tools/mfe_run.h"

namespace fs = std::filesystem;

namespace {

using mfetest::MfeRun;

// Runs mfe with `args` (already quoted), capturing its standard error, or
// its standard output when `out` is set.
MfeRun mfe(const std::string& args, bool out = false) {
  return mfetest::run_mfe(args, out ? mfetest::Streams::out : mfetest::Streams::err);
}

class PcodeCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(dir_ / "a.m") << "a = 1;\n";
    std::ofstream(dir_ / "b.m") << "b = [1 2];\n";
  }
  std::string p(const char* name) { return "'" + (dir_ / name).string() + "'"; }
  pfile_test::TempDir tmp_{"pcode_command"};
  const fs::path& dir_ = tmp_.path();
};

TEST_F(PcodeCommand, WritesBesideEachSourceOrToOut) {
  EXPECT_EQ(mfe("pcode " + p("a.m") + " " + p("b.m")).status, 0);
  EXPECT_TRUE(fs::exists(dir_ / "a.p"));
  EXPECT_TRUE(fs::exists(dir_ / "b.p"));
  EXPECT_EQ(mfe("pcode " + p("a.m") + " -o " + p("other.p")).status, 0);
  Pread r;
  r.getData(reinterpret_cast<const unsigned char*>((dir_ / "other.p").c_str()));
  EXPECT_STREQ(r.getSpelling(), "a");
}

TEST_F(PcodeCommand, ErrorsNameTheFileAndTheMessageId) {
  const MfeRun missing = mfe("pcode " + p("none.m") + " " + p("a.m"));
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("none.m: cannot read: No such file or directory [ORVANT:legacy_two_part:openMfile]"),
            std::string::npos)
      << missing.out;
  EXPECT_TRUE(fs::exists(dir_ / "a.p"));  // the other files are still written

  // A refused source is reported at the refused token, on the standard output.
  std::ofstream(dir_ / "bad.m") << "x = 1 != 2;\n";
  const MfeRun bad = mfe("pcode " + p("bad.m"), true);
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, (dir_ / "bad.m").string() +
                         ":1:7: error: The source file holds a token of kind 96 that a P-file cannot hold. "
                         "[ORVANT:legacy_two_part:screen]\n");

  // A P-file that cannot be written is named itself.
  const MfeRun unwritable = mfe("pcode " + p("a.m") + " -o " + p("no/such/dir/a.p"));
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.out.find("no/such/dir/a.p: Unable to open the P-file for writing. "
                                "[ORVANT:legacy_two_part:unableToOpenPfile]"),
            std::string::npos)
      << unwritable.out;
}

TEST_F(PcodeCommand, TokensReadsThePfileBack) {
  ASSERT_EQ(mfe("pcode " + p("b.m")).status, 0);
  const MfeRun from_source = mfe("tokens " + p("b.m"), true);
  const MfeRun from_pfile = mfe("tokens " + p("b.p"), true);
  EXPECT_EQ(from_pfile.status, 0);
  // Positions are line numbers; the token names and texts are those of the source.
  EXPECT_NE(from_pfile.out.find("1:0\tM_ID\tb\n"), std::string::npos) << from_pfile.out;
  EXPECT_NE(from_source.out.find("1:1\tM_ID\tb\n"), std::string::npos) << from_source.out;
  EXPECT_EQ(std::count(from_pfile.out.begin(), from_pfile.out.end(), '\n'),
            std::count(from_source.out.begin(), from_source.out.end(), '\n'));

  std::ofstream(dir_ / "cut.p") << "v01.00v01.00";
  const MfeRun cut = mfe("tokens " + p("cut.p"), true);
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.out.rfind((dir_ / "cut.p").string() + ":1:1: error: ", 0), 0u) << cut.out;
  EXPECT_NE(cut.out.find("[ORVANT:legacy_two_part:corruptPfile_2]\n"), std::string::npos) << cut.out;
}

// Positions and lengths differ (lines against offsets; a P-file gives every
// line end and separator one character); the trees must not.
TEST_F(PcodeCommand, PfilesParseToTheTreesOfTheirSources) {
  const std::regex position(R"( [0-9]+\([0-9]+\))");
  for (const auto& src : pfile_test::round_trip_sources()) {
    // The P-file keeps the source's name: a class file must be named after
    // its class.
    const std::string quoted = "'" + src.string() + "'";
    const std::string pfile = p((src.stem().string() + ".p").c_str());
    ASSERT_EQ(mfe("pcode " + quoted + " -o " + pfile).status, 0) << src;
    const MfeRun from_source = mfe("parse " + quoted, true);
    const MfeRun from_pfile = mfe("parse " + pfile, true);
    EXPECT_EQ(from_pfile.status, from_source.status) << src;
    EXPECT_GT(from_source.out.size(), 100u) << src;
    EXPECT_EQ(std::regex_replace(from_pfile.out, position, " #"), std::regex_replace(from_source.out, position, " #"))
        << src;
  }
}

TEST_F(PcodeCommand, UsageErrors) {
  for (const std::string args : {"pcode", "pcode -o", "pcode a.m b.m -o x.p", "pcode -x a.m", "pcode a.m -o x -o y"}) {
    const MfeRun r = mfe(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
  }
}

}  // namespace
