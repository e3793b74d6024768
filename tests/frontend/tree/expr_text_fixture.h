#pragma once

// Trees for the text-rebuilding tests, built through PT_BUILDER_T in either
// width from narrow descriptions, and the rebuilt texts read back as narrow
// strings (the tests use ASCII only).

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include <utility/ut_memory.h>

#include "frontend/lexer/tokens.h"
#include "frontend/text/stringer.h"
#include "frontend/tree/parse_tree.h"
#include "frontend/tree/tree_builder.h"
#include "tests/frontend/tree/small_stack.h"
#include "tests/frontend/widen.h"

namespace extest {

using mfetest::widen;

template <class T>
std::string narrow(const T* s, std::size_t n) {
  std::string r;
  for (std::size_t i = 0; i < n; ++i) r += static_cast<char>(s[i]);
  return r;
}

template <class T>
class Builder : public PT_BUILDER_T<T> {
 public:
  explicit Builder(_memory_context* memory) : PT_BUILDER_T<T>(memory) {}
  const T* namehash_add(const T* name) override { return names.insert(std::basic_string<T>(name)).first->c_str(); }
  std::set<std::basic_string<T>> names;
};

// A memory context that must end with no live blocks, a builder over it and
// leaf makers whose texts live as long as the test.
template <class T>
class TreeTest : public ::testing::Test {
 protected:
  using Node = _M_parse_tree_T<T>;

  void SetUp() override {
    memory = ut_new_memory_context();
    b = new Builder<T>(memory);
  }
  void TearDown() override {
    delete b;
    EXPECT_EQ(ut_mem_live_blocks(memory), 0) << "blocks leaked";
    ut_delete_memory_context(memory);
  }

  // A leaf whose text is s, as the lexer makes it: identifiers interned and
  // NUL-terminated, other texts pointing into a source line.
  Node leaf(std::uint16_t code, const std::string& s) {
    Node n;
    n.set_tag(kPtLeaf);
    n.leaf.text = texts.emplace_back(widen<T>(s)).c_str();
    n.leaf.position = 1;
    n.leaf.length = s.size();
    n.leaf.code = code;
    return n;
  }
  Node id(const std::string& s) { return leaf(M_ID, s); }
  Node num(const std::string& s) { return leaf(M_NUMBER, s); }
  Node str(const std::string& s) { return leaf(M_STRING, s); }
  // A punctuation or keyword leaf, without text as the actions make them.
  Node tok(std::uint16_t code) { return PT_BUILDER_T<T>::made_up_leaf(code); }
  Node node(M_non_terminals kind, std::initializer_list<Node> children) {
    std::vector<Node> v(children);
    return b->yred(kind, static_cast<int>(v.size()), v.data());
  }

  _memory_context* memory = nullptr;
  Builder<T>* b = nullptr;
  std::deque<std::basic_string<T>> texts;
};

// Runs f on a thread with a small stack, where a walk that recurses once per
// tree level would overflow on the deep trees of the tests.
using testsupport::run_on_small_stack;

}  // namespace extest
