// The file and function actions from source text to tree text, in both
// character widths.

#include <gtest/gtest.h>

#include <string>

#include "tests/frontend/parser/actions/action_test_parser.h"

namespace {

using actions_test::Case;
using actions_test::Widths;
using actions_test::ActionTestParser;
using actions_test::parse_text;
using Step = m_automaton::Step;

template <class T>
class FileActions : public ::testing::Test {};
TYPED_TEST_SUITE(FileActions, Widths);

// Scripts, function files without and with `end`, nested functions, headers.
const Case kFiles[] = {
    {"",
     "FileGoal[Stmts[]]"},
    {"\n\n\n",
     "FileGoal[Stmts[]]"},
    {"function f",
     "FileGoal[Functions[OpenFcnDef[FUNCTION_TOKEN FcnNoOutputs[] f NoFcnInputs[] ~EMPTYTOKEN Stmts[]]]]"},
    {"function f\n",
     "FileGoal[Functions[OpenFcnDef[FUNCTION_TOKEN FcnNoOutputs[] f NoFcnInputs[] EOL Stmts[]]]]"},
    {"function y = f(x)\ny = x;\n",
     "FileGoal[Functions[OpenFcnDef[FUNCTION_TOKEN FcnOneOutput[y EQ] f FcnInputs[LRB IdList[x] RRB] EOL Stmts[ExprStmt[Assign[y EQ x] SEMI] EOL]]]]"},
    {"function [] = f(a)\n",
     "FileGoal[Functions[OpenFcnDef[FUNCTION_TOKEN FcnNoOutputs[] f FcnInputs[LRB IdList[a] RRB] EOL Stmts[]]]]"},
    {"function [a, b] = g(~, c, ~)\na = c;\n",
     "FileGoal[Functions[OpenFcnDef[FUNCTION_TOKEN FcnManyOutputs[LSB IdList[a b] RSB EQ] g FcnInputs[LRB IdList[%U0 c %U1] RRB] EOL Stmts[ExprStmt[Assign[a EQ c] SEMI] EOL]]]]"},
    {"function end\n",
     "FileGoal[Functions[OpenFcnDef[FUNCTION_TOKEN FcnNoOutputs[] end NoFcnInputs[] EOL Stmts[]]]]"},
    {"function y = f\ny = 1;\nfunction z = g\nz = 2;\n",
     "FileGoal[Functions[OpenFcnDef[FUNCTION_TOKEN FcnOneOutput[y EQ] f NoFcnInputs[] EOL Stmts[ExprStmt[Assign[y EQ 1] SEMI] EOL]] OpenFcnDef[FUNCTION_TOKEN FcnOneOutput[z EQ] g NoFcnInputs[] EOL Stmts[ExprStmt[Assign[z EQ 2] SEMI] EOL]]]]"},
    {"function a = f\na = 1;\nend\n\n% helper\nfunction b = g\nb = 2;\nend\n",
     "FileGoal[Stmts[NonExprStmt[ClosedFcnDef[FUNCTION_TOKEN FcnOneOutput[a EQ] f NoFcnInputs[] EOL Stmts[ExprStmt[Assign[a EQ 1] SEMI] EOL] END]] NonExprStmt[ClosedFcnDef[FUNCTION_TOKEN FcnOneOutput[b EQ] g NoFcnInputs[] EOL Stmts[ExprStmt[Assign[b EQ 2] SEMI] EOL] END]]]]"},
    {"function a = f\na = 1;\n  function r = n\n  r = 1;\n  end\na = r;\n  function s = m\n  end\nend\n",
     "FileGoal[Stmts[NonExprStmt[ClosedFcnDef[FUNCTION_TOKEN FcnOneOutput[a EQ] f NoFcnInputs[] EOL Stmts[ExprStmt[Assign[a EQ 1] SEMI] EOL NonExprStmt[ClosedFcnDef[FUNCTION_TOKEN FcnOneOutput[r EQ] n NoFcnInputs[] EOL Stmts[ExprStmt[Assign[r EQ 1] SEMI] EOL] END]] ExprStmt[Assign[a EQ r] SEMI] EOL NonExprStmt[ClosedFcnDef[FUNCTION_TOKEN FcnOneOutput[s EQ] m NoFcnInputs[] EOL Stmts[] END]]] END]]]]"},
    {"function f\n  function g\n    function h\n    end\n  end\nend\n",
     "FileGoal[Stmts[NonExprStmt[ClosedFcnDef[FUNCTION_TOKEN FcnNoOutputs[] f NoFcnInputs[] EOL Stmts[NonExprStmt[ClosedFcnDef[FUNCTION_TOKEN FcnNoOutputs[] g NoFcnInputs[] EOL Stmts[NonExprStmt[ClosedFcnDef[FUNCTION_TOKEN FcnNoOutputs[] h NoFcnInputs[] EOL Stmts[] END]]] END]]] END]]]]"},
    {"function f\nend",
     "FileGoal[Stmts[NonExprStmt[ClosedFcnDef[FUNCTION_TOKEN FcnNoOutputs[] f NoFcnInputs[] EOL Stmts[] END]]]]"},
    {"function f, end\n",
     "FileGoal[Stmts[NonExprStmt[ClosedFcnDef[FUNCTION_TOKEN FcnNoOutputs[] f NoFcnInputs[] COMMA Stmts[] END]]]]"},
    {"function f(varargin), end",
     "FileGoal[Stmts[NonExprStmt[ClosedFcnDef[FUNCTION_TOKEN FcnNoOutputs[] f FcnInputs[LRB IdList[varargin] RRB] COMMA Stmts[] END]]]]"},
};

TYPED_TEST(FileActions, BuildsFileTrees) {
  actions_test::expect_parses<TypeParam>(kFiles);
}

// Errors: message ID, line:column of the error position, error text.
const Case kErrors[] = {
    {"function a = f\na = 1;\nend\nfunction b = g\nb = 2;\nend\nx = 3\n",
     "error ORVANT:legacy_two_part:m_statement_not_in_a_function 7:1 g"},
    {"function f\nend\n;\n",
     "error ORVANT:legacy_two_part:m_statement_not_in_a_function 3:1 f"},
    {"function r = a.b(x)\n",
     "error ORVANT:legacy_two_part:m_no_dots 1:15"},
    {"function r = a.b.c(x)\n",
     "error ORVANT:legacy_two_part:m_no_dots 1:15"},
    // Functions closed by `end` and then one left open: the automaton's error.
    {"function f\nend\nfunction g\n", "error syntax 4:1"},
};

TYPED_TEST(FileActions, ReportsErrorsWhereTheyOccur) {
  actions_test::expect_parses<TypeParam>(kErrors);
}

TYPED_TEST(FileActions, GoalsBuildTheirRoots) {
  EXPECT_EQ(parse_text<TypeParam>("x = 1", 1), "StmtGoal[Stmts[ExprStmt[Assign[x EQ 1] EOI]] EOI]");
  EXPECT_EQ(parse_text<TypeParam>("x", 2), "ExprGoal[x EOI]");
  // The separators after an expression are dropped.
  EXPECT_EQ(parse_text<TypeParam>("x;,", 2), "ExprGoal[x EOI]");
  EXPECT_EQ(parse_text<TypeParam>("1", 3).rfind("Tremlock[", 0), 0u);
}

TYPED_TEST(FileActions, ScriptFlagFollowsTheKindOfFile) {
  const struct {
    const char* source;
    int goal;
    int script;
  } cases[] = {
      {"", 0, 1},
      {"x = 1;\n", 0, 1},
      {"function f\n", 0, 0},
      {"function f\nend\n", 0, 0},
      {"x\n", 1, 1},
      {"x", 2, 1},
  };
  for (const auto& c : cases) {
    ActionTestParser<TypeParam> parser;
    parser.script_flag = c.script == 0;
    ASSERT_NE(parser.parse(c.source, c.goal), nullptr) << c.source;
    EXPECT_EQ(parser.script_flag, c.script != 0) << c.source;
  }
}

// Beyond the nesting threshold `function` is read as OLDFUN; those functions
// join the same flat list and look like any other.
TYPED_TEST(FileActions, ManyFunctionsWithoutEndFormOneFlatList) {
  std::string source;
  for (int i = 0; i < 20; ++i) source += "function f" + std::to_string(i) + "\nx = " + std::to_string(i) + ";\n";
  ActionTestParser<TypeParam> parser;
  const auto* root = parser.parse(source);
  ASSERT_NE(root, nullptr);
  const auto& list = root->node.children[0];
  ASSERT_TRUE(list.is_list_of(Functions));
  ASSERT_EQ(list.node.count, 20);
  for (int i = 0; i < 20; ++i) {
    const auto& fcn = list.node.children[i];
    ASSERT_TRUE(fcn.is_list_of(OpenFcnDef));
    ASSERT_EQ(fcn.node.count, 6);
    EXPECT_EQ(fcn.node.children[0].leaf.code, M_FUNCTION_TOKEN) << i;
    EXPECT_EQ(actions_test::tree_text(fcn.node.children[2]), "f" + std::to_string(i));
  }
  EXPECT_EQ(parser.open_function_depth, 17u);  // OLDFUN functions never count
}

// The function depth and the last ended function follow `function` and `end`.
TYPED_TEST(FileActions, TracksOpenAndEndedFunctions) {
  ActionTestParser<TypeParam> parser;
  ASSERT_NE(parser.parse("function f\n  function g\n  end\nend\nfunction h\nend\n"), nullptr);
  EXPECT_EQ(parser.open_function_depth, 0u);
  ASSERT_NE(parser.last_ended_function, nullptr);
  EXPECT_EQ(std::basic_string<TypeParam>(parser.last_ended_function), std::basic_string<TypeParam>(1, 'h'));
}

// An error that an action recorded without ending the parse (a dotted name
// too long for the parser) is never followed by a tree: the accepting rules
// stop instead of accepting.
TYPED_TEST(FileActions, AcceptingRulesRefuseWhileAnErrorIsPending) {
  using Node = _M_parse_tree_T<TypeParam>;
  ActionTestParser<TypeParam> parser;
  for (int rule : {1, 2, 5, 6, 8, 11}) {
    parser.clear_error_code();
    parser.root_node = Node{};
    parser.template record_error<ORVANT::legacy_two_part::m_complicated_parse>(nullptr);
    // As long as the longest rule's right-hand side, as on the parser's
    // stack: the action may be given any rule's room.
    Node rhs[7];
    for (Node& n : rhs) n = parser.made_up_leaf(M_EOI);
    rhs[0] = parser.made_up_leaf(M_EMPTYTOKEN);
    rhs[1] = parser.yred(Stmts, 0, nullptr);
    Node result = rhs[0];
    Step step = Step::next;
    ASSERT_TRUE(m_actions::file_action(parser, rule, rhs, 4, result, step)) << rule;
    EXPECT_EQ(step, Step::stop) << rule;
    EXPECT_FALSE(parser.root_node.is_interior()) << rule;
  }
}

// Every function definition leaves the class body: dotted names are again
// refused until a class section opens it.
TYPED_TEST(FileActions, FunctionDefinitionClearsTheClassContext) {
  ActionTestParser<TypeParam> parser;
  parser.class_context() = true;
  ASSERT_NE(parser.parse("function f\n"), nullptr);
  EXPECT_FALSE(parser.class_context());
}

}  // namespace
