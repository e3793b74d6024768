// for and while loops: their shapes, the loop variables the innermost loop
// gives `break` and `continue`, where the parts stand, and the loop variable
// of a script that bears the script's name.
#include <gtest/gtest.h>

#include "tests/m2ir/handlers/statement_fixture.h"

namespace {

using stmttest::ir_case;
using stmttest::translator;

template <class T>
class LoopsTest : public ::testing::Test {
 protected:
  translator<T> t;
};
TYPED_TEST_SUITE(LoopsTest, stmttest::Widths);

const std::string header = "function f(c, d)\n";

TYPED_TEST(LoopsTest, LoopShapes) {
  const ir_case cases[] = {
      {"for i = 1:3, end",
       "(; (M-for i (_colonobj (int-to-mxarray 1) (int-to-mxarray 3)) (lambda (continue% break%) (nop))))"},
      // The parenthesised form is the same loop.
      {"for (i = 1:3), a = i; end",
       "(; (M-for i (_colonobj (int-to-mxarray 1) (int-to-mxarray 3)) "
       "(lambda (continue% break%) (= a (variable-value (@ i) 'i')))))"},
      // The inner loop's variables hide the outer loop's, and come off with it.
      {"for i = 1:2, for j = 1:2, break; end, break; end",
       "(; (M-for i (_colonobj (int-to-mxarray 1) (int-to-mxarray 2)) (lambda (continue%#1 break%#1) "
       "(; (M-for j (_colonobj (int-to-mxarray 1) (int-to-mxarray 2)) (lambda (continue%#2 break%#2) (break%#2))) "
       "(break%#1)))))"},
      {"while c, continue; end",
       "(; (while (lambda () (convert-mxarray-to-bool (input-variable-value (@ c) 'c'))) "
       "(lambda (continue% break%) (continue%))))"},
      {"for k = c, while d, break; end, continue; end",
       "(; (M-for k (input-variable-value (@ c) 'c') (lambda (continue%#1 break%#1) (; (while (lambda () "
       "(convert-mxarray-to-bool (input-variable-value (@ d) 'd'))) (lambda (continue%#2 break%#2) (break%#2))) "
       "(continue%#1)))))"},
  };
  for (const ir_case& c : cases) {
    EXPECT_EQ(this->t.body(header + c.source + "\n"), c.expected) << c.source;
  }
}

TYPED_TEST(LoopsTest, TheLoopStandsAtItsVariableAndItsBodyEndsAfterItsEnd) {
  //                   0123456789012345678901
  const std::string for_loop = "for i = 1:3, a = i; end";
  ASSERT_TRUE(this->t.run(header + for_loop + "\n"));
  const term_node* loop = this->t.find(mps_builtin::for_loop);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(mps_position(loop), header.size() + 4);
  EXPECT_EQ(mps_position(loop->operands[3]), header.size() + for_loop.size());

  //                                    0123456789012345678
  const std::string while_loop = "while c > 1, c = 0; end";
  ASSERT_TRUE(this->t.run(header + while_loop + "\n"));
  loop = this->t.find(mps_builtin::while_loop);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(mps_position(loop), header.size());
  // The condition's abstraction stands where its term does.
  EXPECT_EQ(mps_position(loop->operands[1]), mps_position(loop->operands[1]->body));
  EXPECT_EQ(mps_position(loop->operands[2]), header.size() + while_loop.size());
}

// A class member reached through further names is kept in a temporary: the
// statement's wrap and the temporary stand at that statement's first token,
// not at an enclosing loop's or at a statement before it.
TYPED_TEST(LoopsTest, TemporariesStandAtTheStatementThatMadeThem) {
  this->t.names.classes = {{"pkg.Cls", "pkg.Cls"}};
  const std::string member = "pkg.Cls.prop.m(3)";
  struct statement_case {
    std::string source;
    std::string statement;  // the statement that keeps the member, as it starts
  };
  const statement_case cases[] = {
      {"i = 2;\na = 1; y = " + member + ";\n", "y = "},
      {"a = 1;\nfor i = " + member + ", end\n", "for i"},
      {"for i = 1:3\n  a = 1; y = " + member + ";\nend\n", "y = "},
      {"while c\n  for i = 1:3, a = 1; end\n  for k = " + member + ", end\nend\n", "for k"},
  };
  for (const statement_case& c : cases) {
    ASSERT_TRUE(this->t.run(header + c.source)) << c.source << ": " << this->t.error;
    const term_node* wrap = this->t.find(mps_common::clear_live_temps);
    ASSERT_NE(wrap, nullptr) << c.source;
    const unsigned long at = header.size() + c.source.find(c.statement);
    EXPECT_EQ(mps_position(wrap), at) << c.source;
    // The value is kept first in the wrapped sequence.
    const term_node* sequence = stmttest::find_application(
        wrap, mps_common_constant(this->t.world.context->common_context, mps_common::sequence));
    ASSERT_TRUE(sequence != nullptr && sequence->count > 1) << c.source;
    EXPECT_EQ(mps_position(mps_operand(sequence, 1)), at) << c.source;
  }
}

// A script's top level has loop variables of its own: a loop hides them
// for its body only.
TYPED_TEST(LoopsTest, AScriptsOwnLoopVariablesComeBackAfterALoop) {
  EXPECT_EQ(this->t.body("for i = 1:2, break; end\ncontinue\n", "s.m"),
            "(; (M-for i (_colonobj (int-to-mxarray 1) (int-to-mxarray 2)) (lambda (continue%#1 break%) "
            "(break%))) (continue%#2))");
}

// A loop that raises takes its variables with it: a later translation finds
// no loop around its `break`.
TYPED_TEST(LoopsTest, ALoopThatRaisesLeavesNoLoopVariablesBehind) {
  const std::string later = "function g\nbreak\n";
  for (const char* failing : {"x = 1;\nfor s = 1:3, end\n", "x = 1;\nwhile 1, for s = 1:3, end, end\n"}) {
    EXPECT_FALSE(this->t.run(failing, "s.m")) << failing;
    EXPECT_FALSE(this->t.run(later)) << failing;
    EXPECT_EQ(this->t.error.rfind("break_outside_of_loop", 0), 0u) << failing << ": " << this->t.error;
  }
}

// The spmd analysis finds the innermost loop's variables: a `break` of an
// enclosing loop inside the block is refused.
TYPED_TEST(LoopsTest, AnSpmdBlockInALoopMayNotBreakIt) {
  for (const char* source : {"for i = 1:2, spmd, break; end, end", "while c, spmd, continue; end, end"}) {
    EXPECT_FALSE(this->t.run(header + source + "\n")) << source;
    EXPECT_EQ(this->t.error.rfind("mir_error_spmd_break_continue", 0), 0u) << source << ": " << this->t.error;
  }
}

TYPED_TEST(LoopsTest, AScriptsLoopVariableMayNotBearTheScriptsName) {
  EXPECT_FALSE(this->t.run("x = 1;\nfor s = 1:3, end\n", "s.m"));
  EXPECT_EQ(this->t.error, "mir_variable_with_script_name 2:5");
  // A function of that name may.
  EXPECT_TRUE(this->t.run("function s\nfor s = 1:3, end\n", "s.m")) << this->t.error;
}

}  // namespace
