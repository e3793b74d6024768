/*
 * Exercises the builder that turns parser reductions into tree nodes: joining fragments into
 * lists, flattening nested lists, closing functions and making up leaves. Nodes are passed by
 * value, but their child arrays belong to the builder's allocator and last until it is reset, so
 * many tests compare array addresses and used_in_chunk to see whether an operation copied, reused
 * or grew an array. Lists grow as nests while they are read, and the roll_up family turns them
 * into one flat array in source order. The last test fails each allocation in turn and expects no
 * block to be left.
 */
#include "frontend/tree/tree_builder.h"

#include <functional>
#include <random>
#include <stdexcept>
#include <string>

#include <utility/ut_print.h>

#include "frontend/tree/pt_dump.h"
#include "frontend/tree/pt_dump.h"
#include "tests/frontend/tree/tree_fixture.h"

namespace {

using Node = _M_parse_tree_T<char>;
using pttest::empty;
using pttest::id;
using pttest::leaf;

std::string dump(const Node& n) {
  mfehost::utility::begin_print_capture();
  ptDump(&n, 0, 1);
  return mfehost::utility::end_print_capture();
}

class TreePrimitivesTest : public pttest::MemoryTest {
 protected:
  // The base fixture is set up first because the builder takes its blocks from memory; TearDown
  // goes the other way, so the builder gives them back before the base fixture ends. A test may
  // delete the builder early if it sets b to null.
  void SetUp() override {
    MemoryTest::SetUp();
    b = new pttest::TestBuilder<char>(memory);
  }
  void TearDown() override {
    delete b;
    MemoryTest::TearDown();
  }
  pttest::TestBuilder<char>* b = nullptr;
};

// Each case is built before x changes, so the expected texts hold only if the builders stored the
// node values.
TEST_F(TreePrimitivesTest, FixedArityBuildersCopyTheirArguments) {
  Node x = id("x"), y = id("y");
  struct Case {
    Node built;
    std::string children;
  } cases[] = {
      {b->yr1(Add, x), "x"},
      {b->yr2(Add, x, y), "x y"},
      {b->yr3(Add, x, y, x), "x y x"},
      {b->yr4(Add, x, y, x, y), "x y x y"},
      {b->yr5(Add, x, y, x, y, x), "x y x y x"},
      {b->yr6(Add, x, y, x, y, x, y), "x y x y x y"},
      {b->yr7(Add, x, y, x, y, x, y, x), "x y x y x y x"},
  };
  x = id("changed");  // children are copies, not references
  for (const Case& c : cases) {
    EXPECT_EQ(c.built.tag(), kPtInterior);
    EXPECT_EQ(c.built.node.kind, Add);
    EXPECT_EQ(pttest::child_texts(c.built), c.children);
  }
  Node three[] = {y, y, y};
  EXPECT_EQ(pttest::child_texts(b->yred(Sub, 3, three)), "y y y");
}

TEST_F(TreePrimitivesTest, YredWithNoChildrenAllocatesNothing) {
  // The fill level of the chunk is the measure for nodes spent; it must be the same after a list
  // with no children.
  int used = b->node_allocator.used_in_chunk();
  Node n = b->yred(Stmts, 0, nullptr);
  EXPECT_EQ(n.node.kind, Stmts);
  EXPECT_EQ(n.node.count, 0);
  EXPECT_EQ(n.node.children, nullptr);
  EXPECT_EQ(b->node_allocator.used_in_chunk(), used);
}

TEST_F(TreePrimitivesTest, TreeCatJoinsListFragments) {
  // Two leaves join into an ExprList and two statements into a Stmts, while a first fragment that
  // is already a list passes on its kind. Joining does not flatten: an IdList of two and a leaf
  // become a new pair with the old list as its first child, which roll_up splices later.
  Node x = id("x"), y = id("y");
  Node stmt = b->yr1(ExprStmt, x);
  struct Case {
    Node a, b;
    std::string expected;
  } cases[] = {
      // An empty list and an element: the element itself, either way round.
      {empty(Stmts), stmt, dump(stmt)},
      {stmt, empty(Stmts), dump(stmt)},
      {x, y, "* ExprList  [2]\n    * M_ID  0(1) x\n    * M_ID  0(1) y\n"},
      {b->yr1(NonExprStmt, x), stmt, "* Stmts  [2]\n    * NonExprStmt  [1]\n        * M_ID  0(1) x\n"
                                     "    * ExprStmt  [1]\n        * M_ID  0(1) x\n"},
      {b->yr2(IdList, x, y), x, "* IdList  [2]\n    * IdList  [2]\n        * M_ID  0(1) x\n"
                                "        * M_ID  0(1) y\n    * M_ID  0(1) x\n"},
      // A leaf first: the interior second fragment decides.
      {x, b->yr1(Functions, y), "* Functions  [2]\n    * M_ID  0(1) x\n    * Functions  [1]\n"
                                "        * M_ID  0(1) y\n"},
  };
  mfehost::utility::begin_print_capture();
  for (const Case& c : cases) EXPECT_EQ(dump(b->tree_cat(c.a, c.b)), c.expected);
  EXPECT_EQ(mfehost::utility::end_print_capture(), "");
}

TEST_F(TreePrimitivesTest, TreeCatReportsAnUnexpectedKindAndBuildsKindZero) {
  // Add is not a kind that tree_cat can extend. It prints a message with a dump of the first
  // fragment and still returns a node with both children, whose kind is number 0, which is Case.
  Node sum = b->yr2(Add, id("a"), id("b"));
  mfehost::utility::begin_print_capture();
  Node joined = b->tree_cat(sum, id("c"));
  EXPECT_EQ(mfehost::utility::end_print_capture(),
            "tree_cat sees bad code\n* Add  [2]\n    * M_ID  0(1) a\n    * M_ID  0(1) b\n");
  EXPECT_EQ(joined.node.kind, Case);
  EXPECT_EQ(joined.node.count, 2);
}

TEST_F(TreePrimitivesTest, CountAndRollUpSpliceNestedListsInSourceOrder) {
  // Count gives the number of elements left after splicing. In the first case three ExprLists nest
  // to the left and hold 3 leaves between them; an empty list of the same kind adds nothing, and a
  // list of another kind counts as one element whatever it holds.
  Node x = id("x"), y = id("y"), z = id("z"), w = id("w");
  struct Case {
    Node list;
    unsigned count;
    std::string elements;
  } cases[] = {
      {b->yr2(ExprList, b->yr2(ExprList, b->yr1(ExprList, x), y), z), 3, "x y z"},
      {b->yr3(ExprList, x, b->yr2(ExprList, y, z), w), 4, "x y z w"},
      {b->yr2(ExprList, x, b->yr2(ExprList, y, b->yr2(ExprList, z, w))), 4, "x y z w"},
      // Lists of another kind are elements.
      {b->yr2(ExprList, b->yr2(Row, x, y), z), 2, "<Row> z"},
      {b->yr2(Row, empty(Row), z), 1, "z"},
      {b->yr2(Row, b->yr2(Row, empty(Row), empty(Row)), empty(Row)), 0, ""},
  };
  for (Case& c : cases) {
    // A node stores its kind as a plain number, so it is cast back to the enum for the call.
    EXPECT_EQ(b->count(&c.list, static_cast<M_non_terminals>(c.list.node.kind)), c.count);
    Node flat = b->roll_up(c.list);
    EXPECT_EQ(flat.node.kind, c.list.node.kind);
    EXPECT_EQ(flat.node.count, static_cast<int>(c.count));
    EXPECT_EQ(pttest::child_texts(flat), c.elements);
    // A list that splices down to nothing gets a null array, like one built empty.
    if (c.count == 0) {
      EXPECT_EQ(flat.node.children, nullptr);
    }
  }
  EXPECT_EQ(b->count(nullptr, ExprList), 0u);
  Node none = empty(ExprList);
  EXPECT_EQ(b->count(&none, ExprList), 0u);
  EXPECT_EQ(dump(b->roll_up(none)), "* ExprList  [0]\n");
  // A leaf is no list, so roll_up hands it back unchanged.
  EXPECT_EQ(dump(b->roll_up(x)), dump(x));
}

// The elements of a list in source order, by plain recursion (small trees).
void reference_elements(const Node& list, std::uint32_t kind, std::string& out) {
  // Lists without children add nothing, which also ends the recursion.
  if (!list.has_children()) return;
  for (int i = 0; i < list.node.count; ++i) {
    const Node& c = list.node.children[i];
    if (c.is_list_of(kind)) {
      reference_elements(c, kind, out);
    } else {
      // An interior element is written as <Row> whatever its kind, so this reference fits only
      // lists whose interior elements are Rows. A space goes in front of each element but the
      // first, to match child_texts.
      out += (out.empty() ? "" : " ") + (c.is_leaf() ? std::string(c.leaf.text) : "<Row>");
    }
  }
}

// A list with no child of its own kind is rolled up without a copy: its
// array serves the result, and no node of the allocator is spent on it. A
// nest still gets one new array of exactly its elements.
TEST_F(TreePrimitivesTest, FlatListsRollUpWithoutACopy) {
  Node x = id("x"), y = id("y");
  // The third list holds an empty ExprList inside a Row: its kind differs, so it is an element and
  // the Row counts as flat.
  const Node flat[] = {b->yr1(ExprList, x), b->yr3(ExprList, x, b->yr2(Row, x, y), y), b->yr2(Row, empty(ExprList), x)};
  for (const Node& list : flat) {
    const int used = b->node_allocator.used_in_chunk();
    const std::string before = dump(list);
    Node rolled = b->roll_up(list);
    EXPECT_EQ(rolled.node.children, list.node.children) << before;
    EXPECT_EQ(rolled.node.count, list.node.count) << before;
    EXPECT_EQ(dump(rolled), before);
    EXPECT_EQ(b->node_allocator.used_in_chunk(), used) << before;
  }
  // The nest holds x, y and x, so rolling it up spends exactly 3 nodes; the inner list's array is
  // not reused for the result.
  Node nest = b->yr2(ExprList, b->yr2(ExprList, x, y), x);
  const int used = b->node_allocator.used_in_chunk();
  Node rolled = b->roll_up(nest);
  EXPECT_EQ(pttest::child_texts(rolled), "x y x");
  EXPECT_EQ(b->node_allocator.used_in_chunk(), used + 3);
}

TEST_F(TreePrimitivesTest, RollUpAgreesWithPlainRecursionOnRandomNests) {
  static const char* const names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
  // The seed is fixed, so each run builds the same nests and a failing round can be repeated.
  std::mt19937 random(7);
  std::function<Node(int)> make = [&](int depth) -> Node {
    int pick = static_cast<int>(random() % 10);
    // Depth 0 always gives a leaf, which bounds the nest. Above it, picks 0 to 3 give a leaf, 4 an
    // empty list, 5 a Row, and 6 to 9 a nested list with one to three children.
    if (depth == 0 || pick < 4) return id(names[random() % 8]);
    if (pick == 4) return empty(ExprList);
    if (pick == 5) return b->yr1(Row, id("r"));
    Node kids[3];
    int n = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < n; ++i) kids[i] = make(depth - 1);
    return b->yred(ExprList, n, kids);
  };
  for (int round = 0; round < 500; ++round) {
    // The two calls to make may run in either order. That does no harm, because the expected text
    // is taken from the finished list.
    Node list = b->yr2(ExprList, make(6), make(6));
    std::string expected;
    reference_elements(list, ExprList, expected);
    Node flat = b->roll_up(list);
    ASSERT_EQ(pttest::child_texts(flat), expected) << "round " << round;
  }
}

