// Every example M file parses without error in both character widths.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "action_test_parser.h"

namespace {

std::vector<std::filesystem::path> example_files() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(MFE_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() == ".m") files.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting makes the order of failures repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::string read_file(const std::filesystem::path& path) {
  // Binary mode keeps line ends as they are in the file, so the parser sees the same text on every
  // platform.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

template <class T>
class Examples : public ::testing::Test {};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(Examples, Widths);

TYPED_TEST(Examples, EveryFileParses) {
  const auto files = example_files();
  // Without this, an empty directory would let the loop pass without parsing anything.
  ASSERT_GE(files.size(), 20u);
  for (const auto& path : files) {
    const std::string text = actions_test::parse_text<TypeParam>(read_file(path));
    // rfind from position 0 matches only at the very start of the text.
    EXPECT_EQ(text.rfind("FileGoal[", 0), 0u) << path.filename() << ": " << text.substr(0, 80);
  }
}

}  // namespace
