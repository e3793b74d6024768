// `mfe fold` as a user runs it: usage, errors of the code, exit status, and
// the folds of a file, before and after, with the rules applied.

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

TEST(MfeFold, FoldsAFileAndNamesTheRulesApplied) {
  const std::string file = mfetest::write_temp_file("fold_constants.m",
                                                    "function r = fold_constants(a)\n"
                                                    "x = 1 + 2;\n"
                                                    "m = [1 2; 3 4];\n"
                                                    "if true\n"
                                                    "  r = sin(0) + x;\n"
                                                    "end\n"
                                                    "for k = 1:3\n"
                                                    "  a = a + k;\n"
                                                    "end\n");
  MfeRun r = mfe("fold " + file);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::size_t before = r.out.find("before:\n");
  const std::size_t after = r.out.find("after:\n");
  const std::size_t rules = r.out.find("rules:\n");
  ASSERT_TRUE(before != std::string::npos && after != std::string::npos && rules != std::string::npos) << r.out;
  const std::string translated = r.out.substr(before, after - before);
  const std::string folded = r.out.substr(after, rules - after);
  EXPECT_NE(translated.find("(= x ([M-function plus] (int-to-mxarray 1) (int-to-mxarray 2)))"), std::string::npos);
  for (const char* piece : {"(= x [mxArray 3.0])", "(= m [mxArray matrix(2, 2, double) 1.0 3.0 2.0 4.0])",
                            "(= r ([M-function plus] [mxArray 0.0] (variable-value (@ x) 'x')))",
                            "(loop-end-test (@ k%cnt) 3)"}) {
    EXPECT_NE(folded.find(piece), std::string::npos) << piece << "\n" << folded;
  }
  EXPECT_EQ(folded.find("if-elseif-else (convert-mxarray-to-bool"), std::string::npos) << folded;
  for (const char* rule : {"percolate-binary-double-to-mxarray", "if-true", "fold_mxarray_functions",
                           "M-for-colonobj-int-e", "fold-vector-to-matrix-mxarray"}) {
    EXPECT_NE(r.out.find(std::string("  ") + rule + "\n", rules), std::string::npos) << rule << "\n" << r.out;
  }
}

}  // namespace