// A list grows in place while its children are the allocator's newest
// nodes; after any other allocation, or for an empty list or one of another
// kind, it becomes a two-child node as yr2 makes it.
TEST_F(TreePrimitivesTest, AppendGrowsTheNewestListInPlaceAndOtherwiseNests) {
  Node x = id("x"), y = id("y"), z = id("z"), w = id("w");
  // The one-child array of this list is now the newest run of the allocator, which is what allows
  // the next append to grow it.
  Node list = b->yr1(ExprList, x);
  const int used = b->node_allocator.used_in_chunk();
  Node grown = b->append(ExprList, list, y);
  EXPECT_EQ(grown.node.children, list.node.children);
  EXPECT_EQ(grown.node.count, 2);
  // Growing costs one node, the new element; a nested pair would cost two.
  EXPECT_EQ(b->node_allocator.used_in_chunk(), used + 1);
  // The child array is shared between the old value and the grown one, and the count kept in each
  // value decides how much of it belongs to that value.
  EXPECT_EQ(list.node.count, 1);  // the value given is left as it was
  grown = b->append(ExprList, grown, z);
  EXPECT_EQ(pttest::child_texts(grown), "x y z");

  b->yr1(Row, w);  // any other allocation ends the run
  Node nested = b->append(ExprList, grown, w);
  // The result is a pair: the list so far, still with its own array, and w.
  ASSERT_EQ(nested.node.count, 2);
  EXPECT_EQ(nested.node.children[0].node.children, grown.node.children);
  EXPECT_EQ(dump(nested.node.children[1]), dump(w));
  // How a list was grown must not matter to its consumer: one run of three plus a pair rolls up to
  // the same four elements as a pure nest.
  EXPECT_EQ(dump(b->roll_up(nested)),
            dump(b->roll_up(b->yr2(ExprList, b->yr2(ExprList, b->yr2(ExprList, b->yr1(ExprList, x), y), z), w))));

  // An empty list has no run to grow, a Row is not an ExprList, and a leaf has no children. In
  // each case append wraps both values in a new pair.
  for (const Node& start : {empty(ExprList), b->yr1(Row, x), x}) {
    Node r = b->append(ExprList, start, y);
    ASSERT_EQ(r.node.count, 2);
    EXPECT_EQ(r.node.kind, ExprList);
    EXPECT_EQ(dump(r), dump(b->yr2(ExprList, start, y)));
  }
}

