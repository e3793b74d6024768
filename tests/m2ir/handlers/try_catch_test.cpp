// try and catch: the two bodies as abstractions, the identifier that
// receives the error, the catch body of a try without catch, and the warning
// of the old form whose body starts with a lone identifier.
#include <gtest/gtest.h>

#include "tests/m2ir/handlers/statement_fixture.h"

namespace {

using stmttest::ir_case;
using stmttest::translator;

template <class T>
class TryCatchTest : public ::testing::Test {
 protected:
  translator<T> t;
};
TYPED_TEST_SUITE(TryCatchTest, stmttest::Widths);

TYPED_TEST(TryCatchTest, TryShapes) {
  const ir_case cases[] = {
      {"try, a = 1; catch, a = 2; end",
       "(; (M-try-catch (lambda () (= a (int-to-mxarray 1))) (lambda () (= a (int-to-mxarray 2)))))"},
      {"try, a = 1; end", "(; (M-try-catch (lambda () (= a (int-to-mxarray 1))) (lambda () (nop))))"},
      // The identifier is a variable of the scope in both bodies.
      {"try\n  a = 1;\ncatch err\n  a = err;\nend",
       "(; (M-try-catch (lambda () (= a (int-to-mxarray 1))) (lambda () (= a (variable-value (@ err) 'err'))) err))"},
  };
  for (const ir_case& c : cases) {
    EXPECT_EQ(this->t.body(std::string("function f\n") + c.source + "\n"), c.expected) << c.source;
    EXPECT_TRUE(this->t.warnings().empty()) << c.source;
  }
}

TYPED_TEST(TryCatchTest, TheBodiesEndAtTheCatchKeywordAndAtTheStatementsEnd) {
  //                         0         1         2
  //                         012345678901234567890123456
  const std::string source = "try, a = 1; catch, a = 2; end";
  ASSERT_TRUE(this->t.run("function f\n" + source + "\n"));
  const std::size_t at = std::string("function f\n").size();
  EXPECT_EQ(stmttest::operand_positions(this->t.find(mps_builtin::try_catch)),
            (std::vector<unsigned long>{at + 17, at + source.size()}));
  // Without catch the no-op of the catch body stands where the try body ends.
  ASSERT_TRUE(this->t.run("function f\ntry, a = 1; end\n"));
  const term_node* nop = this->t.find(mps_common::nop);
  ASSERT_NE(nop, nullptr);
  EXPECT_EQ(mps_position(nop), at + 11);
}

TYPED_TEST(TryCatchTest, ABodyStartingWithALoneIdentifierGetsTheOldFormWarning) {
  struct warning_case {
    const char* source;
    std::vector<std::string> warnings;
  };
  const warning_case cases[] = {
      {"function f\ntry x, y = 1; end\n", {"mir_warning_changing_try_catch 2:5"}},
      {"function f\ntry\n  s;\ncatch\nend\n", {"mir_warning_changing_try_catch 3:3"}},
      {"function f\ntry, a = 1; catch, a = 2; end\n", {}},
  };
  for (const warning_case& c : cases) {
    ASSERT_TRUE(this->t.run(c.source)) << this->t.error;
    EXPECT_EQ(this->t.warnings(), c.warnings) << c.source;
  }
  // The body still translates, the identifier as a statement of its own.
  EXPECT_EQ(this->t.body("function f\ntry x, y = 1; end\n"),
            "(; (M-try-catch (lambda () (; (=print-ans ans (call-M-value-simple (variable-value (@0 x) 'x') "
            "[M-ans-function x])) (= y (int-to-mxarray 1)))) (lambda () (nop))))");
}

}  // namespace
