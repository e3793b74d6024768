/*
 * Checks the numbering of node kinds and the free functions that count, copy, delete and search a
 * parse tree. The trees are built by hand from literal nodes, or drawn from an allocator where
 * size matters, so expected counts and addresses can be worked out exactly. The fixture's memory
 * object counts live blocks and can be told to fail, which is how the copy tests show that a whole
 * tree becomes one block. Such a copy belongs to the caller and goes back through
 * delete_parse_tree with the same memory. The last test repeats the walks on a tree too deep for
 * recursion on a small stack.
 */
#include "frontend/tree/parse_tree.h"

#include <cstring>
#include <vector>

#include "frontend/tree/pt_alloc.h"
#include "tests/frontend/tree/tree_fixture.h"

namespace {

using Node = _M_parse_tree_T<char>;
using pttest::id;

// The rows stand in numeric order, so the index of a row is the value its kind must have: Case is
// 0 and Spmd is 158. A kind inserted, removed or moved in the enum shifts the ones behind it and
// fails here, starting at the first shifted row.
TEST(NonTerminalNames, EveryKindHasItsNumberAndName) {
  struct KindRow {
    M_non_terminals kind;
    const char* name;
  };
// The macro writes the enumerator and its spelling from one token, so a row cannot pair a kind
// with the name of another.
#define K(x) KindRow{x, #x}
  const KindRow rows[] = {
    K(Case), K(Literal_1), K(Literal_2), K(Literal_3), K(Literal_4), K(Vector_1),
    K(Colon), K(Colon3), K(ElemComma_1), K(ElemComma_2), K(Stmts), K(Seps_2),
    K(ArrayData_1), K(Functions), K(ForStmt), K(ForStmt_2), K(ParForStmt), K(ArrayBody),
    K(FileGoal), K(Tremlock), K(StmtGoal), K(ExprGoal), K(Expression_2), K(Exponent_1),
    K(PlusExponent), K(MinusExponent), K(NotExponent), K(Matrix), K(WhileStmt), K(FormalInputs_1),
    K(NoFcnInputs), K(FcnInputs), K(Row), K(ElseifStmt), K(SwitchStmt_1), K(SwitchStmt),
    K(PossibleElseif), K(Cases), K(CommandDual), K(IdList_1), K(IdList), K(Id_or_keyword_1),
    K(Unary_1), K(UnaryPlus), K(UnaryMinus), K(Not), K(At), K(Additive_1),
    K(Add), K(Sub), K(ExprList), K(CellArray), K(ElemExpr_1), K(FunctionName_1),
    K(FcnNoOutputs), K(FcnOneOutput), K(FormalOutputs_3), K(FcnManyOutputs), K(NoElse), K(Else),
    K(RowSeps_1), K(RowSeps_2), K(RowSep_1), K(RowSep_2), K(NoOtherwise), K(Otherwise),
    K(ParenExpr), K(Primary_2), K(Primary_3), K(Assign), K(Primary_5), K(MultiAssign),
    K(Primary_7), K(IdSeq), K(Power_1), K(Power), K(DotPower), K(Transpose),
    K(DotTranspose), K(Expr_1), K(IfStmt), K(Variable_1), K(Dot), K(CellIndex),
    K(Subsref), K(Variable_5), K(OpenFcnDef), K(ClosedFcnDef), K(Multiplicative_1), K(Mul),
    K(DotMul), K(Div), K(DotDiv), K(RDiv), K(DotRDiv), K(Global),
    K(Persistent), K(Relational_1), K(Lt), K(Le), K(Gt), K(Ge),
    K(Eq), K(Ne), K(Stmt_1), K(ExprStmt), K(NonExprStmt), K(Stmt_4),
    K(UnseparatedStmt_1), K(UnseparatedStmt_2), K(UnseparatedStmt_3), K(UnseparatedStmt_4), K(UnseparatedStmt_5), K(UnseparatedStmt_6),
    K(UnseparatedStmt_7), K(UnseparatedStmt_8), K(UnseparatedStmt_9), K(UnseparatedStmt_10), K(UnseparatedStmt_11), K(Sep_1),
    K(Sep_2), K(Sep_3), K(TryStmt), K(NoCatch), K(Catch), K(CatchE),
    K(DualParameters), K(AnonymousFunction), K(Logical_or_1), K(OrOr), K(Disjunction_1), K(Or),
    K(Conjunction_1), K(And), K(Logical_and_1), K(AndAnd), K(DotParen), K(ClassDef),
    K(AvPairs), K(ClassSections), K(Attribs), K(Isa), K(Uses), K(MapIDs),
    K(MapList), K(UsesList), K(Properties), K(PropList), K(Methods), K(MethList),
    K(MethProto), K(Once), K(Events), K(EventList), K(ConstructorList), K(Filter),
    K(Enumeration), K(EnumList), K(Spmd),
  };
#undef K
  // The size is checked first because the loop and the two range checks rest on it: valid kinds
  // run from 0 to 158.
  ASSERT_EQ(std::size(rows), 159u);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(rows[i].kind, i) << rows[i].name;
    EXPECT_STREQ(pt_non_terminal_name(static_cast<int>(i)), rows[i].name);
  }
  // -1 and 159 are the nearest values outside the range on either side; both give null instead of
  // reading beside the names.
  EXPECT_EQ(pt_non_terminal_name(-1), nullptr);
  EXPECT_EQ(pt_non_terminal_name(159), nullptr);
}

