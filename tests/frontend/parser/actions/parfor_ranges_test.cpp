// The distributed-range loop: recognition, the rewritten range and the
// wrapper, from source text and on hand-built ranges.

#include <gtest/gtest.h>

#include <string>

#include "frontend/parser/actions/parfor_ranges.h"
#include "tests/frontend/parser/actions/action_test_parser.h"

namespace {

using actions_test::Case;
using actions_test::Widths;
using actions_test::ActionTestParser;
using actions_test::parse_text;
using actions_test::tree_text;

// Checks the distributed-range loop at two levels: source text goes through the parser and is
// compared as printed trees or errors, while hand-built nodes go straight to is_drange,
// parfor_expr and wrap_parfor. Each test is instantiated for the character types in Widths and
// starts with a fresh fixture parser, which both builds the nodes and is handed to the functions
// under test.
template <class T>
class ParforRanges : public ::testing::Test {
 protected:
  using Node = _M_parse_tree_T<T>;
  // The iterator-pair constructor converts char by char to T, so one narrow literal serves every
  // width. This keeps the spelling only for ASCII names like those used here.
  Node id(const char* name) {
    std::basic_string<T> text(name, name + std::char_traits<char>::length(name));
    return parser.make_id(text.c_str(), 1);
  }
  ActionTestParser<T> parser;
};
TYPED_TEST_SUITE(ParforRanges, Widths);

// drange with one to three arguments is rewritten; a bad argument list is an
// error at the name; every other form is an ordinary loop.
const Case kLoops[] = {
    {"for i = drange(n), x; end\n",
     "FileGoal[Stmts[NonExprStmt[Stmts[ExprStmt[parforstart ~SEMI] TryStmt[~TRY Stmts[NonExprStmt[ForStmt[FOR i EQ Subsref[parforvec ~LRB ExprList[n] ~RRB] Stmts[COMMA ExprStmt[x SEMI]] END]]] Catch[~CATCH Stmts[ExprStmt[parforend ~SEMI] ~EOL ExprStmt[Subsref[rethrow ~LRB ExprList[lasterror] ~RRB] ~SEMI]]] ~END] ExprStmt[parforend ~SEMI]] EOL]]]"},
    {"for i = drange(1, n), x; end\n",
     "FileGoal[Stmts[NonExprStmt[Stmts[ExprStmt[parforstart ~SEMI] TryStmt[~TRY Stmts[NonExprStmt[ForStmt[FOR i EQ Colon[Subsref[parforfirst ~LRB ExprList[1 n] ~RRB] ~COLON Subsref[parforfinal ~LRB ExprList[1 n] ~RRB]] Stmts[COMMA ExprStmt[x SEMI]] END]]] Catch[~CATCH Stmts[ExprStmt[parforend ~SEMI] ~EOL ExprStmt[Subsref[rethrow ~LRB ExprList[lasterror] ~RRB] ~SEMI]]] ~END] ExprStmt[parforend ~SEMI]] EOL]]]"},
    {"for i = drange(1, 2, n), x; end\n",
     "FileGoal[Stmts[NonExprStmt[Stmts[ExprStmt[parforstart ~SEMI] TryStmt[~TRY Stmts[NonExprStmt[ForStmt[FOR i EQ Colon3[Subsref[parforfirst ~LRB ExprList[1 2 n] ~RRB] ~COLON 2 ~COLON Subsref[parforfinal ~LRB ExprList[1 2 n] ~RRB]] Stmts[COMMA ExprStmt[x SEMI]] END]]] Catch[~CATCH Stmts[ExprStmt[parforend ~SEMI] ~EOL ExprStmt[Subsref[rethrow ~LRB ExprList[lasterror] ~RRB] ~SEMI]]] ~END] ExprStmt[parforend ~SEMI]] EOL]]]"},
    {"for i = drange(), x; end\n",
     "error ORVANT:legacy_two_part:m_drange_args 1:9"},
    {"for i = drange(1, 2, 3, 4), x; end\n",
     "error ORVANT:legacy_two_part:m_drange_args 1:9"},
    {"for (i = drange(1, n)) x; end\n",
     "FileGoal[Stmts[NonExprStmt[ForStmt[FOR i EQ Subsref[drange LRB ExprList[1 n] RRB] Stmts[ExprStmt[x SEMI]] END] EOL]]]"},
    {"for i = DRANGE(1, n), x; end\n",
     "FileGoal[Stmts[NonExprStmt[ForStmt[FOR i EQ Subsref[DRANGE LRB ExprList[1 n] RRB] Stmts[COMMA ExprStmt[x SEMI]] END] EOL]]]"},
    {"for i = x.drange(1, n), x; end\n",
     "FileGoal[Stmts[NonExprStmt[ForStmt[FOR i EQ Subsref[Dot[x DOT drange] LRB ExprList[1 n] RRB] Stmts[COMMA ExprStmt[x SEMI]] END] EOL]]]"},
    {"for i = drange, x; end\n",
     "FileGoal[Stmts[NonExprStmt[ForStmt[FOR i EQ drange Stmts[COMMA ExprStmt[x SEMI]] END] EOL]]]"},
    {"parfor i = drange(n), x; end\n",
     "FileGoal[Stmts[NonExprStmt[ParForStmt[PARFOR ~LRB i EQ Subsref[drange LRB ExprList[n] RRB] ~RRB Stmts[COMMA ExprStmt[x SEMI]] END] EOL]]]"},
};

// In the expected trees a tilde marks a made-up token; tokens read from the source print without
// it. For drange(1, 2, n) the range becomes parforfirst(1, 2, n):2:parforfinal(1, 2, n), with the
// step left bare in the middle. Errors point at 1:9 because "for i = " fills the first eight
// columns.
TYPED_TEST(ParforRanges, RewritesDistributedLoops) {
  actions_test::expect_parses<TypeParam>(kLoops);
}

// The result has three values: 1 for a call with one to three arguments, -1 for a call of drange
// with a bad argument list, and 0 for anything that is not such a call. The name must match
// exactly, so a longer word or another case gives 0.
TYPED_TEST(ParforRanges, RecognisesOnlyCallsOfDrange) {
  auto& p = this->parser;
  // Four arguments are built whatever n is, and yred takes the first n of them, so n must stay
  // within 0 to 4.
  const auto call = [&](const char* name, int n) {
    _M_parse_tree_T<TypeParam> args[4] = {this->id("a"), this->id("b"), this->id("c"), this->id("d")};
    return p.yr4(Subsref, this->id(name), p.made_up_leaf(M_LRB), p.yred(ExprList, n, args),
                 p.made_up_leaf(M_RRB));
  };
  EXPECT_EQ(m_actions::is_drange(p, call("drange", 1)), 1);
  EXPECT_EQ(m_actions::is_drange(p, call("drange", 3)), 1);
  EXPECT_EQ(m_actions::is_drange(p, call("drange", 0)), -1);
  EXPECT_EQ(m_actions::is_drange(p, call("drange", 4)), -1);
  EXPECT_EQ(m_actions::is_drange(p, call("dranges", 1)), 0);
  EXPECT_EQ(m_actions::is_drange(p, call("Drange", 1)), 0);
  // A bare name has no argument list to be wrong, hence 0 and not -1.
  EXPECT_EQ(m_actions::is_drange(p, this->id("drange")), 0);
  // An argument list that is not an ExprList (no arguments at all).
  EXPECT_EQ(m_actions::is_drange(p, p.yr4(Subsref, this->id("drange"), p.made_up_leaf(M_LRB),
                                          p.made_up_leaf(M_EMPTYTOKEN), p.made_up_leaf(M_RRB))),
            -1);
}

// Range expressions given directly: a leaf, a:b, a:s:b and anything else.
TYPED_TEST(ParforRanges, RewritesRangeExpressions) {
  auto& p = this->parser;
  const auto colon = p.made_up_leaf(M_COLON);
  EXPECT_EQ(tree_text(m_actions::parfor_expr(p, this->id("n"))), "Subsref[parforvec ~LRB ExprList[n] ~RRB]");
  EXPECT_EQ(tree_text(m_actions::parfor_expr(p, p.yr3(Colon, this->id("a"), colon, this->id("b")))),
            "Colon[Subsref[parforfirst ~LRB ExprList[a b] ~RRB] ~COLON Subsref[parforfinal ~LRB ExprList[a b] ~RRB]]");
  // Both calls receive start, step and end, and the step also stays between the colons.
  EXPECT_EQ(tree_text(m_actions::parfor_expr(
                p, p.yr5(Colon3, this->id("a"), colon, this->id("s"), colon, this->id("b")))),
            "Colon3[Subsref[parforfirst ~LRB ExprList[a s b] ~RRB] ~COLON s ~COLON "
            "Subsref[parforfinal ~LRB ExprList[a s b] ~RRB]]");
  // The kind of node decides, not its number of children: a sum has two operands, yet it is passed
  // whole as the single argument of parforvec.
  EXPECT_EQ(tree_text(m_actions::parfor_expr(p, p.yr2(Add, this->id("a"), this->id("b")))),
            "Subsref[parforvec ~LRB ExprList[Add[a b]] ~RRB]");
  // An argument list of another length comes back as it was.
  _M_parse_tree_T<TypeParam> four[4] = {this->id("a"), this->id("b"), this->id("c"), this->id("d")};
  // parfor_expr reports no error for this length; is_drange is the one that answers -1 for four
  // arguments.
  EXPECT_EQ(tree_text(m_actions::parfor_expr(p, p.yred(ExprList, 4, four))), "ExprList[a b c d]");
}

// The two calls of a rewritten range never share nodes: later passes may
// change one without touching the other.
TYPED_TEST(ParforRanges, RangeCallsOwnTheirArguments) {
  auto& p = this->parser;
  // The step is a sum because sharing shows only in nodes that have a child array; a plain name
  // would give nothing to compare.
  _M_parse_tree_T<TypeParam> parts[3] = {this->id("a"), p.yr2(Add, this->id("s"), this->id("t")), this->id("b")};
  const auto range = m_actions::parfor_expr(p, p.yred(ExprList, 3, parts));
  // The indexing below relies on this shape: first call, colon, step, colon, final call. A failure
  // must therefore stop the test here.
  ASSERT_TRUE(range.is_list_of(Colon3));
  // Child 2 of a Subsref is its argument list, after the name and the opening parenthesis.
  const auto& first_args = range.node.children[0].node.children[2];
  const auto& final_args = range.node.children[4].node.children[2];
  // Different child arrays prove separate nodes. The lists are compared first, then the sums
  // nested in them, since a copy of the list alone would still share its sum; last comes the bare
  // step against the one in the final call.
  EXPECT_NE(first_args.node.children, final_args.node.children);
  EXPECT_NE(first_args.node.children[1].node.children, final_args.node.children[1].node.children);
  EXPECT_NE(range.node.children[2].node.children, final_args.node.children[1].node.children);
}

// The keywords the wrapper makes up carry the lengths of their spelling.
TYPED_TEST(ParforRanges, WrapperKeywordsHaveTheirLengths) {
  auto& p = this->parser;
  // A single name takes the place of the loop, which shows that the wrapper puts its statement
  // into the try body unchanged.
  const auto stmts = m_actions::wrap_parfor(p, this->id("loop"));
  ASSERT_TRUE(stmts.is_list_of(Stmts));
  ASSERT_EQ(stmts.node.count, 3);
  // Child 0 is the call of parforstart, child 1 the try statement and child 2 the closing call of
  // parforend.
  const auto& attempt = stmts.node.children[1];
  ASSERT_TRUE(attempt.is_list_of(TryStmt));
  EXPECT_EQ(attempt.node.children[0].leaf.length, 3u);                 // try
  // The catch keyword sits one level deeper than the other two, as the first child of the Catch
  // node.
  EXPECT_EQ(attempt.node.children[2].node.children[0].leaf.length, 5u);  // catch
  EXPECT_EQ(attempt.node.children[3].leaf.length, 3u);                 // end
  EXPECT_EQ(tree_text(attempt.node.children[1]), "Stmts[NonExprStmt[loop]]");
  // Made-up leaves have no place in the source and carry position 0, checked here on the try
  // keyword and on the name parforstart.
  for (const auto* leaf : {&attempt.node.children[0], &stmts.node.children[0].node.children[0]}) {
    EXPECT_EQ(leaf->leaf.position, 0u);
  }
}

}  // namespace
