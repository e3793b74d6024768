#pragma once

// The fixture of the action tests: one parser object per test over a memory
// context that must end with no live blocks, in both character widths.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <fl/except.h>
#include <utility/ut_memory.h>
#include <utility/ut_warning.h>

#include "frontend/parser/parser.h"
#include "tests/frontend/parser/actions/tree_text.h"

namespace actest {

// "line:column" (both from 1) of a source offset.
inline std::string line_column(const std::string& source, std::uint64_t offset) {
  int line = 1;
  std::uint64_t start = 0;
  for (std::uint64_t i = 0; i < offset && i < source.size(); ++i) {
    if (source[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  return std::to_string(line) + ":" + std::to_string(offset - start + 1);
}

template <class T>
class ActionTest : public ::testing::Test {
 protected:
  using Node = _M_parse_tree_T<T>;

  void SetUp() override {
    memory = ut_new_memory_context();
    p = new MPARSER_T<T>(memory, utGetWarningContext());
  }
  void TearDown() override {
    delete p;
    EXPECT_EQ(ut_mem_live_blocks(memory), 0) << "blocks leaked";
    ut_delete_memory_context(memory);
  }

  // Parses `source` with the goal (0 file, 1 statements, 2 expression,
  // 3 array): the root, or null with the pending error recorded.
  const Node* parse(const std::string& source, int goal, const char* file_name = nullptr) {
    text.assign(source.begin(), source.end());
    file.clear();
    if (file_name) file = widen<T>(file_name);
    p->set_buffer(text.c_str(), text.size(), file_name ? file.c_str() : nullptr, goal);
    return p->parse(goal);
  }
  // The root of a parse that must succeed.
  const Node& parsed(const std::string& source, int goal) {
    const Node* root = parse(source, goal, goal == 0 ? "/work/A.m" : nullptr);
    if (root == nullptr) {
      ADD_FAILURE() << "no tree for: " << source << " (" << pending_name() << " at " << p->full_error_position()
                    << ")";
      static Node none{};
      return none;
    }
    return *root;
  }
  // The class definition state after a class file whose raw head and
  // sections are wanted as the grammar built them. The file is parsed under
  // a name that fits no class of these tests: class processing then stops
  // at the path check and leaves the raw tree alone.
  const ClassDefState_T<T>& unprocessed_class(const std::string& source) {
    EXPECT_EQ(parse(source, 0, "/work/Unprocessed.m"), nullptr) << source;
    EXPECT_EQ(pending_name(), "m_class_filename") << source;
    return p->class_state;
  }
  // The compact text of one expression.
  std::string expr(const std::string& source) {
    const Node& root = parsed(source, 2);
    return root.has_children() ? tree_text(root.node.children[0]) : "<none>";
  }
  // The compact text of a statement list.
  std::string stmts(const std::string& source) {
    const Node& root = parsed(source, 1);
    return root.has_children() ? tree_text(root.node.children[0]) : "<none>";
  }
  // The pending error's ID without its catalogue, or "".
  // "<message ID> <line>:<column>" of the pending error.
  std::string error_place(const std::string& source) const {
    return pending_name() + " " + line_column(source, p->full_error_position());
  }
  // "<message ID> <line>:<column>" of a file that must fail, or "parsed".
  std::string error_of(const std::string& source) {
    if (parse(source, 0, "/work/A.m") != nullptr) return "parsed";
    return error_place(source);
  }
  // Each file of the table must give its "<message ID> <line>:<column>".
  template <class Case, std::size_t N>
  void expect_errors(const Case (&cases)[N]) {
    for (const Case& c : cases) EXPECT_EQ(error_of(c.source), c.error) << c.source;
  }
  std::string pending_name() const {
    if (!p->in_error_mode()) return "";
    const std::string name = p->pending()->get_error_msg_and_id("", "").second;
    return name.substr(name.rfind(':') + 1);
  }
  // The error a parse must fail with: whether it is X, and where.
  template <class X>
  ::testing::AssertionResult fails_with(const std::string& source, int goal, std::uint64_t position) {
    if (parse(source, goal, goal == 0 ? "/work/A.m" : nullptr) != nullptr) {
      return ::testing::AssertionFailure() << "parsed: " << source;
    }
    if (!p->template error_is<X>()) {
      return ::testing::AssertionFailure() << pending_name() << ", not " << X::name << ", for: " << source;
    }
    if (p->full_error_position() != position) {
      return ::testing::AssertionFailure() << "at " << p->full_error_position() << ", not " << position;
    }
    return ::testing::AssertionSuccess();
  }
  // The identifier of the class system's error that `f` raises, or "nothing".
  template <class F>
  std::string raised(F f) {
    try {
      f();
    } catch (const fl::except::IMsgIDException& e) {
      return e.GetID();
    }
    return "nothing";
  }

  _memory_context* memory = nullptr;
  MPARSER_T<T>* p = nullptr;
  std::basic_string<typename PARSER_T<T>::uchar_t> text;
  std::basic_string<T> file;
};

using Widths = ::testing::Types<char, char16_t>;

// A source text and the "<message ID> <line>:<column>" its file fails with.
struct ErrorCase {
  const char* source;
  const char* error;
};

// A source text and the tree text of its file's statement list.
struct TreeCase {
  const char* source;
  const char* tree;
};

// Whole files through the real parser, compared by the tree text of the
// list under the file's root.
template <class T>
class FileTreeTest : public ActionTest<T> {
 protected:
  // The tree text of the list under the file's root (an end of line shows
  // as a line break, the end of the input as "#"), or the error it gave.
  std::string file_tree(const std::string& source) {
    const auto* root = this->parse(source, 0, "/work/A.m");
    if (root == nullptr) return "error " + this->error_place(source);
    return root->has_children() ? tree_text(root->node.children[0]) : "<no list>";
  }
  template <std::size_t N>
  void expect_trees(const TreeCase (&cases)[N]) {
    for (const TreeCase& c : cases) EXPECT_EQ(file_tree(c.source), c.tree) << c.source;
  }
};

}  // namespace actest