class ParseTreeTest : public pttest::MemoryTest {};

// Spmd [a, ExprList [b, c], Case [], d]: one node with children at each of
// three levels, and an interior node without children.
struct ThreeLevels {
  Node inner[2];
  Node top[4];
  Node root;
  // The children pointers lead into this object's own arrays, so a copy of a ThreeLevels would
  // still point into the one it was copied from. The tests keep it as a local and never pass it by
  // value.
  ThreeLevels() {
    inner[0] = id("b", 3);
    inner[1] = id("c", 5);
    top[0] = id("a", 1);
    top[1] = pttest::empty(ExprList);
    top[1].node.count = 2;
    top[1].node.children = inner;
    top[2] = pttest::empty(Case);
    top[3] = id("d", 7);
    root = pttest::empty(Spmd);
    root.node.count = 4;
    root.node.children = top;
  }
};

TEST_F(ParseTreeTest, CountTreeNodes) {
  ThreeLevels t;
  // The second argument is a running total to which the nodes of the tree are added. Null adds
  // nothing, so 5 stays 5; the root adds itself, its four children, b and c, so 10 becomes 17.
  EXPECT_EQ(count_tree_nodes<char>(nullptr, 5), 5u);
  EXPECT_EQ(count_tree_nodes(&t.inner[0], 0), 1u);
  EXPECT_EQ(count_tree_nodes(&t.top[1], 0), 3u);
  EXPECT_EQ(count_tree_nodes(&t.top[2], 0), 1u);
  EXPECT_EQ(count_tree_nodes(&t.root, 10), 17u);
  // A negative count is no children.
  Node odd = t.top[1];
  // The children pointer still leads to b and c, so the sign of the count alone keeps the walk out
  // of them.
  odd.node.count = -3;
  EXPECT_EQ(count_tree_nodes(&odd, 0), 1u);
}

TEST_F(ParseTreeTest, CopyIsOneBlockInDepthFirstLayout) {
  ThreeLevels t;
  Node* copy = copy_parse_tree(memory, &t.root);
  ASSERT_NE(copy, nullptr);
  // Seven nodes share one block, which is why a single delete_parse_tree is enough and why no
  // subtree of a copy can be released by itself.
  EXPECT_EQ(ut_mem_live_blocks(memory), 1);
  // root, its four children, then b and c.
  EXPECT_EQ(copy[0].node.kind, Spmd);
  // The root's children fill slots 1 to 4. The next free slot is 5, so the list in slot 2 finds b
  // and c in slots 5 and 6.
  EXPECT_EQ(copy[0].node.children, copy + 1);
  EXPECT_EQ(pttest::child_texts(copy[0]), "a <ExprList> <Case> d");
  EXPECT_EQ(copy[2].node.children, copy + 5);
  EXPECT_EQ(pttest::child_texts(copy[2]), "b c");
  // Leaves share their texts; positions and lengths come along.
  EXPECT_EQ(copy[6].leaf.text, t.inner[1].leaf.text);
  EXPECT_EQ(copy[6].leaf.position, 5u);
  EXPECT_EQ(copy[6].leaf.length, 1u);
  EXPECT_EQ(copy[6].leaf.code, M_ID);
  // The empty node keeps its (null) children pointer.
  EXPECT_EQ(copy[3].node.count, 0);
  EXPECT_EQ(copy[3].node.children, nullptr);
  // The copy does not depend on the original.
  t.inner[1] = id("z");
  // Both the leaf and the count of the original list change, so a copy that still used the old
  // array or the old node would show it.
  t.top[1].node.count = 0;
  EXPECT_EQ(pttest::child_texts(copy[2]), "b c");
  delete_parse_tree(memory, copy);
}

