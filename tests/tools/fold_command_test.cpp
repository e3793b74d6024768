// `mfe fold` as a user runs it: usage, errors of the code and exit status.
// Until the handlers of statements and expressions are built, every
// translation stops at the goal node of its tree, before any folding.

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/mfe_run.h"

namespace {

using mfetest::MfeRun;

MfeRun mfe(const std::string& args) { return mfetest::run_mfe(args); }

TEST(MfeFold, UsageErrorsExitWithTwo) {
  for (const char* args : {"fold", "fold --bogus x.m", "fold a.m b.m", "fold --goal nowhere x.m"}) {
    MfeRun r = mfe(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.out.find("mfe fold:"), std::string::npos) << args << r.out;
  }
  MfeRun missing = mfe("fold " + mfetest::temp_dir() + "no_such_file.m");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("cannot read"), std::string::npos) << missing.out;
}

TEST(MfeFold, ErrorsOfTheCodeArePlacedAsCheckPlacesThem) {
  const std::string bad = mfetest::write_temp_file("fold_bad.m", "x = 1;\ny = (2 +\n");
  for (const char* options : {"", "--utf16 ", "--tvo "}) {
    MfeRun r = mfe(std::string("fold ") + options + bad);
    EXPECT_EQ(r.status, 1) << options;
    EXPECT_NE(r.out.find(bad + ":2:"), std::string::npos) << options << r.out;
    EXPECT_EQ(r.out.find("before:"), std::string::npos) << options << r.out;
  }
}

}  // namespace
