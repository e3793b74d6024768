// Source files as editors save them, through `mfe check`.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/tools/mfe_run.h"

namespace {

using mfetest::MfeRun;
using mfetest::run_mfe;
using mfetest::write_temp_file;

// A UTF-8 file that starts with a byte-order mark is still M source.
TEST(MfeRealFiles, ByteOrderMarkIsNoCharacterOfTheSource) {
  const std::string path = write_temp_file("bom.m", "\xEF\xBB\xBFx = 1;\nif x, y = 2; end\n");
  for (const char* width : {"", "--utf16 "}) {
    const MfeRun r = run_mfe(std::string("check ") + width + path);
    EXPECT_EQ(r.status, 0) << width << r.out;
    EXPECT_EQ(r.out, "") << width;
  }
}

}  // namespace