// Whatever allocations come between the appends and whatever the items are
// (leaves, empty lists, nested lists of the same kind), rolling up the list
// that append builds gives the same tree as rolling up the plain nest.
TEST_F(TreePrimitivesTest, AppendedListsRollUpLikeNests) {
  static const char* const names[] = {"a", "b", "c", "d"};
  std::mt19937 random(11);
  auto item = [&]() -> Node {
    // With Row as the list kind, 0 is spliced away, 1 is spliced into two elements and 2 stays a
    // single element because it is an ExprList; the other values give a leaf.
    switch (random() % 6) {
      case 0: return empty(Row);
      case 1: return b->yr2(Row, id("p"), id("q"));
      case 2: return b->yr1(ExprList, id("r"));
      default: return id(names[random() % 4]);
    }
  };
  for (int round = 0; round < 300; ++round) {
    Node first = item();
    Node run = random() % 4 == 0 ? empty(Row) : b->yr1(Row, first);
    // Both lists start from the same value and share its array. That is sound because growing run
    // leaves the count held in nest as it was.
    Node nest = run;
    const int n = static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) {
      if (random() % 3 == 0) b->yr1(ExprList, id("noise"));
      Node next = item();
      run = b->append(Row, run, next);
      nest = b->yr2(Row, nest, next);
    }
    ASSERT_EQ(dump(b->roll_up(run)), dump(b->roll_up(nest))) << "round " << round;
  }
}

