#pragma once

// Shared helpers of the parse-tree tests: a memory context that must end with
// no live blocks, a builder that interns names in a table of its own, leaf
// makers and a nomem check.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include <fl/except.h>
#include <utility/ut_memory.h>

#include "frontend/lexer/tokens.h"
#include "frontend/tree/parse_tree.h"
#include "frontend/tree/tree_builder.h"
#include "tests/frontend/tree/small_stack.h"

namespace pttest {

// A fresh memory context per test; every block must be back when it ends.
class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { memory = ut_new_memory_context(); }
  void TearDown() override {
    EXPECT_EQ(ut_mem_live_blocks(memory), 0) << "blocks leaked";
    ut_delete_memory_context(memory);
  }
  _memory_context* memory = nullptr;
};

// A tree builder whose names are interned in a set of its own.
template <class T>
class TestBuilder : public PT_BUILDER_T<T> {
 public:
  explicit TestBuilder(_memory_context* memory) : PT_BUILDER_T<T>(memory) {}
  const T* namehash_add(const T* name) override { return names.insert(std::basic_string<T>(name)).first->c_str(); }
  std::set<std::basic_string<T>> names;
};

template <class T>
_M_parse_tree_T<T> leaf(std::uint16_t code, const T* text, std::uint64_t position, std::uint64_t length) {
  _M_parse_tree_T<T> n;
  n.set_tag(kPtLeaf);
  n.leaf.text = text;
  n.leaf.position = position;
  n.leaf.length = length;
  n.leaf.code = code;
  return n;
}

// An identifier leaf; `text` must outlive the tree.
inline _M_parse_tree_T<char> id(const char* text, std::uint64_t position = 0) {
  return leaf<char>(M_ID, text, position, std::char_traits<char>::length(text));
}

// An interior node without children.
template <class T = char>
_M_parse_tree_T<T> empty(M_non_terminals kind) {
  _M_parse_tree_T<T> n;
  n.set_tag(kPtInterior);
  n.node.kind = kind;
  n.node.count = 0;
  n.node.children = nullptr;
  return n;
}

// Runs f and expects the host's out-of-memory error from it.
inline void expect_nomem(const std::function<void()>& f) {
  try {
    f();
    ADD_FAILURE() << "no error raised";
  } catch (const fl::except::IMsgIDException& e) {
    EXPECT_EQ(e.GetID(), "ORVANT:legacy_two_part:nomem");
  }
}

// Runs f on a thread with a stack of `bytes`, so that a walk that recurses
// once per tree level overflows it on a deep tree while an iterative one
// does not.
using testsupport::run_on_small_stack;

// A chain of `depth` interior nodes of `kind`, each the only child of the
// one above, ending in the leaf `bottom`; nodes from `alloc`.
_M_parse_tree_T<char> chain(PTALLOC_T<char>& alloc, int depth, M_non_terminals kind,
                            const _M_parse_tree_T<char>& bottom);

// The texts of the children of an interior node of identifier leaves,
// joined by spaces; "<kind>" for interior children.
std::string child_texts(const _M_parse_tree_T<char>& n);

}  // namespace pttest
