// Assignments, statement lists and the display of expression statements,
// by printed IR; the errors of assignments with their places.
#include <gtest/gtest.h>

#include "m2ir/dispatcher.h"
#include "m2ir/handlers/term_parts.h"
#include "tests/frontend/tree/tree_fixture.h"
#include "tests/m2ir/handlers/translate_fixture.h"

namespace {

using m2irtest::line_column;
using m2irtest::translator;

template <class T>
class StatementTest : public ::testing::Test {};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(StatementTest, Widths);

struct Case {
  const char* text;
  const char* ir;
};

struct ErrorCase {
  const char* text;
  const char* error;
  const char* where;
};

template <class T>
void expect_errors(translator<T>& t, std::initializer_list<ErrorCase> cases, ParserGoal goal = kGoalStatements) {
  for (const ErrorCase& c : cases) {
    const auto r = t.run(c.text, goal);
    EXPECT_EQ(r.error, c.error) << c.text;
    EXPECT_EQ(line_column(r.location), c.where) << c.text;
  }
}

TYPED_TEST(StatementTest, AssignmentsOfNamesIndexedTargetsAndDeletions) {
  translator<TypeParam> t;
  const Case cases[] = {
      {"x = 1;", "(= x (int-to-mxarray 1))"},
      {"x = 1; x(2) = 3;", "(; (= x (int-to-mxarray 1)) (indexassign '(?)' (lparen x (int-to-mxarray 2)) (int-to-mxarray 3)))"},
      // Deleting with a paren index: the value of [] goes.
      {"x = 1; x(2) = [];", "(; (= x (int-to-mxarray 1)) (paren-delete '(?)' (lparen x (int-to-mxarray 2))))"},
      {"x = 'ab'; x(2) = '';", "(; (= x [mxArray 'ab']) (paren-delete '(?)' (lparen x (int-to-mxarray 2))))"},
      {"x = 1; x{2} = [];", "(; (= x (int-to-mxarray 1)) (indexassign '(?)' (lbrace x (int-to-mxarray 2)) (M-empty)))"},
      {"x.f = [];", "(indexassign '(?)' (ldot x 'f') (M-empty))"},
      {"s.f{2}(k) = 1;",
       "(indexassign '(?)' (lparen (lbrace (ldot s 'f') (int-to-mxarray 2)) (call-M-value-simple (variable-value "
       "(@ k) 'k') [M-function k])) (int-to-mxarray 1))"},
      // The end of the right-hand side belongs to its own index.
      {"x = 1; y = 2; x(end) = y(end);",
       "(; (= x (int-to-mxarray 1)) (= y (int-to-mxarray 2)) (indexassign '(?)' (lparen x (end (variable-value "
       "(@ x) 'x') (int-to-mxarray 1) (int-to-mxarray 1))) (indexref '(?)' (rparen (variable-value (@ y) 'y') (end "
       "(variable-value (@ y) 'y') (int-to-mxarray 1) (int-to-mxarray 1))))))"},
      // Brackets around one name or paren target are a plain assignment.
      {"[a] = 5;", "(= a (int-to-mxarray 5))"},
      {"[s(1)] = 5;", "(indexassign '(?)' (lparen s (int-to-mxarray 1)) (int-to-mxarray 5))"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.ir(c.text), c.ir) << c.text;
  // The assignment takes the position of its target, its head that of `=`.
  EXPECT_EQ(t.run("x = 1;", kGoalStatements, 0, mps_unparse_positions).ir,
            "(=:2 x:0 (int-to-mxarray:4 1:4):4):0");
}

TYPED_TEST(StatementTest, AssignmentErrorsAreRaisedAtTheirPlaces) {
  translator<TypeParam> t;
  expect_errors(t, {
                       {"[] = f();", "mir_invalid_empty_lhs", "Line: 1 Column: 1"},
                       {"[a, 3] = f();", "mir_invalid_id_lhs", "Line: 1 Column: 5"},
                       {"[a, b+1] = f();", "mir_invalid_id_lhs", "Line: 1 Column: 5"},
                       // Only a call returns more than one value: a handle is no call.
                       {"[a, b] = @sin;", "mir_error_call_of_non_function", "Line: 1 Column: 10"},
                       {"[a, b] = @(x) x;", "mir_error_call_of_non_function", "Line: 1 Column: 10"},
                   });
  // 5 and a variable take the outputs through "_identity".
  EXPECT_EQ(t.ir("[a, b] = 5;"), "([M-procedure _identity] (result-list a b) (int-to-mxarray 5))");
  EXPECT_EQ(t.ir("v = 1; [a, b] = v;"),
            "(; (= v (int-to-mxarray 1)) ([M-procedure _identity] (result-list a b) (variable-value (@ v) 'v')))");
  // An assignment where the host asks for one value.
  for (const char* text : {"x = 1", "x(1) = 2"}) {
    const auto r = t.run(text, kGoalStatements, 1);
    EXPECT_EQ(r.error, "mir_error_assign_result") << text;
    EXPECT_EQ(line_column(r.location), "Line: 1 Column: 1") << text;
  }
}

TYPED_TEST(StatementTest, MultipleAssignmentBindsTheTargetsOfTheCall) {
  translator<TypeParam> t;
  t.names.functions = {"f"};
  const Case cases[] = {
      {"x = 1; [a, b] = f(x);", "(; (= x (int-to-mxarray 1)) ([M-procedure f] (result-list a b) (variable-value (@ x) 'x')))"},
      {"x = 1; [a, s.f] = f(x);",
       "(; (= x (int-to-mxarray 1)) ([M-procedure f] (result-list-indexed (result-list a (ldot s 'f')) (result-list "
       "'' '(?)')) (variable-value (@ x) 'x')))"},
      {"[s.f] = f();", "([M-procedure f] (result-list-indexed (result-list (ldot s 'f')) (result-list '(?)')))"},
      // A first indexed target with a field keeps the subscripts in temporaries.
      {"[a, b.c, d{1}, e(2)] = f();",
       "(clear-live-temps (; (= %T0% (int-to-mxarray 1)) (= %T1% (int-to-mxarray 2)) ([M-procedure f] "
       "(result-list-indexed (result-list a (ldot b 'c') (lbrace d (@ %T0%)) (lparen e (@ %T1%))) (result-list '' "
       "'(?)' '(?)' '(?)')))))"},
      {"c = {1, 2}; [a, b] = c{:};",
       "(; (= c (cellhorzcat (int-to-mxarray 1) (int-to-mxarray 2))) (=multi (result-list a b) (indexref '(?)' "
       "(rbrace (variable-value (@ c) 'c') (:)))))"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.ir(c.text), c.ir) << c.text;
  // The call takes the position of `[`.
  EXPECT_EQ(t.run("  [a, b] = f();", kGoalStatements, 0, mps_unparse_positions).ir,
            "([M-procedure f]:11 (result-list:3 a:3 b:6):3):2");
}

TYPED_TEST(StatementTest, TheHostsOutputCountGoesToTheTopCall) {
  translator<TypeParam> t;
  t.names.functions = {"f"};
  const auto three = t.run("f(1)", kGoalExpression, 3, 0, true);
  EXPECT_NE(three.ir.find("([M-procedure f] (result-count 3) (int-to-mxarray 1))"), std::string::npos) << three.ir;
  // One output: a value; none: a statement-level call without an output slot.
  const auto one = t.run("f(1)", kGoalExpression, 1, 0, true);
  EXPECT_NE(one.ir.find("([M-function f] (int-to-mxarray 1))"), std::string::npos) << one.ir;
  const auto none = t.run("f(1)", kGoalExpression, 0, 0, true);
  EXPECT_NE(none.ir.find("([M-ans-function f] (int-to-mxarray 1))"), std::string::npos) << none.ir;
}

TYPED_TEST(StatementTest, ExpressionStatementsShowTheirValuesOrWhatTheyAssign) {
  translator<TypeParam> t;
  t.names.functions = {"f"};
  const Case cases[] = {
      {"x = 1", "(; (= x (int-to-mxarray 1)) (print-named-matrix (variable-value (@ x) 'x') 'x'))"},
      {"x = 1;", "(= x (int-to-mxarray 1))"},
      {"x = 1; x", "(; (= x (int-to-mxarray 1)) (=print-ans ans (variable-value (@0 x) 'x')))"},
      {"x = 1; x;", "(; (= x (int-to-mxarray 1)) (=ans ans (variable-value (@0 x) 'x')))"},
      // An element assignment shows the whole variable.
      {"x = 1; x(2) = 3",
       "(; (= x (int-to-mxarray 1)) (; (indexassign '(?)' (lparen x (int-to-mxarray 2)) (int-to-mxarray 3)) "
       "(print-named-matrix (variable-value (@ x) 'x') 'x')))"},
      {"[a, b] = f()",
       "(; ([M-procedure f] (result-list a b)) (print-named-matrix (variable-value (@ a) 'a') 'a') (print-named-matrix "
       "(variable-value (@ b) 'b') 'b'))"},
      {"f(2)", "(=print-ans ans ([M-ans-function f] (int-to-mxarray 2)))"},
      {"f(2);", "(=ans ans ([M-ans-function f] (int-to-mxarray 2)))"},
      // Targets indexed by `end` are evaluated into a temporary first: what
      // the call after it assigns is shown.
      {"c = {1}; [c{1:end}] = f(1)",
       "(; (= c (cellhorzcat (int-to-mxarray 1))) (clear-live-temps (; (= %T0% (_colonobj (int-to-mxarray 1) (end "
       "(variable-value (@ c) 'c') (int-to-mxarray 1) (int-to-mxarray 1)))) (; ([M-procedure f] (result-list-indexed "
       "(result-list (lbrace c (@ %T0%))) (result-list '(?)')) (int-to-mxarray 1)) (print-named-matrix "
       "(variable-value (@ c) 'c') 'c')))))"},
      // A list of statements is one sequence; an empty one, or `;` alone, is nop.
      {"y = 1, z = 2;",
       "(; (; (= y (int-to-mxarray 1)) (print-named-matrix (variable-value (@ y) 'y') 'y')) (= z (int-to-mxarray 2)))"},
      {";", "(nop)"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.ir(c.text), c.ir) << c.text;
}

TYPED_TEST(StatementTest, ShellEscapesCallTheShellWithTheRestOfTheLine) {
  translator<TypeParam> t;
  EXPECT_EQ(t.ir("!ls -l"), "(=ans ans (unix [mxArray 'ls -l']))");
  EXPECT_EQ(t.ir("!"), "(=ans ans (unix [mxArray '\\n']))");
  // Commands that fill the fixed room, and one past it.
  for (std::size_t length : {79u, 80u, 200u}) {
    const std::string command(length, 'a');
    EXPECT_EQ(t.ir("!" + command), "(=ans ans (unix [mxArray '" + command + "']))") << length;
  }
  // Two outputs asked of the shell builtin, which gives one.
  const auto r = t.run("!ls", kGoalStatements, 2);
  EXPECT_EQ(r.error, "mir_error_too_many_builtin_outputs");
  EXPECT_EQ(line_column(r.location), "Line: 1 Column: 1");
}

TYPED_TEST(StatementTest, BreakAndContinueCallTheLoopsVariablesOrAreErrors) {
  translator<TypeParam> t;
  // A script has its own loop variables.
  EXPECT_EQ(t.ir("break", kGoalFile), "(break%)");
  EXPECT_EQ(t.ir("continue", kGoalFile), "(continue%)");
  expect_errors(t, {{"x = 1; break", "break_outside_of_loop", "Line: 1 Column: 8"},
                    {"continue", "mir_error_continue_without_loop", "Line: 1 Column: 1"}});
  t.world.context->spmd_depth = 1;
  expect_errors(t, {{"continue", "mir_error_spmd_break_continue", "Line: 1 Column: 1"}});
  t.world.context->spmd_depth = 0;
}

TYPED_TEST(StatementTest, AFunctionDefinitionMetAsAStatementIsRefusedAtItsKeyword) {
  using T = TypeParam;
  translator<T> t;
  const std::basic_string<T> text = mfetest::widen<T>("x = 1;\nfunction g\n");
  t.world.context->file_name = t.file;
  t.world.context->source_text = text.c_str();
  _M_parse_tree_T<T> children[7]{};
  children[0] = pttest::leaf<T>(M_FUNCTION_TOKEN, nullptr, 7, 0);
  _M_parse_tree_T<T> definition = mir_rule_node<T>(ClosedFcnDef, 7, children);
  try {
    convert_node(t.world.context, &definition);
    ADD_FAILURE() << "no error";
  } catch (const fl::except::IMsgIDException& e) {
    EXPECT_EQ(e.GetID(), m2irtest::id_of("mir_error_function_in_script_or_at_prompt"));
  }
}

// The parser refuses targets in rows of their own ("[a; b] = f()") before
// translation, so the tree of one is built here: the handler refuses it at
// the brackets' body.
TYPED_TEST(StatementTest, TargetsInMoreThanOneRowAreRefusedAtTheirBody) {
  using T = TypeParam;
  translator<T> t;
  const std::basic_string<T> text = mfetest::widen<T>("[a; b] = f();\n");
  t.world.context->file_name = t.file;
  t.world.context->source_text = text.c_str();
  auto leaf = [](std::uint16_t code, const T* name, std::uint64_t position) {
    return pttest::leaf<T>(code, name, position, 1);
  };
  auto interior = [](std::uint32_t kind, _M_parse_tree_T<T>* children, int count) {
    return mir_rule_node<T>(kind, count, children);
  };
  _M_parse_tree_T<T> a[1] = {leaf(M_ID, t.world.name("a"), 1)};
  _M_parse_tree_T<T> b[1] = {leaf(M_ID, t.world.name("b"), 4)};
  _M_parse_tree_T<T> rows[2] = {interior(Row, a, 1), interior(Row, b, 1)};
  _M_parse_tree_T<T> matrix[3] = {leaf(M_LSB, nullptr, 0), interior(ArrayBody, rows, 2), leaf(M_RSB, nullptr, 5)};
  _M_parse_tree_T<T> assignment[3] = {interior(Matrix, matrix, 3), leaf(M_EQ, nullptr, 7),
                                      leaf(M_ID, t.world.name("f"), 9)};
  _M_parse_tree_T<T> statement = interior(MultiAssign, assignment, 3);
  try {
    t.world.drop(convert_node(t.world.context, &statement));
    ADD_FAILURE() << "no error";
  } catch (const fl::except::IMsgIDException& e) {
    EXPECT_EQ(e.GetID(), m2irtest::id_of("mir_invalid_mat_lhs"));
    const auto& args = e.GetBaseMsgIDObj().arguments();
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(line_column(boost::get<std::string>(args[0])), "Line: 1 Column: 2");
  }
}

}  // namespace
