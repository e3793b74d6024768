// if and switch statements and their conditions: the IR shapes, where the
// branch abstractions stand, and the wrap of conditions that made statement
// temporaries.
#include <gtest/gtest.h>

#include "tests/m2ir/handlers/statement_fixture.h"

namespace {

using stmttest::ir_case;
using stmttest::translator;

template <class T>
class ConditionsTest : public ::testing::Test {
 protected:
  translator<T> t;
};
TYPED_TEST_SUITE(ConditionsTest, stmttest::Widths);

const std::string header = "function f(c, d)\n";

TYPED_TEST(ConditionsTest, IfAndSwitchShapes) {
  const ir_case cases[] = {
      {"if c, a = 1; end",
       "(; (if-elseif-else (convert-mxarray-to-bool (input-variable-value (@ c) 'c')) "
       "(lambda () (= a (int-to-mxarray 1)))))"},
      {"if c, a = 1; else, a = 2; end",
       "(; (if-elseif-else (convert-mxarray-to-bool (input-variable-value (@ c) 'c')) "
       "(lambda () (= a (int-to-mxarray 1))) (lambda () (= a (int-to-mxarray 2)))))"},
      // Every elseif condition after the first is an abstraction of its own.
      {"if c, a = 1; elseif d, a = 2; elseif c, a = 3; end",
       "(; (if-elseif-else (convert-mxarray-to-bool (input-variable-value (@ c) 'c')) "
       "(lambda () (= a (int-to-mxarray 1))) (lambda () (convert-mxarray-to-bool (input-variable-value (@ d) 'd'))) "
       "(lambda () (= a (int-to-mxarray 2))) (lambda () (convert-mxarray-to-bool (input-variable-value (@ c) 'c'))) "
       "(lambda () (= a (int-to-mxarray 3)))))"},
      // Parentheses vanish; the test applies to the term inside them.
      {"if (c), a = 1; end",
       "(; (if-elseif-else (convert-mxarray-to-bool (input-variable-value (@ c) 'c')) "
       "(lambda () (= a (int-to-mxarray 1)))))"},
      // && is its own operator: its term is tested as a whole.
      {"if c && d, a = 1; end",
       "(; (if-elseif-else (convert-mxarray-to-bool (bool-to-mxarray (&& (convert-scalar-mxarray-to-bool "
       "(input-variable-value (@ c) 'c')) (lambda () (convert-scalar-mxarray-to-bool "
       "(input-variable-value (@ d) 'd')))))) (lambda () (= a (int-to-mxarray 1)))))"},
      // | and & of a condition take their right operand lazily, and only the
      // whole condition is tested.
      {"if c | d, a = 1; end",
       "(; (if-elseif-else (convert-mxarray-to-bool (| (input-variable-value (@ c) 'c') "
       "(lambda () (input-variable-value (@ d) 'd')))) (lambda () (= a (int-to-mxarray 1)))))"},
      {"if (c | d) & c, a = 1; end",
       "(; (if-elseif-else (convert-mxarray-to-bool (& (| (input-variable-value (@ c) 'c') "
       "(lambda () (input-variable-value (@ d) 'd'))) (lambda () (input-variable-value (@ c) 'c')))) "
       "(lambda () (= a (int-to-mxarray 1)))))"},
      {"while c | d, end",
       "(; (while (lambda () (convert-mxarray-to-bool (| (input-variable-value (@ c) 'c') "
       "(lambda () (input-variable-value (@ d) 'd'))))) (lambda (continue% break%) (nop))))"},
      {"switch c, end", "(; (switch (input-variable-value (@ c) 'c')))"},
      // The first case value is a plain operand, every later one an abstraction.
      {"switch c\ncase 1\na = 1;\nend",
       "(; (switch (input-variable-value (@ c) 'c') (int-to-mxarray 1) (lambda () (= a (int-to-mxarray 1)))))"},
      {"switch c\ncase 1\na = 1;\ncase {2, 3}\na = 2;\notherwise\na = 3;\nend",
       "(; (switch (input-variable-value (@ c) 'c') (int-to-mxarray 1) (lambda () (= a (int-to-mxarray 1))) "
       "(lambda () (cellhorzcat (int-to-mxarray 2) (int-to-mxarray 3))) (lambda () (= a (int-to-mxarray 2))) "
       "(lambda () (= a (int-to-mxarray 3)))))"},
      {"switch c, case 1, a = 1; otherwise, a = 2; end",
       "(; (switch (input-variable-value (@ c) 'c') (int-to-mxarray 1) (lambda () (= a (int-to-mxarray 1))) "
       "(lambda () (= a (int-to-mxarray 2)))))"},
  };
  for (const ir_case& c : cases) {
    EXPECT_EQ(this->t.body(header + c.source + "\n"), c.expected) << c.source;
  }
}

TYPED_TEST(ConditionsTest, BranchAbstractionsStandWhereTheNextClauseStarts) {
  struct position_case {
    const char* statement;
    bool is_switch;
    std::vector<unsigned long> expected;  // relative to the statement's first character
  };
  // Offsets inside each statement text:
  //   if c, a = 1; else, a = 2; end       else at 13, end of the statement at 29
  //   if c, a = 1; elseif d, a = 2; end   the elseif at 13; its condition at the if (0)
  //   if c, a = 1; end                    the body ends with the statement (16)
  //   switch c, case 1, a = 1; case 2, a = 2; otherwise, a = 3; end
  //     the switch at 0, the second case at 25, otherwise at 40, the end of it at 61
  const position_case cases[] = {
      {"if c, a = 1; else, a = 2; end", false, {3, 13, 29}},
      {"if c, a = 1; elseif d, a = 2; end", false, {3, 13, 0, 33}},
      {"if c, a = 1; end", false, {3, 16}},
      {"switch c, case 1, a = 1; case 2, a = 2; otherwise, a = 3; end", true, {0, 15, 25, 30, 40, 61}},
  };
  for (const position_case& c : cases) {
    ASSERT_TRUE(this->t.run(header + c.statement + "\n")) << this->t.error;
    const term_node* app =
        c.is_switch ? this->t.find(mps_builtin::switch_statement) : this->t.find(mps_common::if_chain);
    ASSERT_NE(app, nullptr) << c.statement;
    std::vector<unsigned long> expected;
    for (unsigned long p : c.expected) expected.push_back(p + header.size());
    EXPECT_EQ(stmttest::operand_positions(app), expected) << c.statement;
  }
}

// A number handler that marks its statement as having made temporaries,
// as an index chain that keeps values in temporaries does.
template <class T>
M_to_IR_handler<T> real_number_handler = nullptr;
template <class T>
term_node* number_making_temporaries(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node) {
  context->temporaries_used = true;
  return real_number_handler<T>(context, node);
}

TYPED_TEST(ConditionsTest, ConditionsAndRangesThatMadeTemporariesAreWrappedButNotTheSwitchValue) {
  using T = TypeParam;
  _M_to_IR_T<T>* context = this->t.world.context;
  real_number_handler<T> = context->token_handlers[M_NUMBER];
  context->token_handlers[M_NUMBER] = &number_making_temporaries<T>;
  const ir_case cases[] = {
      {"if 1, end",
       "(; (if-elseif-else (clear-live-temps (convert-mxarray-to-bool (int-to-mxarray 1))) (lambda () (nop))))"},
      {"while 1, end",
       "(; (while (lambda () (clear-live-temps (convert-mxarray-to-bool (int-to-mxarray 1)))) "
       "(lambda (continue% break%) (nop))))"},
      {"for i = 1, end", "(; (M-for i (clear-live-temps (int-to-mxarray 1)) (lambda (continue% break%) (nop))))"},
      {"switch 1, end", "(; (switch (int-to-mxarray 1)))"},
  };
  for (const ir_case& c : cases) {
    EXPECT_EQ(this->t.body(header + c.source + "\n"), c.expected) << c.source;
    EXPECT_FALSE(context->temporaries_used) << c.source;
  }
  // The wrap stands at the statement's first token.
  ASSERT_TRUE(this->t.run(header + "if 1, end\n"));
  const term_node* wrap = this->t.find(mps_common::clear_live_temps);
  ASSERT_NE(wrap, nullptr);
  EXPECT_EQ(mps_position(wrap), header.size());
}

// A condition is as deep as its text is long: a chain of 100,000 operators
// translates without recursion along it.
TYPED_TEST(ConditionsTest, ALongChainOfConditionOperatorsTranslates) {
  std::string condition = "c";
  for (int i = 1; i < 100000; ++i) condition += i % 2 != 0 ? " | d" : " & c";
  ASSERT_TRUE(this->t.run(header + "if " + condition + ", a = 1; end\n")) << this->t.error;
  // The last operator is the outermost, its left operand the chain before it.
  const term_node* test = this->t.find(mps_builtin::condition);
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(mps_head_constant(test->operands[1]),
            mps_builtin_constant(this->t.world.builtins(), mps_builtin::condition_or));
}

}  // namespace
