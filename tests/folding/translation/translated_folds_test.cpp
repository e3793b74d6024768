// Folding the IR that the translation makes of M source: literals,
// arithmetic, matrices, calls the host evaluates, conditionals and integer
// loops, from the text a user writes to the folded statements.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <fl/except.h>
#include <ir/ir_term.h>

#include "folding/folder/m_folder.h"
#include "m2ir/driver.h"
#include "tests/m2ir/translation_world.h"

namespace {

// The functions of the host's path in these tests: the builtins it evaluates.
const std::set<std::string> kFunctions = {"sin", "pi", "true", "false", "int8", "zeros", "abs"};

// Answers by name alone and ignores both context pointers. A builtin that a new test script calls
// has to be added to kFunctions to be reported as a function. The lookup builds a std::string, so
// name must not be null.
bool is_function(void*, void*, const char* name) { return kFunctions.count(name) != 0; }
// No name is reported as an already existing variable, whatever the script.
bool is_variable(void*, const char*) { return false; }

// The body of the outermost return scope (the application of `with_exit`
// to an abstraction): the statements of a script.
const term_node* body_of(const term_node* t, const _constant* with_exit) {
  // An explicit stack replaces recursion, so deeply nested terms cannot exhaust the call stack.
  std::vector<const term_node*> stack{t};
  while (!stack.empty()) {
    const term_node* at = stack.back();
    stack.pop_back();
    if (mps_is_abstraction(at)) {
      stack.push_back(at->body);
      continue;
    }
    if (!mps_is_application(at)) continue;
    // All three conditions are needed before operands[1]->body may be read. An application that
    // misses one of them is searched like any other.
    if (mps_head_constant(at) == with_exit && at->count == 2 && mps_is_abstraction(at->operands[1])) {
      return at->operands[1]->body;
    }
    // Operands are pushed last to first so that the first is popped first. The walk thus meets an
    // outer scope before those inside it. With a count of 0 nothing is pushed.
    for (std::uint32_t i = at->count; i-- > 0;) stack.push_back(at->operands[i]);
  }
  // Without such a scope the whole term is returned, so the printed text still shows what the
  // folder left.
  return t;
}

// Each test gets its own world, folder and class switches, so nothing folded in one test reaches
// another.
class TranslatedFolds : public ::testing::Test {
 protected:
  void SetUp() override {
    mps_xf_initialize_M_folder(&folder, world.builtins(), nullptr, 0, 0);
    for (const char* name : {"fold_mxarrays", "optimize_conditionals", "optimize_integer_for_loops",
                             "on_for_orvant_off_for_tvo"}) {
      // The index is used directly as a subscript, so each name listed must be one the folder
      // knows. Classes not listed stay 0.
      classes[static_cast<unsigned>(mps_folder_get_class_index(name))] = 1;
    }
  }
  // Runs before the members are destroyed, so the folder is cleared while the world whose builtins
  // it was given still exists.
  void TearDown() override { mps_xf_clear_M_folder(&folder); }

  // The folded statements of the script `text`.
  std::string folded(const std::string& text) {
    // Everything the translation fills in starts out zero or null, because the release at the end
    // receives these variables even when the translation throws before setting them.
    bool script = false;
    unsigned long position_count = 0, pragma_count = 0, called_count = 0;
    unsigned long* positions = nullptr;
    M_token_T<char>* pragmas = nullptr;
    _constant** called = nullptr;
    term_node* term = nullptr;
    std::string printed;
    try {
      term = convert_M_to_IR<char>(&script, nullptr, &position_count, &positions, &pragma_count, &pragmas,
                                   &called_count, &called, nullptr, world.context, world.name("script"), "script.m",
                                   reinterpret_cast<const mir_source_unit<char>*>(text.c_str()), text.size(),
                                   kGoalStatements, 0, nullptr, nullptr, &is_function, nullptr, nullptr, nullptr,
                                   &is_variable, nullptr, 0, nullptr, false);
      // The folded term replaces the translated one, and it is this one that is printed and
      // released.
      term = mps_xf_fold_mf_term(&folder, term, text.c_str(), nullptr, classes.data());
      // body_of returns a pointer into the term, so the text has to be made before the term is
      // released.
      printed = world.print(body_of(term, mps_common_constant(world.common(), mps_common::with_exit)));
    } catch (const fl::except::IMsgIDException& e) {
      // An error that carries an identifier becomes part of the returned text, so a test sees it
      // as a string mismatch instead of being aborted.
      printed = std::string("error ") + e.GetID();
    }
    mir_release_translation(world.context, term, positions, pragmas, called_count, called);
    return printed;
  }

