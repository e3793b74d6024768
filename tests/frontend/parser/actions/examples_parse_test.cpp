// The class files among the examples hand over every function they define,
// in both widths.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include "frontend/pfile/pwrite.h"
#include "tests/frontend/parser/actions/fixture.h"

namespace actest {
namespace {

std::vector<std::filesystem::path> example_files() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(MFE_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() == ".m") files.push_back(entry.path());
  }
  return files;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The number of lines whose first word is `function`.
int function_lines(const std::string& text) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line.compare(first, 9, "function ") == 0) ++n;
  }
  return n;
}

template <class T>
class ExamplesParse : public ActionTest<T> {};
TYPED_TEST_SUITE(ExamplesParse, Widths);

// Every function written in a class file (methods with a body and local
// functions after the class) is handed over as one closed function
// definition; the generated ones (made-up leaves, at position 0) are the
// forwarding function and, for a class without one, the constructor.
TYPED_TEST(ExamplesParse, ClassFilesHandOverTheirMethods) {
  int classes = 0;
  for (const auto& file : example_files()) {
    const std::string text = read_file(file);
    if (text.find("classdef") == std::string::npos) continue;
    ++classes;
    const auto* root = this->parse(text, 0, file.string().c_str());
    ASSERT_NE(root, nullptr) << file << ": " << this->pending_name() << " at " << this->p->full_error_position();
    const auto& list = root->node.children[0];
    const std::string name = file.stem().string();
    const std::string constructor = name + "." + name;
    int written = 0;
    bool has_constructor = false;
    std::string generated;
    for (int i = 0; i < list.node.count; ++i) {
      const auto& statement = list.node.children[i];
      if (statement.is_leaf()) continue;  // the line end after each method
      ASSERT_EQ(statement.node.kind, NonExprStmt) << file;
      const auto& definition = statement.node.children[0];
      ASSERT_EQ(definition.node.kind, ClosedFcnDef) << file;
      if (definition.node.children[0].leaf.position != 0) {
        ++written;
        has_constructor = has_constructor || tree_text(definition.node.children[2]) == constructor;
      } else {
        generated += tree_text(definition.node.children[2]) + " ";
      }
    }
    EXPECT_EQ(written, function_lines(text)) << file;
    EXPECT_EQ(generated, has_constructor ? "dummy____ " : "dummy____ " + constructor + " ") << file;
    EXPECT_EQ(this->p->class_name_text(), nullptr) << file;
  }
  EXPECT_GE(classes, 1);
}

// The P-file road: each example written with the library's writer, read back
// through the narrow lexer's P-file reader and parsed, gives the tree of its
// source (positions aside: a P-file gives lines, not offsets; and the
// placeholder names of `~`, which count on across the parses of one parser).
class ExamplesFromPfiles : public ActionTest<char> {
 protected:
  void SetUp() override {
    ActionTest<char>::SetUp();
    dir = std::filesystem::temp_directory_path() / ("mfe_examples_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    ActionTest<char>::TearDown();
  }
  std::filesystem::path dir;
};

TEST_F(ExamplesFromPfiles, ParseToTheTreesOfTheirSources) {
  int files = 0;
  for (const auto& file : example_files()) {
    const auto* from_source = parse(read_file(file), 0, file.string().c_str());
    ASSERT_NE(from_source, nullptr) << file << ": " << pending_name();
    const std::regex placeholder("%U[0-9a-f]+");
    const std::string source_tree = std::regex_replace(tree_text(*from_source), placeholder, "%U");

    const std::filesystem::path pfile = dir / file.filename().replace_extension(".p");
    std::string source_name = file.string(), target_name = pfile.string();
    mps_pwrite(source_name.data(), target_name.data(), true);
    const auto* from_pfile = parse(read_file(pfile), 0, target_name.c_str());
    ASSERT_NE(from_pfile, nullptr) << pfile << ": " << pending_name() << " at line " << p->full_error_position();
    EXPECT_EQ(std::regex_replace(tree_text(*from_pfile), placeholder, "%U"), source_tree) << file;
    ++files;
  }
  EXPECT_GE(files, 20);
}

}  // namespace
}  // namespace actest