TEST_F(ParseTreeTest, CopyOutlivesTheAllocatorItCameFrom) {
  pttest::TestBuilder<char> b(memory);
  // The tree's child arrays live in the builder's allocator, while the copy takes its block
  // straight from memory.
  Node* copy = copy_parse_tree(memory, b.wrap(b.yr2(Add, id("p"), b.yr1(ParenExpr, id("q")))));
  // The next parse releases every node of the first; the copy is untouched.
  b.node_allocator.reset();
  // These calls ask for 6000 nodes, several chunks' worth, so the nodes that held the first tree
  // are written over. A copy with a pointer left into them would print r.
  for (int i = 0; i < 3000; ++i) b.yr2(Sub, id("r"), id("r"));
  EXPECT_EQ(pttest::child_texts(*copy), "p <ParenExpr>");
  EXPECT_EQ(pttest::child_texts(copy->node.children[1]), "q");
  delete_parse_tree(memory, copy);
}

TEST_F(ParseTreeTest, CopyOfNullAndOfALeaf) {
  // Allocations are counted here rather than live blocks, so a block that was made and released
  // again for a null tree would show as well.
  long before = ut_mem_allocation_count(memory);
  EXPECT_EQ(copy_parse_tree<char>(memory, nullptr), nullptr);
  EXPECT_EQ(ut_mem_allocation_count(memory), before);
  delete_parse_tree<char>(memory, nullptr);

  Node x = id("x", 9);
  Node* copy = copy_parse_tree(memory, &x);
  EXPECT_EQ(ut_mem_live_blocks(memory), 1);
  // A leaf is copied as raw bytes, so the comparison can cover the whole node and not just its
  // fields.
  EXPECT_EQ(std::memcmp(copy, &x, sizeof x), 0);
  delete_parse_tree(memory, copy);
}

TEST_F(ParseTreeTest, CopyFailureRaisesNomemAndLeaksNothing) {
  ThreeLevels t;
  // The failure is armed after the tree is built; ThreeLevels takes nothing from memory, so the
  // first allocation to fail is the one made by the copy.
  ut_mem_fail_nth(memory, 1);
  pttest::expect_nomem([&] { copy_parse_tree(memory, &t.root); });
  EXPECT_EQ(ut_mem_live_blocks(memory), 0);
}

TEST_F(ParseTreeTest, FirstAndLastLeaf) {
  ThreeLevels t;
  EXPECT_EQ(pt_first_leaf(&t.root), &t.top[0]);
  EXPECT_EQ(pt_last_leaf(&t.root), &t.top[3]);
  EXPECT_EQ(pt_last_leaf(&t.top[1]), &t.inner[1]);
  // An interior node without children has no last leaf and gives null, while a leaf is its own
  // last leaf.
  EXPECT_EQ(pt_last_leaf(&t.top[2]), nullptr);
  EXPECT_EQ(pt_last_leaf(&t.inner[0]), &t.inner[0]);
  EXPECT_EQ(pt_last_leaf<char>(nullptr), nullptr);
}

TEST_F(ParseTreeTest, DeepAndWideTreesCountAndCopyWithoutRecursion) {
  PTALLOC_T<char> alloc(memory);
  // The allocator must outlive both trees, since their child arrays are its nodes; only the copy
  // made below is released by hand.
  Node deep = pttest::chain(alloc, 10000, ParenExpr, id("x", 42));
  Node wide = pttest::empty(Stmts);
  wide.node.count = 100000;
  wide.node.children = alloc.alloc(100000);
  // Child 500 is the chain, stored by value: its top node sits in the wide array and the levels
  // below stay where the chain put them. The total is 1 root, 100000 children and 10000 nodes
  // below child 500, which makes 110001.
  for (int i = 0; i < 100000; ++i) wide.node.children[i] = i == 500 ? deep : id("y");
  pttest::run_on_small_stack([&] {
    ASSERT_EQ(count_tree_nodes(&deep, 0), 10001u);
    ASSERT_EQ(count_tree_nodes(&wide, 0), 100001u + 10000u);
    Node* copy = copy_parse_tree(memory, &wide);
    const Node* n = &copy->node.children[500];
    for (int i = 0; i < 10000; ++i) {
      ASSERT_EQ(n->node.kind, ParenExpr);
      // Each children pointer must fall inside the copy's block of 110001 nodes, after the root
      // and before the end. A pointer left from the original would fall outside.
      ASSERT_GT(n->node.children, copy);
      ASSERT_LT(n->node.children, copy + 110001);
      n = n->node.children;
    }
    // After 10000 steps n stands on the leaf at the bottom, known by its position 42.
    EXPECT_EQ(n->leaf.position, 42u);
    EXPECT_EQ(pt_last_leaf(&copy->node.children[500]), n);
    delete_parse_tree(memory, copy);
  });
}

}  // namespace