// A statement list given up by its consumer rolls up as roll_up does; the
// pairs of its nest serve the next two-child nodes, and nothing else is
// given back: not a list that was flat already, not a level whose
// statement is itself a list.
TEST_F(TreePrimitivesTest, StatementListsGiveTheirNestBack) {
  // The loop builds the nest as the grammar does, one pair per statement, starting from an empty
  // list. The arrays are noted innermost first: pairs[0] holds the empty list and a, pairs[2] the
  // rest and c.
  Node list = empty(Stmts);
  std::vector<Node*> pairs;
  for (const char* name : {"a", "b", "c"}) {
    list = b->yr2(Stmts, list, b->yr1(ExprStmt, id(name)));
    pairs.push_back(list.node.children);
  }
  // The expected dump is taken first, as roll_up leaves the nest whole while roll_up_statements
  // takes it apart.
  const std::string expected = dump(b->roll_up(list));
  Node given = list;
  EXPECT_EQ(dump(b->roll_up_statements(given)), expected);
  // The list given up is emptied, so its holder can no longer reach pairs that later nodes will
  // write over.
  EXPECT_EQ(given.node.count, 0);
  EXPECT_EQ(given.node.children, nullptr);
  // The three pairs come back newest last, before any fresh node.
  const int used = b->node_allocator.used_in_chunk();
  for (auto it = pairs.begin(); it != pairs.end(); ++it) {
    EXPECT_EQ(b->yr2(Add, id("x"), id("y")).node.children, *it);
  }
  // Three two-child nodes were built without a fresh node; the fourth, below, has no returned pair
  // left to use.
  EXPECT_EQ(b->node_allocator.used_in_chunk(), used);
  EXPECT_NE(b->yr2(Add, id("x"), id("y")).node.children, pairs.front());

  // A flat list keeps its array; so does a level whose statement is a list
  // (an assignment that the target check turned into two statements), and
  // every level below it.
  Node flat = b->yr2(Stmts, b->yr1(ExprStmt, id("p")), b->yr1(ExprStmt, id("q")));
  // The text is kept for a check further down: had this list's array been given back, one of the
  // later pairs would have written over it.
  const std::string flat_dump = dump(flat);
  Node flat_given = flat;
  b->roll_up_statements(flat_given);
  // This is a function because roll_up_statements consumes its argument, so one nest is built for
  // the reference and another to give up.
  auto odd = [&] {
    Node inner = b->yr2(Stmts, empty(Stmts), b->yr1(ExprStmt, id("d")));
    return b->yr2(Stmts, inner, b->yr1(Stmts, b->yr1(ExprStmt, id("e"))));
  };
  const std::string odd_rolled = dump(b->roll_up(odd()));
  Node odd_given = odd();
  EXPECT_EQ(dump(b->roll_up_statements(odd_given)), odd_rolled);
  const int before = b->node_allocator.used_in_chunk();
  b->yr2(Add, id("x"), id("y"));
  // Two fresh nodes are spent, which shows that no pair of the odd nest had come back.
  EXPECT_EQ(b->node_allocator.used_in_chunk(), before + 2);
  EXPECT_EQ(dump(flat), flat_dump);
  // A reset forgets what was given back.
  Node again = b->yr2(Stmts, empty(Stmts), id("f"));
  b->roll_up_statements(again);
  b->node_allocator.reset();
  b->yr2(Add, id("x"), id("y"));
  // The chunk was empty after the reset, so the count is 2 only if the pair came from it. A pair
  // remembered from before the reset would leave it at 0.
  EXPECT_EQ(b->node_allocator.used_in_chunk(), 2);
}

