// The statement actions from source text to tree text, in both character
// widths, and the checks they make.

#include <gtest/gtest.h>

#include <string>

#include "tests/frontend/parser/actions/action_test_parser.h"

namespace {

using actions_test::Case;
using actions_test::Widths;
using actions_test::ActionTestParser;
using actions_test::parse_text;
using Step = m_automaton::Step;

// Carries no state: a test either hands a case table to a helper or makes its own parser in its
// body, so nothing passes from one test or width to the next.
template <class T>
class StatementActions : public ::testing::Test {};
// Each TYPED_TEST below runs once for every type in Widths, which it sees as TypeParam.
TYPED_TEST_SUITE(StatementActions, Widths);

// Every statement form, with separators and at the end of the input.
const Case kStatements[] = {
    {"x = 1",
     "FileGoal[Stmts[ExprStmt[Assign[x EQ 1] EOI]]]"},
    {"x = 1;\n",
     "FileGoal[Stmts[ExprStmt[Assign[x EQ 1] SEMI] EOL]]"},
    {"[a, b] = size(x);\n",
     "FileGoal[Stmts[ExprStmt[MultiAssign[Matrix[LSB ArrayBody[Row[a b]] RSB] EQ Subsref[size LRB ExprList[x] RRB]] SEMI] EOL]]"},
    {"x\n",
     "FileGoal[Stmts[ExprStmt[x EOL]]]"},
    {"x",
     "FileGoal[Stmts[ExprStmt[x EOI]]]"},
    {"break",
     "FileGoal[Stmts[NonExprStmt[BREAK EOI]]]"},
    {"hold on",
     "FileGoal[Stmts[CommandDual[hold DualParameters[on] EOI]]]"},
    {"hold on\n",
     "FileGoal[Stmts[CommandDual[hold DualParameters[on] EOL]]]"},
    {"format long g;\n",
     "FileGoal[Stmts[CommandDual[format DualParameters[long g] SEMI] EOL]]"},
    {"global a b c\npersistent p\n",
     "FileGoal[Stmts[NonExprStmt[Global[GLOBAL IdSeq[a b c]] EOL] NonExprStmt[Persistent[PERSISTENT IdSeq[p]] EOL]]]"},
    {"if a, b; elseif c, d; elseif e, f; else g; end\n",
     "FileGoal[Stmts[NonExprStmt[IfStmt[IF a Stmts[COMMA ExprStmt[b SEMI]] PossibleElseif[ElseifStmt[ELSEIF c Stmts[COMMA ExprStmt[d SEMI]]] ElseifStmt[ELSEIF e Stmts[COMMA ExprStmt[f SEMI]]]] Else[ELSE Stmts[ExprStmt[g SEMI]]] END] EOL]]]"},
    {"if a\nend\n",
     "FileGoal[Stmts[NonExprStmt[IfStmt[IF a Stmts[EOL] PossibleElseif[] NoElse[] END] EOL]]]"},
    {"switch x\n  case 1\n    y = 1;\n  case 2\n    y = 2;\n  otherwise\n    y = 0;\nend\n",
     "FileGoal[Stmts[NonExprStmt[SwitchStmt[SWITCH x Cases[Case[CASE 1 EOL Stmts[ExprStmt[Assign[y EQ 1] SEMI] EOL]] Case[CASE 2 EOL Stmts[ExprStmt[Assign[y EQ 2] SEMI] EOL]]] Otherwise[OTHERWISE Stmts[EOL ExprStmt[Assign[y EQ 0] SEMI] EOL]] END] EOL]]]"},
    {"switch x case 1, y; end\n",
     "FileGoal[Stmts[NonExprStmt[SwitchStmt[SWITCH x Cases[Case[CASE 1 COMMA Stmts[ExprStmt[y SEMI]]]] NoOtherwise[] END] EOL]]]"},
    {"for i = n, s = i; end\n",
     "FileGoal[Stmts[NonExprStmt[ForStmt[FOR i EQ n Stmts[COMMA ExprStmt[Assign[s EQ i] SEMI]] END] EOL]]]"},
    {"for (i = n) s; end\n",
     "FileGoal[Stmts[NonExprStmt[ForStmt[FOR i EQ n Stmts[ExprStmt[s SEMI]] END] EOL]]]"},
    {"parfor i = n, s; end\n",
     "FileGoal[Stmts[NonExprStmt[ParForStmt[PARFOR ~LRB i EQ n ~RRB Stmts[COMMA ExprStmt[s SEMI]] END] EOL]]]"},
    {"parfor (i = n) s; end\n",
     "FileGoal[Stmts[NonExprStmt[ParForStmt[PARFOR LRB i EQ n RRB Stmts[ExprStmt[s SEMI]] END] EOL]]]"},
    {"parfor (i = n, 4) s; end\n",
     "FileGoal[Stmts[NonExprStmt[ParForStmt[PARFOR LRB i EQ n COMMA ExprList[4] RRB Stmts[ExprStmt[s SEMI]] END] EOL]]]"},
    {"while k, k = 0; break; end\n",
     "FileGoal[Stmts[NonExprStmt[WhileStmt[WHILE k Stmts[COMMA ExprStmt[Assign[k EQ 0] SEMI] NonExprStmt[BREAK SEMI]] END] EOL]]]"},
    {"spmd, x = labindex; end\n",
     "FileGoal[Stmts[NonExprStmt[Spmd[SPMD Stmts[COMMA ExprStmt[Assign[x EQ labindex] SEMI]] END] EOL]]]"},
    {"spmd (2, 4) x; end\n",
     "FileGoal[Stmts[NonExprStmt[Spmd[SPMD LRB ExprList[2 4] RRB Stmts[ExprStmt[x SEMI]] END] EOL]]]"},
    {"for k = n, continue, end, return\n",
     "FileGoal[Stmts[NonExprStmt[ForStmt[FOR k EQ n Stmts[COMMA NonExprStmt[CONTINUE COMMA]] END] COMMA] NonExprStmt[RETURN EOL]]]"},
    {"try\n  x = 1;\ncatch err\n  y\nend\n",
     "FileGoal[Stmts[NonExprStmt[TryStmt[TRY Stmts[EOL ExprStmt[Assign[x EQ 1] SEMI] EOL] CatchE[CATCH err EOL Stmts[ExprStmt[y EOL]]] END] EOL]]]"},
    {"try, x; catch, y; end\n",
     "FileGoal[Stmts[NonExprStmt[TryStmt[TRY Stmts[COMMA ExprStmt[x SEMI]] Catch[CATCH Stmts[COMMA ExprStmt[y SEMI]]] END] EOL]]]"},
    {"try\nx\ncatch\nend\n",
     "FileGoal[Stmts[NonExprStmt[TryStmt[TRY Stmts[EOL ExprStmt[x EOL]] Catch[CATCH Stmts[EOL]] END] EOL]]]"},
    {"try, x, catch end\n",
     "FileGoal[Stmts[NonExprStmt[TryStmt[TRY Stmts[COMMA ExprStmt[x COMMA]] Catch[CATCH Stmts[]] END] EOL]]]"},
    {"try x, end\n",
     "FileGoal[Stmts[NonExprStmt[TryStmt[TRY Stmts[ExprStmt[x COMMA]] NoCatch[] END] EOL]]]"},
    {"x = 1; y = 2, z\n",
     "FileGoal[Stmts[ExprStmt[Assign[x EQ 1] SEMI] ExprStmt[Assign[y EQ 2] COMMA] ExprStmt[z EOL]]]"},
    {"!ls\n",
     "FileGoal[Stmts[NonExprStmt[BANG EOL]]]"},
};

// The expected texts fix where separators go. The first one after a statement belongs to that
// statement and a further one is an element of the list: `x = 1;` and a newline give ExprStmt[...
// SEMI] followed by EOL. Absent parts still have a node, as in PossibleElseif[] and NoElse[], and
// a parfor without parentheses shows ~LRB and ~RRB, so its header keeps those places.
TYPED_TEST(StatementActions, BuildsStatementTrees) {
  actions_test::expect_parses<TypeParam>(kStatements);
}

// Input outside the grammar stops at the first token that cannot follow;
// the actions never turn it into a tree.
const Case kSyntaxErrors[] = {
    {"end\n",
     "error syntax 1:1"},
    {"for = 1, end\n",
     "error syntax 1:5"},
    {"switch x\ncase 1\nelse\nend\n",
     "error syntax 3:1"},
    {"try\ncatch\ncatch\nend\n",
     "error syntax 3:1"},
    {"if x\n",
     "error syntax 2:1"},
    {"while\nend\n",
     "error syntax 1:6"},
    {"x = 1 +\n",
     "error syntax 1:8"},
    {"global\n",
     "error syntax 1:7"},
    {"function f(a b)\n",
     "error syntax 1:14"},
    {"function [a b] = f\n",
     "FileGoal[Functions[OpenFcnDef[FUNCTION_TOKEN FcnManyOutputs[LSB IdList[a b] RSB EQ] f NoFcnInputs[] EOL Stmts[]]]]"},
    {"parfor (i = 1:n, 4, 5) x; end\n",
     "FileGoal[Stmts[NonExprStmt[ParForStmt[PARFOR LRB i EQ Colon[1 COLON n] COMMA ExprList[4 5] RRB Stmts[ExprStmt[x SEMI]] END] EOL]]]"},
    {"elseif x\n",
     "error syntax 1:1"},
    {"x.y = = 2\n",
     "error syntax 1:7"},
    {"for i = 1:3 x\n",
     "error syntax 2:1"},
};

// Positions are line:column counted from 1. In `x = 1 +` the offending token is the newline
// itself, at column 8, while `if x` fails at 2:1, where the input ends without an `end`. Two rows
// are accepted on purpose: outputs may be separated by blanks, unlike the inputs in `f(a b)`, and
// parfor takes more than one extra argument.
TYPED_TEST(StatementActions, SyntaxErrorsStopAtTheRightToken) {
  actions_test::expect_parses<TypeParam>(kSyntaxErrors);
}

// Each of the four assignment forms runs the target check once; when the
// check records an error the parse ends with it.
TYPED_TEST(StatementActions, AssignmentsRunTheTargetCheck) {
  // One target and several targets, each ended once by a newline and once by the end of the input.
  for (const char* source : {"x = 1\n", "x = 1", "[a, b] = f\n", "[a, b] = f"}) {
    // A new parser for each source, so the count below comes from a single parse.
    ActionTestParser<TypeParam> parser;
    ASSERT_NE(parser.parse(source), nullptr) << source;
    // Read before the second parse, which would run the check again.
    EXPECT_EQ(parser.lhs_checks, 1) << source;
    // Only this flag differs between the two parses, so the failure of the second one is due to
    // the check.
    parser.fail_lhs_check = true;
    EXPECT_EQ(parser.parse(source), nullptr) << source;
    // A null result alone would also fit a syntax error, so the kind of error is tested too. The
    // `template` keyword is needed because the parser's type depends on TypeParam.
    EXPECT_TRUE(parser.template error_is<ORVANT::legacy_two_part::m_col_array_on_lhs>()) << source;
  }
}

// After the closed functions of a file (depth 0, a function ended) only
// separators and further closed functions may be added to a statement list.
TYPED_TEST(StatementActions, StatementAfterClosedFunctionsIsRefused) {
  using Node = _M_parse_tree_T<TypeParam>;
  // Shared by all cases, which is why the loop sets the error, the depth and the last ended
  // function anew each time.
  ActionTestParser<TypeParam> parser;
  // Spelled as an array because a string literal would have one fixed character width; the 0 ends
  // the name.
  const TypeParam name[] = {'f', 0};
  const Node empty_list = parser.yred(Stmts, 0, nullptr);
  const Node separator = parser.made_up_leaf(M_EOL);
  // Only the outer shape of a closed function: the definition holds a lone END leaf and no name or
  // body.
  const Node closed = parser.yr1(NonExprStmt, parser.yr1(ClosedFcnDef, parser.made_up_leaf(M_END)));
  const Node statement = parser.yr2(ExprStmt, parser.make_id(name, 0), separator);
  // The first row is the refused one, and each other row changes one thing in it: the kind of
  // statement, the depth, or whether a function has ended. Together they show that the refusal
  // needs all of these conditions at once.
  const struct {
    const Node* stmt;
    unsigned depth;
    bool ended;
    bool refused;
  } cases[] = {
      {&statement, 0, true, true},   {&separator, 0, true, false}, {&closed, 0, true, false},
      {&statement, 1, true, false},  {&statement, 0, false, false},
  };
  for (const auto& c : cases) {
    // The refused case comes first and leaves its error recorded; without this the next case would
    // see it.
    parser.clear_error_code();
    parser.open_function_depth = c.depth;
    // Null means that no function has ended yet.
    parser.last_ended_function = c.ended ? parser.namehash_add(name) : nullptr;
    // Built anew for each case, since the action receives a mutable pointer to these values: the
    // list so far, then the statement to add.
    Node rhs[2] = {empty_list, *c.stmt};
    Node result = rhs[0];
    // Starts as `next`, so a `stop` seen below was set by the action.
    Step step = Step::next;
    // True is expected for the refused statement as well: the refusal is reported through `step`
    // and the recorded error, not through the return value.
    ASSERT_TRUE(m_actions::statement_action(parser, 131, rhs, 2, result, step));
    EXPECT_EQ(step == Step::stop, c.refused) << c.depth << c.ended;
    // Compares both ways, so an accepted statement must also leave this error unset.
    EXPECT_EQ(parser.template error_is<ORVANT::legacy_two_part::m_statement_not_in_a_function>(), c.refused);
    if (!c.refused) {
      // The two children are the empty list and the new statement. The starting value of `result`
      // has none, so this also shows that the action stored a new node.
      EXPECT_EQ(result.node.count, 2);
    }
  }
}

}  // namespace
