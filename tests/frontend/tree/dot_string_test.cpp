#include <array>
#include <string>

#include "frontend/tree/expr_text.h"
#include "tests/frontend/tree/expr_text_fixture.h"

namespace {

template <class T>
class DotStringTest : public extest::TreeTest<T> {
 protected:
  using Node = _M_parse_tree_T<T>;

  // Dot [left, ".", right], as the dotted-name rule builds it.
  Node dot(const Node& left, const Node& right) { return this->node(Dot, {left, this->tok(M_DOT), right}); }
  // a.b.c as the grammar nests it: ((a.b).c).
  Node abc() { return dot(dot(this->id("a"), this->id("b")), this->id("c")); }

  // Runs dot_string into a buffer of `capacity` units that has guard units
  // on both sides; returns its result, and the text up to the NUL in *text.
  int run(const Node& n, int capacity, int offset, std::string* text, Node* last = nullptr) {
    storage.fill(T('#'));
    Node scratch{};
    const int r = expr_text::dot_string(last ? last : &scratch, &n, storage.data() + kGuard, capacity, offset);
    text->clear();
    for (int i = 0; i < capacity && storage[kGuard + i] != 0; ++i) text->push_back(static_cast<char>(storage[kGuard + i]));
    return r;
  }
  // Guard units outside the capacity given must stay untouched.
  bool guards_intact(int capacity) const {
    for (int i = 0; i < kGuard; ++i) {
      if (storage[i] != T('#')) return false;
    }
    for (std::size_t i = kGuard + capacity; i < storage.size(); ++i) {
      if (storage[i] != T('#')) return false;
    }
    return true;
  }

  static constexpr int kGuard = 8;
  std::array<T, 2048> storage{};
};

using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(DotStringTest, Widths);

TYPED_TEST(DotStringTest, WritesTheDottedNameAndReturnsItsLength) {
  std::string text;
  _M_parse_tree_T<TypeParam> last{};
  EXPECT_EQ(this->run(this->abc(), 6, 0, &text, &last), 5);
  EXPECT_EQ(text, "a.b.c");
  EXPECT_EQ(this->storage[this->kGuard + 5], 0);
  EXPECT_TRUE(this->guards_intact(6));
  // The last component is handed back whole.
  EXPECT_EQ(last.tag(), kPtLeaf);
  EXPECT_EQ(last.leaf.code, M_ID);
  EXPECT_EQ(extest::narrow(last.leaf.text, last.leaf.length), "c");
  EXPECT_EQ(last.leaf.position, 1u);
}

TYPED_TEST(DotStringTest, ShapesOfNames) {
  auto a = this->id("alpha"), b = this->id("b");
  struct Case {
    _M_parse_tree_T<TypeParam> tree;
    int offset;
    int result;
    const char* text;
  } cases[] = {
      {a, 0, 5, "alpha"},
      {this->dot(a, b), 0, 7, "alpha.b"},
      // Nested to the right as well as to the left: the walk is in order.
      {this->dot(a, this->dot(b, this->id("c"))), 0, 9, "alpha.b.c"},
      // A two-child Dot [left, right] reads the same.
      {this->node(Dot, {a, b}), 0, 7, "alpha.b"},
      // A start offset leaves the units before it alone.
      {this->dot(a, b), 3, 10, "###alpha.b"},
  };
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(this->run(c.tree, 64, c.offset, &text), c.result);
    EXPECT_EQ(text, c.text);
    EXPECT_TRUE(this->guards_intact(64));
  }
}

TYPED_TEST(DotStringTest, RefusesWhatDoesNotFit) {
  auto long_left = this->dot(this->id("abcdef"), this->id("b"));
  auto ab = this->dot(this->id("a"), this->id("b"));
  struct Case {
    _M_parse_tree_T<TypeParam> tree;
    int capacity;
    int offset;
  } cases[] = {
      {this->abc(), 5, 0},                // the NUL does not fit
      {this->abc(), 4, 0},                // the last component does not fit
      {long_left, 3, 0},                  // the left part does not fit
      {ab, 4, 2},                         // the offset leaves too little room
      {ab, 0, 0},
      {ab, 16, -1},                       // a negative offset
      {this->node(Dot, {this->id("a")}), 16, 0},                   // a Dot without a right part
      {this->dot(this->id("a"), this->node(Row, {this->id("b")})), 16, 0},  // not a name
  };
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(this->run(c.tree, c.capacity, c.offset, &text), -1);
    EXPECT_TRUE(this->guards_intact(c.capacity < 0 ? 0 : c.capacity));
  }
  EXPECT_EQ((expr_text::dot_string<TypeParam>(nullptr, nullptr, this->storage.data(), 16, 0)), -1);
}

TYPED_TEST(DotStringTest, LongChainsAreWalkedWithoutRecursion) {
  constexpr int kParts = 50000;
  auto name = this->id("p");
  for (int i = 0; i < kParts; ++i) name = this->dot(name, this->id("q"));
  std::string text;
  int fits = 0, too_long = 0;
  extest::run_on_small_stack([&] {
    too_long = this->run(name, 1027, 0, &text);
    std::string unused;
    fits = this->run(this->dot(this->id("p"), this->id("q")), 1027, 0, &unused);
  });
  EXPECT_EQ(too_long, -1);
  EXPECT_EQ(fits, 3);
  EXPECT_TRUE(this->guards_intact(1027));
}

}  // namespace