TEST_F(TreePrimitivesTest, RollUpCopyFillsFromTheEndAndEmptiesTheList) {
  Node x = id("x"), y = id("y"), z = id("z");
  Node list = b->yr2(IdList, b->yr2(IdList, x, y), z);
  Node slots[4];
  slots[0] = id("untouched");
  // The first argument points one past the last slot, and the result points at the first slot
  // written. Three elements go into slots 1 to 3, so slots + 4 becomes slots + 1 and slot 0 is
  // left alone.
  EXPECT_EQ(b->roll_up_copy(slots + 4, IdList, &list), slots + 1);
  EXPECT_STREQ(slots[0].leaf.text, "untouched");
  EXPECT_STREQ(slots[1].leaf.text, "x");
  EXPECT_STREQ(slots[3].leaf.text, "z");
  EXPECT_EQ(list.node.count, 0);
  EXPECT_EQ(list.node.children, nullptr);
  // A list without a children array copies nothing.
  EXPECT_EQ(b->roll_up_copy(slots + 4, IdList, &list), slots + 4);

  // A nested list that is a first child keeps its fields; one in any other
  // place is emptied like the list given.
  Node both = b->yr2(IdList, b->yr2(IdList, x, y), b->yr2(IdList, z, x));
  // The array's address is saved first, because the call sets the list's own pointer to null.
  Node* nested = both.node.children;
  // The elements x, y, z and x fill all four slots, so the result is the start of the array.
  EXPECT_EQ(b->roll_up_copy(slots + 4, IdList, &both), slots);
  EXPECT_EQ(pttest::child_texts(nested[0]), "x y");
  EXPECT_EQ(nested[1].node.count, 0);
  EXPECT_EQ(nested[1].node.children, nullptr);
}

TEST_F(TreePrimitivesTest, LongAndDeepListsFlattenWithoutRecursion) {
  // 100,000 elements nested to the left as the grammar builds them, and
  // 10,000 nested to the right.
  constexpr int kLong = 100000, kDeep = 10000;
  Node left = empty(Stmts);
  // Each statement carries its index as position, so the flat list can be checked for order and
  // not just for length.
  for (int i = 0; i < kLong; ++i) left = b->tree_cat(left, b->yr1(NonExprStmt, leaf<char>(M_ID, "s", i, 1)));
  Node right = id("last");
  // This nest is built from the inside out: the first leaf wrapped gets position 9999 and the
  // outermost gets 0, so positions rise from 0 once the list is flat.
  for (int i = 0; i < kDeep; ++i) right = b->yr2(ExprList, leaf<char>(M_ID, "e", kDeep - 1 - i, 1), right);
  // Only the flattening runs on the small stack; both nests are built before, on the test's own.
  pttest::run_on_small_stack([&] {
    Node flat = b->roll_up(left);
    ASSERT_EQ(flat.node.count, kLong);
    for (int i = 0; i < kLong; ++i) ASSERT_EQ(flat.node.children[i].node.children[0].leaf.position, i + 0u);
    flat = b->roll_up(right);
    ASSERT_EQ(flat.node.count, kDeep + 1);
    for (int i = 0; i < kDeep; ++i) ASSERT_EQ(flat.node.children[i].leaf.position, i + 0u);
    EXPECT_STREQ(flat.node.children[kDeep].leaf.text, "last");
  });
}

TEST_F(TreePrimitivesTest, WrapStoresTheRootAndDumpsItWhenAsked) {
  Node tree = b->yr1(FileGoal, id("x"));
  mfehost::utility::begin_print_capture();
  Node* root = b->wrap(tree);
  // The switch is global, so it is set back right after the call; otherwise each later wrap would
  // print into another test's capture. One dump in the output shows that the first wrap printed
  // nothing.
  pt_dump_switch = 1;
  b->wrap(tree);
  pt_dump_switch = 0;
  EXPECT_EQ(mfehost::utility::end_print_capture(), "* FileGoal  [1]\n    * M_ID  0(1) x\n");
  // The root is a member of the builder, so the pointer is good only while the builder lives, and
  // the next wrap stores its tree in the same place.
  EXPECT_EQ(root, &b->root_node);
  EXPECT_EQ(dump(*root), dump(tree));
}

// OpenFcnDef [function, outputs, name, inputs, separator, body].
Node open_function(PT_BUILDER_T<char>& b, const Node& name, const Node& body) {
  // The body is the sixth child, index 5, which is where append_nests joins the nested statements.
  return b.yr6(OpenFcnDef, leaf<char>(M_FUNCTION_TOKEN, "function", 0, 8), empty(FcnNoOutputs), name,
               empty(NoFcnInputs), leaf<char>(M_EOL, nullptr, 0, 1), body);
}

