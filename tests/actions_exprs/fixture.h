#pragma once

// The fixture of the action tests: one parser per test over a memory
// context that must end with no live blocks, in both character widths.

#include <gtest/gtest.h>

#include <string>

#include "tests/actions_exprs/action_parser.h"
#include "utility/ut_memory.h"

namespace actest {

template <class T>
class ActionTest : public ::testing::Test {
 protected:
  using Node = _M_parse_tree_T<T>;

  void SetUp() override {
    memory = ut_new_memory_context();
    p = new ActionParser<T>(memory);
  }
  void TearDown() override {
    delete p;
    EXPECT_EQ(ut_mem_live_blocks(memory), 0) << "blocks leaked";
    ut_delete_memory_context(memory);
  }

  // The root of a parse that must succeed.
  const Node& parsed(const std::string& source, int goal) {
    const Node* root = p->parse(source, goal, goal == 0 ? "/work/A.m" : nullptr);
    if (root == nullptr) {
      ADD_FAILURE() << "no tree for: " << source;
      static Node none{};
      return none;
    }
    return *root;
  }
  // The compact text of one expression.
  std::string expr(const std::string& source) {
    const Node& root = parsed(source, 2);
    return root.has_children() ? tree_text(root.node.children[0]) : "<none>";
  }
  // The compact text of a statement list's statements.
  std::string stmts(const std::string& source) {
    const Node& root = parsed(source, 1);
    return root.has_children() ? tree_text(root.node.children[0]) : "<none>";
  }
  // The error a parse must fail with: whether it is X, and where.
  template <class X>
  ::testing::AssertionResult fails_with(const std::string& source, int goal, std::uint64_t position) {
    if (p->parse(source, goal, goal == 0 ? "/work/A.m" : nullptr) != nullptr) {
      return ::testing::AssertionFailure() << "parsed: " << source;
    }
    if (!p->template error_is<X>()) return ::testing::AssertionFailure() << "another error for: " << source;
    if (p->error_position() != position) {
      return ::testing::AssertionFailure() << "at " << p->error_position() << ", not " << position;
    }
    return ::testing::AssertionSuccess();
  }

  _memory_context* memory = nullptr;
  ActionParser<T>* p = nullptr;
};

using Widths = ::testing::Types<char, char16_t>;

}  // namespace actest
