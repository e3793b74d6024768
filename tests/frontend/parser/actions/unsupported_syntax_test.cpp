// Syntax this language does not have (forms that came to M in later years,
// and indexing of what is not a variable) is a syntax error at the place
// where it stops being M, never a tree of something else.
#include <string>

#include "tests/frontend/parser/actions/fixture.h"

namespace actest {
namespace {

template <class T>
class UnsupportedSyntax : public ActionTest<T> {};
TYPED_TEST_SUITE(UnsupportedSyntax, Widths);

TYPED_TEST(UnsupportedSyntax, LaterFormsStopWhereTheyStopBeingM) {
  const ErrorCase cases[] = {
      // An argument validation block: `arguments` is a name, `x double` a
      // command, and its `end` closes the function, so the body's next
      // statement lies outside every function.
      {"function f(x)\n  arguments\n    x double\n  end\n  disp(x)\nend\n",
       "m_statement_not_in_a_function 5:3"},
      // With a size in the declaration the command reading fails first.
      {"function f(x)\n  arguments\n    x (1,1) double\n  end\nend\n", "m_missing_operator 3:13"},
      // Local functions in a script.
      {"x = 1;\nfunction f\nend\n", "m_illegal_function_definition 2:1"},
      // Name=value arguments.
      {"plot(x, LineWidth=2)\n", "m_invalid_lhs_of_assignment 1:18"},
      // Property size and class validation.
      {"classdef A\n  properties\n    p (1,:) double\n  end\nend\n", "m_improper_grouping 3:7"},
      // Hexadecimal literals.
      {"x = 0x1F;\n", "m_missing_operator 1:6"},
      // Indexing needs a variable: not a parenthesised expression, an array
      // literal or an anonymous function's body.
      {"v = (a)(1);\n", "m_improper_grouping 1:8"},
      {"v = [1 2 3](2);\n", "m_improper_grouping 1:12"},
      {"v = {1, 2}{1};\n", "m_improper_grouping 1:11"},
      {"c = @(x) (x)(1);\n", "m_improper_grouping 1:13"},
  };
  this->expect_errors(cases);
}

// Double-quoted strings, string arrays and dynamic fields named by one: the
// quote is an invalid character wherever it stands outside a comment, a
// quoted string or a command word.
TYPED_TEST(UnsupportedSyntax, DoubleQuotesAreNoStrings) {
  const ErrorCase cases[] = {
      {"s = \"abc\";\n", "m_illegal_character 1:5"},
      {"x = 1;\nnames = [\"a\" \"b\"];\n", "m_illegal_character 2:10"},
      {"y = s.(\"dyn\");\n", "m_illegal_character 1:8"},
  };
  this->expect_errors(cases);
  // Inside a quoted string or a comment it is a character like any other.
  EXPECT_EQ(this->error_of("s = 'say \"hi\"'; % \"quoted\"\n"), "parsed");
}

// What the grammar accepts although a later reading would differ: a
// property line of two names is two properties, and `f(x){1}` indexes the
// result of a call.
TYPED_TEST(UnsupportedSyntax, FormsTheGrammarReadsItsOwnWay) {
  this->parsed("classdef A\n  properties\n    p double = 1\n  end\nend\n", 0);
  EXPECT_EQ(tree_text(this->p->class_state.raw_sections),
            "ClassSections(ClassSections() Properties(AvPairs() PropList(PropList(PropList() p) double 1)))");
  EXPECT_EQ(this->expr("f(x){1}"), "CellIndex(Subsref(f ( ExprList(x) )) { ExprList(1) })");
}

}  // namespace
}  // namespace actest