TEST_F(TreePrimitivesTest, AppendNestsClosesAFunction) {
  Node end = leaf<char>(M_END, "end", 30, 3);
  // The depth is set by hand because no parser runs here; each close takes one off, from 2 to 1
  // and then to 0.
  b->open_function_depth = 2;
  // Without nests the body stays as it is. The six children and the end token become a
  // ClosedFcnDef of seven, wrapped in a NonExprStmt so that it can stand in a statement list.
  Node closed = b->append_nests(open_function(*b, id("f"), b->yr1(Stmts, id("s"))), nullptr, end);
  EXPECT_EQ(b->open_function_depth, 1u);
  EXPECT_STREQ(b->last_ended_function, "f");
  EXPECT_EQ(dump(closed),
            "* NonExprStmt  [1]\n"
            "    * ClosedFcnDef  [7]\n"
            "        * M_FUNCTION_TOKEN  0(8) ????\n"
            "        * FcnNoOutputs  [0]\n"
            "        * M_ID  0(1) f\n"
            "        * NoFcnInputs  [0]\n"
            "        * M_EOL  0(1) ????\n"
            "        * Stmts  [1]\n"
            "            * M_ID  0(1) s\n"
            "        * M_END  30(3) ????\n");

  // The nests (statements and a nested function) join the body as one flat
  // list; the outer function, closed last, is the last ended function.
  Node nests = b->yr2(Stmts, b->yr2(Stmts, id("t"), id("u")), closed);
  Node outer = b->append_nests(open_function(*b, id("outer"), b->yr2(Stmts, id("a"), id("b"))), &nests, end);
  EXPECT_EQ(b->open_function_depth, 0u);
  EXPECT_STREQ(b->last_ended_function, "outer");
  // The path leads from the NonExprStmt through its ClosedFcnDef to the body at index 5.
  const Node& body = outer.node.children[0].node.children[5];
  EXPECT_EQ(body.node.kind, Stmts);
  EXPECT_EQ(pttest::child_texts(body), "a b t u <NonExprStmt>");
  // The depth never wraps below 0.
  b->append_nests(open_function(*b, id("g"), empty(Stmts)), nullptr, end);
  EXPECT_EQ(b->open_function_depth, 0u);
}

TEST_F(TreePrimitivesTest, AppendNestsNamesADottedFunctionByItsFirstIdentifier) {
  Node dotted = b->yr2(Dot, id("get"), id("Prop"));
  b->append_nests(open_function(*b, dotted, empty(Stmts)), nullptr, id("end"));
  EXPECT_STREQ(b->last_ended_function, "get");
  // A name without any identifier clears last_ended_function to null, so the name from the
  // function before does not linger.
  Node no_name = empty(Dot);
  b->append_nests(open_function(*b, no_name, empty(Stmts)), nullptr, id("end"));
  EXPECT_EQ(b->last_ended_function, nullptr);
  // An OpenFcnDef with one child in place of six is refused with an exception.
  EXPECT_THROW(b->append_nests(b->yr1(OpenFcnDef, id("f")), nullptr, id("end")), std::logic_error);
}

TEST_F(TreePrimitivesTest, UniqueNodeNamesPlaceholdersAcrossParses) {
  std::string names;
  // Eighteen rounds carry the counter past 15, where the lower-case hexadecimal names go from %Uf
  // to %U10.
  for (int i = 0; i < 18; ++i) {
    Node tilde = leaf<char>(M_NOT, "~", 40 + i, 1);
    // The leaf is changed in place: its code becomes M_ID and its text the new name, while
    // position and length still describe the ~ in the source.
    b->unique_node(&tilde);
    EXPECT_EQ(tilde.tag(), kPtLeaf);
    EXPECT_EQ(tilde.leaf.code, M_ID);
    EXPECT_EQ(tilde.leaf.position, 40u + i);
    EXPECT_EQ(tilde.leaf.length, 1u);
    names += std::string(tilde.leaf.text) + " ";
    if (i == 1) b->node_allocator.reset();  // the next parse goes on counting
  }
  EXPECT_EQ(names, "%U0 %U1 %U2 %U3 %U4 %U5 %U6 %U7 %U8 %U9 %Ua %Ub %Uc %Ud %Ue %Uf %U10 %U11 ");
  Node again = id("~");
  // With the counter back at 0 the same name is made again, and the text must be the very pointer
  // the name table returns for it.
  b->placeholder_counter = 0;
  b->unique_node(&again);
  EXPECT_EQ(again.leaf.text, b->namehash_add("%U0"));  // interned
}

TEST_F(TreePrimitivesTest, MadeUpLeaves) {
  std::string name = "alpha";
  Node a = b->make_id(name.c_str(), 12);
  // The text is the name table's copy, not the caller's buffer, so the leaf stays valid when the
  // string given goes away. The length comes from the text, 5 for alpha.
  EXPECT_NE(a.leaf.text, name.c_str());
  EXPECT_EQ(a.leaf.text, b->namehash_add("alpha"));
  EXPECT_EQ(dump(a), "* M_ID  12(5) alpha\n");
  EXPECT_EQ(dump(b->make_int("42")), "* M_NUMBER  0(2) ????\n");
  EXPECT_EQ(b->make_int("42").leaf.text, b->namehash_add("42"));
  // The second node is the one that comes back.
  EXPECT_EQ(b->clear_inputs(id("p"), id("q")).leaf.text, id("q").leaf.text);
}

