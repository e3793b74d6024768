// Flattening of list nests: elements end up in source order, other kinds
// and lists of another kind stay as they are, and depth costs no stack.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <utility/ut_memory.h>

#include "frontend/lexer/tokens.h"
#include "tests/frontend/parser/actions/stand_in_rules.h"

namespace {

using Node = _M_parse_tree_T<char>;

class Flatten : public ::testing::Test {
 protected:
  void SetUp() override { memory = ut_new_memory_context(); nodes = new PTALLOC_T<char>(memory); }
  void TearDown() override {
    delete nodes;
    EXPECT_EQ(ut_mem_live_blocks(memory), 0);
    ut_delete_memory_context(memory);
  }

  Node leaf(std::uint64_t pos) {
    Node n;
    n.set_tag(kPtLeaf);
    n.leaf.text = nullptr;
    n.leaf.position = static_cast<std::uint32_t>(pos);
    n.leaf.length = 1;
    n.leaf.code = M_ID;
    return n;
  }
  Node list(std::uint32_t kind, std::initializer_list<Node> children) {
    Node n;
    n.set_tag(kPtInterior);
    n.node.kind = kind;
    n.node.count = static_cast<int>(children.size());
    n.node.children = children.size() ? nodes->alloc(static_cast<int>(children.size())) : nullptr;
    int i = 0;
    for (const Node& c : children) n.node.children[i++] = c;
    return n;
  }
  static std::string positions(const Node& n) {
    std::string s;
    for (int i = 0; i < n.node.count; ++i) {
      const Node& c = n.node.children[i];
      s += c.is_leaf() ? std::to_string(c.leaf.position) : "[" + positions(c) + "]";
      s += ' ';
    }
    return s;
  }

  _memory_context* memory = nullptr;
  PTALLOC_T<char>* nodes = nullptr;
};

TEST_F(Flatten, LeftNestsBecomeOneListInSourceOrder) {
  Node stmts = list(Stmts, {list(Stmts, {list(Stmts, {}), leaf(1)}), leaf(2)});
  ASSERT_TRUE(is_list_nest(stmts));
  flatten_nest(*nodes, stmts);
  EXPECT_EQ(positions(stmts), "1 2 ");
  EXPECT_FALSE(is_list_nest(stmts));

  // A comma-separated row keeps its separators; an element that is itself a
  // list of another kind stays one element.
  Node row = list(Row, {list(Row, {list(Row, {leaf(1)}), leaf(2), leaf(3)}), leaf(4),
                        list(ExprList, {list(ExprList, {leaf(5)}), leaf(6)})});
  flatten_nest(*nodes, row);
  EXPECT_EQ(positions(row), "1 2 3 4 [[5 ] 6 ] ");

  // Not a list kind, or not a nest: left alone.
  Node add = list(Add, {list(Add, {leaf(1), leaf(2), leaf(3)}), leaf(4), leaf(5)});
  EXPECT_FALSE(is_list_nest(add));
  flatten_nest(*nodes, add);
  EXPECT_EQ(positions(add), "[1 2 3 ] 4 5 ");
  Node flat = list(Stmts, {leaf(1), list(Stmts, {leaf(2)})});
  flatten_nest(*nodes, flat);
  EXPECT_EQ(positions(flat), "1 [2 ] ");
}

TEST_F(Flatten, HundredThousandDeepNestNeedsNoStack) {
  Node stmts = list(Stmts, {});
  for (int i = 1; i <= 100000; ++i) stmts = list(Stmts, {stmts, leaf(static_cast<std::uint64_t>(i))});
  flatten_nest(*nodes, stmts);
  ASSERT_EQ(stmts.node.count, 100000);
  EXPECT_EQ(stmts.node.children[0].leaf.position, 1u);
  EXPECT_EQ(stmts.node.children[99999].leaf.position, 100000u);
}

// The stand-in covers every rule of the groups it stands in for (the class
// and expression rules) that runs an action, once, and nothing else.
TEST(StandInRules, CoverTheRulesOfTheirGroupsThatRunAnAction) {
  using namespace m_grammar;
  std::set<int> listed;
  for (std::size_t i = 0; i < kStandInRuleCount; ++i) {
    const int rule = kStandInRules[i].rule;
    EXPECT_TRUE(listed.insert(rule).second) << "rule " << rule << " twice";
  }
  for (int rule = 0; rule < kRuleCount; ++rule) {
    const bool stood_in = (rule >= kFirstClassRule && rule < kFirstStatementRule) || rule >= kFirstExpressionRule;
    EXPECT_EQ(listed.count(rule) == 1, stood_in && !keeps_first_value(rule)) << "rule " << rule;
  }
}

}  // namespace
