// global and persistent declarations: one call of the declaration builtin
// with the names as texts, never shown and never assigned to ans; the names
// become variables of the function; the errors at the declared name.
#include <gtest/gtest.h>

#include "tests/m2ir/handlers/statement_fixture.h"

namespace {

using stmttest::ir_case;
using stmttest::translator;

template <class T>
class DeclarationsTest : public ::testing::Test {
 protected:
  translator<T> t;
};
TYPED_TEST_SUITE(DeclarationsTest, stmttest::Widths);

TYPED_TEST(DeclarationsTest, DeclarationShapes) {
  const ir_case cases[] = {
      {"global a b\na = b;", "(; (global 'a' 'b') (= a (variable-value (@ b) 'b')))"},
      // A global declaration may follow a use in the same function.
      {"x = 1;\nglobal x", "(; (= x (int-to-mxarray 1)) (global 'x'))"},
      {"persistent p\np = 1",
       "(; (persistent 'p') (; (= p (int-to-mxarray 1)) (print-named-matrix (variable-value (@ p) 'p') 'p')))"},
  };
  for (const ir_case& c : cases) {
    EXPECT_EQ(this->t.body(std::string("function f\n") + c.source + "\n"), c.expected) << c.source;
  }
}

TYPED_TEST(DeclarationsTest, ErrorsStandAtTheDeclaredName) {
  struct error_case {
    const char* source;
    const char* error;
  };
  const error_case cases[] = {
      {"function f\nx = 1;\npersistent y x\n", "mir_error_persistent_must_be_first 3:14"},
      {"function f\nglobal a varargin\n", "mir_error_varargs_cannot_be_global_persistent 2:10"},
      {"function f\npersistent varargout\n", "mir_error_varargs_cannot_be_global_persistent 2:12"},
      // A variable of the function around a nested one.
      {"function f\nx = 1;\n  function g\n    global x\n  end\nend\n",
       "mir_error_persistent_global_must_be_outer 4:12"},
      {"function f\nx = 1;\n  function g\n    persistent x\n  end\nend\n",
       "mir_error_persistent_global_must_be_outer 4:16"},
  };
  for (const error_case& c : cases) {
    EXPECT_FALSE(this->t.run(c.source)) << c.source;
    EXPECT_EQ(this->t.error, c.error) << c.source;
  }
  // A nested function's own variable is its own to declare.
  EXPECT_TRUE(this->t.run("function f\n  function g\n    x = 1;\n    global x\n  end\nend\n")) << this->t.error;
}

}  // namespace
