// `mfe check` translates each file and reports its translation errors and
// warnings as it reports syntax errors; --syntax-only parses only.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/mfe_run.h"

namespace {

using mfetest::run_mfe;
using mfetest::write_temp_file;

TEST(MfeCheckTranslates, TranslationErrorsAndWarningsAreReportedUnlessSyntaxOnly) {
  const std::string bad = write_temp_file("late.m", "function late\nx = 1;\npersistent x\n");
  const std::string noisy = write_temp_file("twice.m", "function twice\nend\nfunction h\nend\nfunction h\nend\n");
  const std::string good = write_temp_file("fine.m", "function y = fine(x)\ny = x + 1;\n");

  mfetest::MfeRun r = run_mfe("check " + bad + " " + noisy + " " + good, mfetest::Streams::out);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, bad +
                       ":3:12: error: The PERSISTENT declaration must precede any use of the variable x. "
                       "[ORVANT:legacy_two_part:mir_error_persistent_must_be_first]\n" +
                       noisy +
                       ":5:10: warning: Function with duplicate name \"h\" cannot be called. "
                       "[ORVANT:legacy_two_part:mir_warning_duplicate_function_name]\n");
  // Warnings alone do not fail a file; both widths report alike.
  for (const char* width : {"", "--utf16 "}) {
    r = run_mfe(std::string("check ") + width + noisy + " " + good, mfetest::Streams::out);
    EXPECT_EQ(r.status, 0) << width;
  }
  r = run_mfe("check --syntax-only " + bad + " " + noisy + " " + good);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

}  // namespace