  m2irtest::translation_world<char> world;
  M_folder_struct folder{};
  std::vector<unsigned> classes = std::vector<unsigned>(mps_folder_get_num_classes(), 0);
};

// Matrix elements print column by column, so [1 2; 3 4] reads 1 3 2 4. The int8 row saturates 300
// to 127. In the row with zeros the call folds but the comparison stays a call to eq. Rows of
// unequal length fold to an error term inside the statement, not to an exception during folding.
TEST_F(TranslatedFolds, ExpressionsFoldToTheirConstants) {
  struct Case {
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      {"x = 1 + 2;", "(= x [mxArray 3.0])"},
      {"x = 2 ^ -1 * 4;", "(= x [mxArray 2.0])"},
      {"m = [1 2; 3 4];", "(= m [mxArray matrix(2, 2, double) 1.0 3.0 2.0 4.0])"},
      {"m = [[1; 2] [3; 4]];", "(= m [mxArray matrix(2, 2, double) 1.0 2.0 3.0 4.0])"},
      {"v = [1 2 3]';", "(= v [mxArray matrix(3, 1, double) 1.0 2.0 3.0])"},
      {"r = 1:4;", "(= r [mxArray matrix(1, 4, double) 1.0 2.0 3.0 4.0])"},
      {"e = [];", "(= e [mxArray matrix(0, 0, double) ])"},
      {"c = (1 + 2i) * 2;", "(= c [mxArray 2+4i])"},
      {"c = abs(3 + 4i);", "(= c [mxArray 5.0])"},
      {"y = sin(1) + pi;", "(= y [mxArray 3.98306363839769])"},
      {"n = int8(300);", "(= n [mxArray matrix(1, 1, int8) 127])"},
      {"z = zeros(1, 2) == 0;", "(= z ([M-function eq] [mxArray matrix(1, 2, double) 0.0 0.0] [mxArray 0.0]))"},
      {"w = [1 2; 3 4 5];", "(= w (error 'ORVANT:catenationDimensionMismatch' 3211364))"},
  };
  for (const Case& c : cases) EXPECT_EQ(folded(c.source), c.expected) << c.source;
}

// The chosen branch stands alone, with no conditional around it. In the elseif row false drops the
// first branch and 2 > 1 selects a = 3, so the else is gone as well. A loop that never runs leaves
// only a nop.
TEST_F(TranslatedFolds, ConstantConditionsKeepTheirBranch) {
  struct Case {
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      {"if true, y = 1; end", "(= y [mxArray 1.0])"},
      {"if 0, a = 1; else, a = 2; end", "(= a [mxArray 2.0])"},
      {"if false, a = 1; elseif 2 > 1, a = 3; else, a = 4; end", "(= a [mxArray 3.0])"},
      {"while false, a = 1; end", "(nop)"},
      {"b = false || 1 > 0;", "(= b [mxArray true])"},
  };
  for (const Case& c : cases) EXPECT_EQ(folded(c.source), c.expected) << c.source;
}

// The integer counter starts at 1, the argument at the very end of the text. The end test comes
// before the increment, so for 1:3 the loop breaks with the counter at 3 and the assignment after
// it leaves k at 3, not 4.
TEST_F(TranslatedFolds, ConstantForLoopsCountWithAnInt) {
  EXPECT_EQ(folded("for k = 1:3, z = k; end"),
            "((lambda (k%cnt) (; (\"for\" (nop) nop nop (lambda (continue% break%) (; (= z (variable-value "
            "(int-to-mxarray (@ k%cnt)) 'k')) (if-elseif-else (loop-end-test (@ k%cnt) 3) break%) (increment "
            "k%cnt)))) (= k (int-to-mxarray (@ k%cnt))))) 1)");
  // An empty range drops the body, so z is never assigned, but k still receives the empty 0-by-0
  // matrix.
  EXPECT_EQ(folded("for k = 3:1, z = k; end"), "(= k [mxArray matrix(0, 0, double) ])");
}

}  // namespace
