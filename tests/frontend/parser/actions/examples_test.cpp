// Every example M file parses without error in both character widths.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <utility/ut_memory.h>

#include "frontend/parser/parser.h"
#include "tests/frontend/parser/actions/action_test_parser.h"

namespace {

using actions_test::Widths;
// The files come back sorted because a directory iterator gives no fixed order, so failures appear
// in the same order on each run. Subdirectories are not entered.
std::vector<std::filesystem::path> example_files() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(MFE_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() == ".m") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Binary mode keeps line ends as they are on disk, so the parser sees the file's exact bytes.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

template <class T>
class Examples : public ::testing::Test {};
TYPED_TEST_SUITE(Examples, Widths);

// Through the test parser: the tree starts as a file's tree.
TYPED_TEST(Examples, EveryFileParses) {
  const auto files = example_files();
  // Without this floor, an examples directory with no M files would let the loop pass without
  // parsing anything.
  ASSERT_GE(files.size(), 20u);
  for (const auto& path : files) {
    const std::string text = actions_test::parse_text<TypeParam>(read_file(path));
    // Searching backwards from offset 0 can only match at the start, so this is a prefix test. On
    // a mismatch the first 80 characters of the result are printed.
    EXPECT_EQ(text.rfind("FileGoal[", 0), 0u) << path.filename() << ": " << text.substr(0, 80);
  }
}

// Through the parser object, as the library's users parse them.
TYPED_TEST(Examples, EveryFileParsesInTheParserObject) {
  _memory_context* memory = ut_new_memory_context();
  // One parser takes the files in turn, so each parse also runs on a parser that has already been
  // used.
  auto* parser = new MPARSER_T<TypeParam>(memory, utGetWarningContext());
  for (const auto& path : example_files()) {
    const std::string bytes = read_file(path);
    std::basic_string<typename PARSER_T<TypeParam>::uchar_t> text;
    // The narrow parser gets the file's bytes unchanged, while the wide one gets them converted to
    // UTF-16.
    if constexpr (sizeof(TypeParam) == 1) {
      text.assign(bytes.begin(), bytes.end());
    } else {
      const std::u16string wide = fl::i18n::to_ustring(bytes);
      text.assign(wide.begin(), wide.end());
    }
    const std::string path_text = path.string();
    const std::basic_string<TypeParam> name(path_text.begin(), path_text.end());
    parser->set_buffer(text.c_str(), text.size(), name.c_str(), 0);
    const auto* root = parser->parse(0);
    ASSERT_NE(root, nullptr) << path.filename() << " at " << parser->full_error_position();
    EXPECT_TRUE(root->is_list_of(FileGoal)) << path.filename();
  }
  // The parser was built over the memory context, so it goes first.
  delete parser;
  ut_delete_memory_context(memory);
}

}  // namespace
