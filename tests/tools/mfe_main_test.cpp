// mfe's own command line, run as a program: the help, the version and the
// usage errors that no subcommand sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "tests/tools/mfe_run.h"

namespace {

using Outcome = mfetest::MfeRun;

// stdout in `out`, stderr in `err`.
Outcome run(const std::string& args) { return mfetest::run_mfe(args, mfetest::Streams::apart); }

TEST(MfeMain, HelpAndVersion) {
  for (const char* args : {"help", "--help", "-h"}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_EQ(r.out.rfind("usage: mfe <command>", 0), 0u) << args << ": " << r.out;
    for (const char* command : {"pcode", "tokens", "parse", "check"}) {
      EXPECT_NE(r.out.find(std::string("  ") + command + " "), std::string::npos) << command;
    }
    EXPECT_EQ(r.err, "");
  }
  for (const char* args : {"--version", "version"}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_EQ(r.out.rfind("mfe ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("(built "), std::string::npos) << r.out;
  }
}

// Each usage error exits 2 with one line on stderr and nothing on stdout.
TEST(MfeMain, UsageErrorsExitTwoWithOneLine) {
  const struct {
    const char* args;
    const char* says;
  } rows[] = {
      {"", "missing command"},
      {"frobnicate x.m", "unknown command 'frobnicate'"},
      {"--verbose", "unknown command '--verbose'"},
      {"--version x.m", "takes no arguments"},
      {"help tokens", "takes no arguments"},
  };
  for (const auto& row : rows) {
    const Outcome r = run(row.args);
    EXPECT_EQ(r.status, 2) << row.args;
    EXPECT_EQ(r.out, "") << row.args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << row.args << ": " << r.err;
    EXPECT_NE(r.err.find(row.says), std::string::npos) << row.args << ": " << r.err;
  }
}

}  // namespace
