// Source files as editors save them, through `mfe check`.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
  int status;
  std::string out;
};

Result mfe(const std::string& args) {
  const std::string command = std::string(MFE_BINARY_DIR) + "/tools/mfe/mfe " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string write_file(const std::string& name, const std::string& text) {
  const std::string path = testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A UTF-8 file that starts with a byte-order mark is still M source.
TEST(MfeRealFiles, ByteOrderMarkIsNoCharacterOfTheSource) {
  const std::string path = write_file("bom.m", "\xEF\xBB\xBFx = 1;\nif x, y = 2; end\n");
  for (const char* width : {"", "--utf16 "}) {
    const Result r = mfe(std::string("check ") + width + path);
    EXPECT_EQ(r.status, 0) << width << r.out;
    EXPECT_EQ(r.out, "") << width;
  }
}

}  // namespace
