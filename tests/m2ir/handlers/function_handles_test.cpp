// Function handles: the function a handle names (path, local and nested
// functions, dotted and imported names), the forwarding anonymous function
// of a handle to a variable's field, the run-time form of scripts and typed
// statements, and the errors.
#include <gtest/gtest.h>

#include "tests/m2ir/handlers/statement_fixture.h"

namespace {

using stmttest::ir_case;
using stmttest::translator;

template <class T>
class FunctionHandlesTest : public ::testing::Test {
 protected:
  translator<T> t;
};
TYPED_TEST_SUITE(FunctionHandlesTest, stmttest::Widths);

TYPED_TEST(FunctionHandlesTest, AHandleNamesItsFunction) {
  const ir_case cases[] = {
      {"function f\nh = @sin;\n", "(; (= h (function-to-mxarray [M-procedure sin])))"},
      // A nested function by the name its entry gives it.
      {"function f\nh = @g;\n  function g\n  end\nend\n", "(; (= h (function-to-mxarray [M-procedure f/g])))"},
      {"function f\nh = @a.b.c;\n", "(; (= h (function-to-mxarray [M-procedure a.b.c])))"},
  };
  for (const ir_case& c : cases) EXPECT_EQ(this->t.body(c.source), c.expected) << c.source;
  //                                0123456789012
  ASSERT_TRUE(this->t.run("function f\nh = @ sin;\n"));
  const term_node* handle = this->t.find(mps_builtin::function_to_mxarray);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(mps_position(handle), 15u);
  EXPECT_EQ(stmttest::operand_positions(handle), std::vector<unsigned long>{17});
}

TYPED_TEST(FunctionHandlesTest, ImportsResolveTheHandlesName) {
  this->t.names.classes = {{"tool", "pkg.tool"}, {"cls", "pkg.cls"}};
  EXPECT_EQ(this->t.body("function f\nimport pkg.*\nh = @tool;\n"),
            "(; (= h (function-to-mxarray [M-procedure pkg.tool])))");
  EXPECT_EQ(this->t.body("function f\nimport pkg.*\nh = @cls.make;\n"),
            "(; (= h (function-to-mxarray [M-procedure pkg.cls.make])))");
  // A class name followed by two more names names no function.
  EXPECT_FALSE(this->t.run("function f\nimport pkg.*\nh = @cls.a.b;\n"));
  EXPECT_EQ(this->t.error, "mir_error_function_handle_to_class_name 3:6");
  EXPECT_EQ(this->t.error_arguments, std::vector<std::string>{"pkg.cls"});
}

TYPED_TEST(FunctionHandlesTest, AFieldOfAVariableIsReachedThroughAForwardingFunction) {
  EXPECT_EQ(this->t.body("function f\ns = 1;\nh = @s.method;\n"),
            "(; (= s (int-to-mxarray 1)) (= h ([M-function create_sfh%0@(varargin)s.method(varargin{:})] "
            "(variable-value (@ s) 's'))))");
  // In a script, and in typed text the handle does not start, it is evaluated at run time.
  EXPECT_EQ(this->t.body("v = 1;\nh = @v.method;\n", "s.m"),
            "(; (= v (int-to-mxarray 1)) (= h ([M-function eval] (string-to-mxarray '@v.method'))))");
  EXPECT_EQ(this->t.body("h = @v.method", nullptr, kGoalStatements),
            "(; (= h ([M-function eval] (string-to-mxarray '@v.method'))) "
            "(print-named-matrix (variable-value (@ h) 'h') 'h'))");
  EXPECT_EQ(this->t.body("@v.method", nullptr, kGoalStatements),
            "(=print-ans ans (function-to-mxarray [M-procedure v.method]))");
}

TYPED_TEST(FunctionHandlesTest, AVariableNamesNoFunction) {
  EXPECT_FALSE(this->t.run("function f\nx = 1;\nh = @x;\n"));
  EXPECT_EQ(this->t.error, "mir_error_variable_used_where_function_is_required 3:6");
}

}  // namespace