TEST_F(TreePrimitivesTest, CallSplicesAnExpressionListIntoItsArguments) {
  // Only an ExprList is opened up: its elements become the arguments, and an empty one gives a
  // call with none. A leaf, or an interior node of another kind such as a Row, is one argument.
  struct Case {
    Node argument;
    std::string arguments;
  } cases[] = {
      {id("x"), "x"},
      {b->tree_cat(b->tree_cat(id("x"), id("y")), id("z")), "x y z"},
      {empty(ExprList), ""},
      {b->yr1(Row, id("x")), "<Row>"},
  };
  for (const Case& c : cases) {
    // The result is laid out as name, left bracket, argument list, right bracket. The given
    // position goes to the name alone; the brackets have position 0 and no text.
    Node call = b->call("feval", 17, c.argument);
    ASSERT_EQ(call.node.kind, Subsref);
    ASSERT_EQ(call.node.count, 4);
    EXPECT_EQ(dump(call.node.children[0]), "* M_ID  17(5) feval\n");
    EXPECT_EQ(dump(call.node.children[1]), "* M_LRB  0(1) ????\n");
    EXPECT_EQ(call.node.children[1].leaf.text, nullptr);
    EXPECT_EQ(call.node.children[2].node.kind, ExprList);
    EXPECT_EQ(pttest::child_texts(call.node.children[2]), c.arguments);
    EXPECT_EQ(dump(call.node.children[3]), "* M_RRB  0(1) ????\n");
  }
}

TEST_F(TreePrimitivesTest, StartLocationFillsOnlyLeavesWithoutPosition) {
  Node tree = b->yr3(Assign, id("x", 0), leaf<char>(M_EQ, nullptr, 0, 1),
                     b->yr2(Add, id("y", 5), b->yr1(ParenExpr, id("z", 0))));
  // Position 0 counts as not set. The leaves x, = and z take 99, z from two levels down, while y
  // keeps its 5.
  b->start_location(&tree, 99);
  EXPECT_EQ(dump(tree),
            "* Assign  [3]\n"
            "    * M_ID  99(1) x\n"
            "    * M_EQ  99(1) ????\n"
            "    * Add  [2]\n"
            "        * M_ID  5(1) y\n"
            "        * ParenExpr  [1]\n"
            "            * M_ID  99(1) z\n");
}

TEST_F(TreePrimitivesTest, MakeCellWrapsElementsInBraces) {
  // A lone element still gets both wrappers, a Row inside an ArrayBody, between the brace leaves.
  const std::string single =
      "* CellArray  [3]\n"
      "    * M_LCB  0(1) ????\n"
      "    * ArrayBody  [1]\n"
      "        * Row  [1]\n"
      "            * M_ID  0(1) x\n"
      "    * M_RCB  0(1) ????\n";
  EXPECT_EQ(dump(b->make_cell(id("x"))), single);
  // An interior node is a list of its own kind; its elements form the row.
  Node cell = b->make_cell(b->tree_cat(b->tree_cat(id("x"), id("y")), id("z")));
  // The three elements sit directly in the Row, with no ExprList left between them.
  const Node& row = cell.node.children[1].node.children[0];
  EXPECT_EQ(row.node.kind, Row);
  EXPECT_EQ(pttest::child_texts(row), "x y z");
}

TEST_F(TreePrimitivesTest, DupCopiesTheInteriorStructure) {
  Node original = b->yr2(Add, id("x"), b->yr2(Mul, id("y"), empty(Stmts)));
  Node copy = b->dup(original);
  ASSERT_EQ(dump(copy), dump(original));
  // Each level of the copy has its own child array, while leaf texts are shared pointers.
  // Replacing a leaf in the copy therefore leaves the original as it was.
  EXPECT_NE(copy.node.children, original.node.children);
  EXPECT_NE(copy.node.children[1].node.children, original.node.children[1].node.children);
  EXPECT_EQ(copy.node.children[0].leaf.text, original.node.children[0].leaf.text);
  copy.node.children[1].node.children[0] = id("changed");
  EXPECT_EQ(pttest::child_texts(original.node.children[1]), "y <Stmts>");
  Node odd = empty(Stmts);
  // A negative count means no children, even though the pointer is set; the copy must not carry
  // that pointer along.
  odd.node.count = -1;
  odd.node.children = &original;
  EXPECT_EQ(b->dup(odd).node.children, nullptr);

  Node deep = pttest::chain(b->node_allocator, 10000, ParenExpr, id("bottom"));
  pttest::run_on_small_stack([&] {
    Node d = b->dup(deep);
    const Node* n = &d;
    // Following the first child 10000 times ends on the leaf, so the whole chain was copied.
    for (int i = 0; i < 10000; ++i) n = n->node.children;
    EXPECT_STREQ(n->leaf.text, "bottom");
  });
}

