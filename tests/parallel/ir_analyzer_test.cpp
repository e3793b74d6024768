// The analyser base: the four sets and the `continue` flag of one walk, for
// bodies written as IR.
#include "parallel/ir_analyzer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/m2ir/translation_world.h"
#include "tests/parallel/ir_reader.h"

namespace {

using m2irtest::translation_world;
using paralleltest::ir_reader;

// An analyser whose loop's `continue` is a call of the variable continue%.
template <class T>
class continue_analyzer : public IRAnalyzer_T<T> {
 public:
  continue_analyzer(_M_to_IR_T<T>* context, variable_node* continue_variable)
      : IRAnalyzer_T<T>(context), continue_variable_(continue_variable) {}
  bool IsContinue(term_node* t) override {
    return mps_is_application(t) && mps_is_variable_term(t->operands[0]) &&
           t->operands[0]->variable == continue_variable_;
  }

 private:
  variable_node* continue_variable_;
};

std::string names(const VariableSet& s) {
  std::set<std::string> sorted;
  for (const variable_node* v : s) sorted.insert(v->name);
  std::string out;
  for (const std::string& n : sorted) out += (out.empty() ? "" : " ") + n;
  return out;
}

struct walk_case {
  const char* body;
  const char* top_level;
  const char* assigned;
  const char* referenced_first;
  const char* read_before_assignment;
  bool result;
};

const walk_case walk_cases[] = {
    // Straight-line code: the order of reads and assignments decides.
    {"(; (= x 1) (= y (@ x)))", "x y", "x y", "", "", false},
    {"(; (= y (@ x)) (= x 1))", "y", "x y", "x", "x", false},
    {"(= x ([M-function plus] (@ x) 1))", "", "x", "x", "x", false},
    // If chains: only one that ends in an else assigns at its own level.
    {"(if-elseif-else (@ c) (lambda () (= x 1)) (lambda () (= x 2)))", "x", "x", "c", "c", false},
    {"(if-elseif-else (@ c) (lambda () (= x 1)))", "", "x", "c", "c", false},
    {"(if-elseif-else (@ c) (lambda () (; (= x 1) (= y 1))) (@ d) (lambda () (= x 2))"
     " (lambda () (; (= x 3) (= y 3))))",
     "x", "x y", "c d", "c d", false},
    // A read inside a branch is referenced first, never read before assignment.
    {"(if-elseif-else (@ c) (lambda () (= y (@ q))) (lambda () (= y 1)))", "y", "y", "c q", "c", false},
    // Assigned in every branch but read first in one: not assigned at the level of the if.
    {"(if-elseif-else (@ c) (lambda () (= y ([M-function plus] (@ y) 1))) (lambda () (= y 1)))", "", "y", "c y",
     "c", false},
    // An indexed assignment changes a value that must already exist.
    {"(lparen x (@ i) 1)", "", "x", "i x", "i", false},
    {"(; (= x 1) (lparen x (@ i) 2))", "x", "x", "i", "i", false},
    // A for loop assigns its variable at its level; its body is a scope of its own.
    {"(M-for k (@ r) (lambda (continue% break%) (= z 1)))", "k", "k z", "r", "r", false},
    // A result list assigns its variables, and walks its other entries.
    {"(result-list a (lparen b (@ i)) c)", "a c", "a b c", "b i", "i", false},
    // A `continue` that may end the body: the statements after it are not top level.
    {"(; (= a 1) (if-elseif-else (@ c) (lambda () (continue%))) (= b 2))", "a", "a b", "c", "c", true},
    {"(; (= a 1) (continue%) (= b 2))", "a", "a", "", "", true},
    // A try with a catch variable keeps a `continue` in its try part; one without passes it on.
    {"(; (M-try-catch (lambda () (continue%)) (lambda () (= z 1)) e) (= b 2))", "b", "b e z", "", "", false},
    {"(; (M-try-catch (lambda () (continue%)) (lambda () (= z 1))) (= b 2))", "", "b", "", "", true},
    // Calls by name walk their operands last first; other calls first to last.
    {"([M-procedure f] (@ a) (= a 1))", "a", "a", "", "", false},
    {"([M-function f] (@ a) (= a 1))", "", "a", "a", "a", false},
    // A warp-input wrapper is looked through; `end` inside an index is not walked.
    {"(warp-input-a (= x 1))", "x", "x", "", "", false},
    {"(rparen (warp-input-a (@ x)) (end (@ q) 1 1))", "", "", "x", "x", false},
    {"(rdot (@ s) 'f')", "", "", "s", "s", false},
};

template <class T>
class IRAnalyzerTest : public ::testing::Test {
 protected:
  translation_world<T> w;
};
using CharTypes = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(IRAnalyzerTest, CharTypes);

TYPED_TEST(IRAnalyzerTest, SortsTheVariablesOfEveryBody) {
  for (const walk_case& c : walk_cases) {
    SCOPED_TRACE(c.body);
    ir_reader<TypeParam> reader(this->w.context);
    term_node* body = reader.read(c.body);
    continue_analyzer<TypeParam> analyzer(this->w.context, reader.variable("continue%"));
    VariableSet top = analyzer.NewSet(), assigned = analyzer.NewSet(), first = analyzer.NewSet(),
                before = analyzer.NewSet();
    EXPECT_EQ(analyzer.FindTopLevelAssignments(body, top, assigned, first, before), c.result);
    EXPECT_EQ(names(top), c.top_level);
    EXPECT_EQ(names(assigned), c.assigned);
    EXPECT_EQ(names(first), c.referenced_first);
    EXPECT_EQ(names(before), c.read_before_assignment);
    this->w.drop(body);
  }
}

TYPED_TEST(IRAnalyzerTest, TheBaseKnowsNoContinueAndKeepsWhatEarlierWalksFound) {
  ir_reader<TypeParam> reader(this->w.context);
  term_node* first_walk = reader.read("(; (= a 1) (continue%) (= b 2))");
  term_node* second_walk = reader.read("(= c (@ a))");
  IRAnalyzer_T<TypeParam> analyzer(this->w.context);
  VariableSet top = analyzer.NewSet(), assigned = analyzer.NewSet(), first = analyzer.NewSet(),
              before = analyzer.NewSet();
  EXPECT_FALSE(analyzer.FindTopLevelAssignments(first_walk, top, assigned, first, before));
  EXPECT_FALSE(analyzer.FindTopLevelAssignments(second_walk, top, assigned, first, before));
  EXPECT_EQ(names(top), "a b c");
  EXPECT_EQ(names(assigned), "a b c");
  EXPECT_EQ(names(first), "");
  this->w.drop(first_walk);
  this->w.drop(second_walk);
}

TYPED_TEST(IRAnalyzerTest, RecognisesTheFourSimpleAssignments) {
  ir_reader<TypeParam> reader(this->w.context);
  IRAnalyzer_T<TypeParam> analyzer(this->w.context);
  for (const char* text : {"(= x 1)", "(=ans ans 1)", "(=print-ans ans 1)", "(=ans-print-variable ans 1)"}) {
    term_node* t = reader.read(text);
    EXPECT_TRUE(analyzer.IsSimpleAssignmentTerm(t)) << text;
    this->w.drop(t);
  }
  for (const char* text : {"(lparen x 1 2)", "(warp-input-a (= x 1))", "x"}) {
    term_node* t = reader.read(text);
    EXPECT_FALSE(analyzer.IsSimpleAssignmentTerm(t)) << text;
    this->w.drop(t);
  }
}

}  // namespace
