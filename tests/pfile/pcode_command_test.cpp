// The `mfe pcode` subcommand, run as a program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "pfile_test_util.h"

namespace fs = std::filesystem;

namespace {

struct MfeRun {
  int status;
  std::string err;
};

// Runs mfe with `args` (already quoted), capturing its standard error.
MfeRun mfe(const std::string& args) {
  const std::string cmd = std::string(MFE_BINARY_DIR) + "/tools/mfe/mfe " + args + " 2>&1 >/dev/null";
  std::FILE* p = popen(cmd.c_str(), "r");
  std::string err;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) err += buf;
  const int rc = pclose(p);
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, err};
}

class PcodeCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pcode_command_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "a.m") << "a = 1;\n";
    std::ofstream(dir_ / "b.m") << "b = [1 2];\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string p(const char* name) { return "'" + (dir_ / name).string() + "'"; }
  fs::path dir_;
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
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.m: ORVANT:legacy_two_part:openMfile"), std::string::npos) << missing.err;
  EXPECT_TRUE(fs::exists(dir_ / "a.p"));  // the other files are still written

  std::ofstream(dir_ / "bad.m") << "x = 1 != 2;\n";
  const MfeRun bad = mfe("pcode " + p("bad.m"));
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("bad.m: ORVANT:legacy_two_part:screen"), std::string::npos) << bad.err;
}

TEST_F(PcodeCommand, UsageErrors) {
  for (const std::string args : {"pcode", "pcode -o", "pcode a.m b.m -o x.p", "pcode -x a.m", "pcode a.m -o x -o y"}) {
    const MfeRun r = mfe(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
}

}  // namespace