TEST_F(TreePrimitivesTest, Id2String) {
  Node x = id("x");
  // An identifier leaf becomes a string leaf in place. The three interior kinds below are accepted
  // without change, and Matrix is refused.
  EXPECT_TRUE(b->id2string(&x));
  EXPECT_EQ(x.leaf.code, M_STRING);
  for (M_non_terminals kind : {ArrayBody, Row, CellArray}) {
    Node n = empty(kind);
    EXPECT_TRUE(b->id2string(&n)) << kind;
    EXPECT_EQ(n.node.kind, kind);
  }
  Node other = empty(Matrix);
  EXPECT_FALSE(b->id2string(&other));
}

TEST_F(TreePrimitivesTest, Utf16BuilderInternsAndNamesPlaceholders) {
  pttest::TestBuilder<char16_t> b16(memory);
  _M_parse_tree_T<char16_t> tilde = leaf<char16_t>(M_NOT, u"~", 3, 1);
  // The counter is set to 0x1f to get a two-digit name, so the hexadecimal digits are checked for
  // 16-bit text too.
  b16.placeholder_counter = 0x1f;
  b16.unique_node(&tilde);
  EXPECT_EQ(std::u16string(tilde.leaf.text), u"%U1f");
  _M_parse_tree_T<char16_t> call = b16.call(u"disp", 4, b16.make_id(u"x\u00e9", 9));
  EXPECT_EQ(call.node.children[0].leaf.length, 4u);
  EXPECT_EQ(call.node.children[2].node.children[0].leaf.length, 2u);
  EXPECT_EQ(call.node.children[2].node.children[0].leaf.text, b16.namehash_add(u"x\u00e9"));
}

// Builds a tree the way a parse does, through every primitive that takes
// nodes from the allocator, over several chunks.
void build_everything(PT_BUILDER_T<char>& b) {
  Node list = empty(Stmts);
  // Each round makes a one-child node and, from the second on, a pair, so the loop uses about
  // 4,500 nodes and runs through several 1000-node chunks.
  for (int i = 0; i < 1500; ++i) list = b.tree_cat(list, b.yr1(NonExprStmt, id("s")));
  Node body = b.roll_up(list);
  Node args = b.tree_cat(b.tree_cat(b.make_id("a", 1), b.make_int("2")), id("c"));
  // The same args value goes into the call and the cell, so both are built from one child array.
  Node nests = b.yr2(Stmts, b.yr1(ExprStmt, b.call("f", 3, args)), b.make_cell(args));
  Node closed = b.append_nests(open_function(b, id("g"), body), &nests, id("end"));
  Node copy = b.dup(closed);
  b.wrap(b.yr7(FileGoal, copy, copy, copy, copy, copy, copy, copy));
}

TEST_F(TreePrimitivesTest, AllocationFailureAtEachPointRaisesNomemAndLeaksNothing) {
  // The fixture's builder holds blocks of its own, which would upset the check for zero live
  // blocks. With b set to null, TearDown has nothing to delete.
  delete b;
  b = nullptr;
  long total;
  {
    // A run without failures gives the number of allocations. The count starts before the
    // constructor, so the allocator's first two blocks are included and k = 1 and 2 below fail
    // there.
    long before = ut_mem_allocation_count(memory);
    pttest::TestBuilder<char> builder(memory);
    build_everything(builder);
    total = ut_mem_allocation_count(memory) - before;
  }
  ASSERT_GT(total, 4);  // the allocator's two blocks and several chunks
  for (long k = 1; k <= total; ++k) {
    ut_mem_fail_nth(memory, k);
    pttest::expect_nomem([&] {
      // The builder is made inside the call, so the exception destroys it as it unwinds, or the
      // constructor itself fails; either way the live-block check comes after its blocks should be
      // gone.
      pttest::TestBuilder<char> builder(memory);
      build_everything(builder);
    });
    ASSERT_EQ(ut_mem_live_blocks(memory), 0) << "failure at allocation " << k;
  }
  // After a failure in the middle of a parse, the next parse starts clean.
  pttest::TestBuilder<char> builder(memory);
  // This builder already has its first blocks, so the second allocation from here on falls in the
  // middle of the build.
  ut_mem_fail_nth(memory, 2);
  pttest::expect_nomem([&] { build_everything(builder); });
  // The reset drops the half-built nodes, and the same builder then completes a whole tree, whose
  // root has the seven children given to yr7.
  builder.node_allocator.reset();
  build_everything(builder);
  EXPECT_EQ(builder.root_node.node.count, 7);
}

}  // namespace
