// Anonymous functions: the two generated functions and the call of the
// creating one with the captured values, their numbers and names, the
// capture of the enclosing scope's variables, the texts the names end with,
// and the run-time evaluation where capture is not possible.
#include <gtest/gtest.h>

#include <algorithm>

#include "m2ir/dispatcher.h"
#include "tests/m2ir/handlers/statement_fixture.h"

namespace {

using stmttest::ir_case;
using stmttest::translator;

template <class T>
class AnonymousFunctionsTest : public ::testing::Test {
 protected:
  translator<T> t;

  // The names of the creating functions the term calls, in order.
  std::vector<std::string> created(const std::string& source, const char* file = "f.m", ParserGoal goal = kGoalFile) {
    std::vector<std::string> out;
    if (!t.run(source, file, goal)) return {"error " + t.error};
    for (const std::string& name : t.called_names()) {
      if (name.rfind("create_sfh", 0) == 0) out.push_back(name);
    }
    return out;
  }
};
TYPED_TEST_SUITE(AnonymousFunctionsTest, stmttest::Widths);

TYPED_TEST(AnonymousFunctionsTest, TheFunctionItsCreatorAndTheCall) {
  EXPECT_EQ(
      this->t.ir("function f(a)\ng = @(x) x + a;\n"),
      "((lambda (f#1) f#1) (letrec (lambda (f#2) (multiple-values (lambda (a#1) ((lambda (a#2) (; (; "
      "(copy-mxarray-argument a#2)) (; (call-with-exit (lambda (return%) ((lambda (g) ((lambda "
      "(create_sfh%0@(x)x+a) (tvo-function-body (; (= g ([M-function create_sfh%0@(x)x+a] (input-variable-value "
      "(@ a#2) 'a')))))) (lambda (a#3) ((lambda (h%0) (; ((lambda (sf%0@(x)x+a) (; (= h%0 (function-to-mxarray "
      "[M-procedure sf%0@(x)x+a])) ([M-ans-function _cut_anonymous_function_cycle] (@ h%0)))) (lambda (x) ((lambda "
      "(varargout) (tvo-function-body (; (indexassign '{?}' (lbrace varargout (brace-i 1 brace-i-option _colonobj 2 "
      "3 (int-to-mxarray 1) ([M-function nargout]))) (comma-list ([M-function plus] (input-variable-value (@ x) "
      "'x') a#3))) (multiple-values (@ varargout))))) (new UNASSIGNED_mxArray)))) (multiple-values (@ h%0)))) (new "
      "UNASSIGNED_mxArray))))) (new UNASSIGNED_mxArray)))) (;) (multiple-values)))) (new a#1)))))))");
}

TYPED_TEST(AnonymousFunctionsTest, TheFramesFunctionConstantsAreSharedWithCallsAndKeptForTheNextTranslation) {
  // nargout sizes every anonymous function's outputs, and is called here
  // too; the cycle cut is made for each handle. The constants of both stay
  // from the first translation for the second, which prints the same.
  const std::string source = "function f\ng = @() 1;\nn = nargout + 1;\nh = @(x) x;\n";
  const std::string first = this->t.ir(source);
  const std::vector<std::string> called = this->t.called_names();
  EXPECT_EQ(std::count(called.begin(), called.end(), "nargout"), 1);
  EXPECT_EQ(this->t.ir(source), first);
  EXPECT_EQ(this->t.body(source),
            "(; (= g ([M-function create_sfh%0@()1])) (= n ([M-function plus] (call-M-value-simple (variable-value "
            "(@ nargout) 'nargout') [M-function nargout]) (int-to-mxarray 1))) (= h ([M-function create_sfh%1@(x)x])))");
}

TYPED_TEST(AnonymousFunctionsTest, CaptureTakesEachOuterVariableOnceInFirstReadOrder) {
  const ir_case cases[] = {
      {"function f(a, b)\ng = @(x) b * x + a * b;\n",
       "(; (= g ([M-function create_sfh%0@(x)b*x+a*b] (input-variable-value (@ b) 'b') "
       "(input-variable-value (@ a) 'a'))))"},
      // Inputs are never captured; nothing outer read, nothing passed.
      {"function f\ng = @() 42;\n", "(; (= g ([M-function create_sfh%0@()42])))"},
      {"function f\ng = @(x, y) x + y;\n", "(; (= g ([M-function create_sfh%0@(x,y)x+y])))"},
      // Past the first few, inputs are still the function's own.
      {"function f(a)\ng = @(p, q, r, s, t) t + a + p;\n",
       "(; (= g ([M-function create_sfh%0@(p,q,r,s,t)t+a+p] (input-variable-value (@ a) 'a'))))"},
      // A nested one passes the outer read on through its own creator.
      {"function f(a)\nm = @(x) @(y) x + y + a;\n",
       "(; (= m ([M-function create_sfh%0@(x)@(y)x+y+a] (input-variable-value (@ a) 'a'))))"},
      // Past the first few, captured variables still come in first-read order.
      {"function f(a, b, c, d, e, g, h, i, j)\nk = @() j + i + h + g + e + d + c + b + a + j;\n",
       "(; (= k ([M-function create_sfh%0@()j+i+h+g+e+d+c+b+a+j] "
       "(input-variable-value (@ j) 'j') (input-variable-value (@ i) 'i') "
       "(input-variable-value (@ h) 'h') (input-variable-value (@ g) 'g') "
       "(input-variable-value (@ e) 'e') (input-variable-value (@ d) 'd') "
       "(input-variable-value (@ c) 'c') (input-variable-value (@ b) 'b') "
       "(input-variable-value (@ a) 'a'))))"},
  };
  for (const ir_case& c : cases) EXPECT_EQ(this->t.body(c.source), c.expected) << c.source;
}

TYPED_TEST(AnonymousFunctionsTest, NamesAreNumberedInTheFileAndEndInTheFunctionsText) {
  std::string source = "function f\n";
  for (int i = 0; i < 12; ++i) source += "a" + std::to_string(i) + " = @() 0;\n";
  source += "b = @() 1;\n";
  const std::vector<std::string> names = this->created(source);
  ASSERT_EQ(names.size(), 13u);
  auto has = [](const std::vector<std::string>& list, const char* name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  EXPECT_TRUE(has(names, "create_sfh%0@()0"));
  EXPECT_TRUE(has(names, "create_sfh%11@()0"));
  EXPECT_TRUE(has(names, "create_sfh%12@()1"));
  EXPECT_TRUE(has(this->t.called_names(), "sf%12@()1"));

  const ir_case texts[] = {
      {"function f\ng = @(x) x(1) + y{2}.f;\n", "create_sfh%0@(x)x(1)+y{2}.f"},
      {"function f\ng = @() [1 2; 3 4];\n", "create_sfh%0@()[1,2;3,4]"},
      {"function f\ng = @(~, y) y;\n", "create_sfh%0@(~,y)y"},
      {"function f\ng = @(x) {x, 'it''s'};\n", "create_sfh%0@(x){x,'it''s'}"},
      // Tokens of more than one character, each followed by the next at once.
      {"function f\ng = @(x) x(end, :) ~= 1 && ~x' .^ 2;\n", "create_sfh%0@(x)x(end,:)~=1&&~x'.^2"},
  };
  for (const ir_case& c : texts) {
    EXPECT_EQ(this->created(c.source), std::vector<std::string>{c.expected}) << c.source;
  }
  // A text nested deeper than the walk keeps in place: a chain of sums,
  // longer than the text's own storage, and long enough to outgrow it twice.
  for (const int terms : {60, 300}) {
    std::string sum = "1";
    for (int i = 2; i <= terms; ++i) sum += "+" + std::to_string(i);
    const std::vector<std::string> names = this->created("function f\ng = @() " + sum + ";\n");
    EXPECT_EQ(names, std::vector<std::string>{"create_sfh%0@()" + sum});
    EXPECT_TRUE(has(this->t.called_names(), ("sf%0@()" + sum).c_str())) << terms;
  }
}

TYPED_TEST(AnonymousFunctionsTest, EachHandleVariableIsNamedByItsFunctionsNumberInEveryTranslation) {
  // Past the first room of the handle names the context keeps, which grows
  // then, and again in a second translation, which finds the kept ones.
  std::string source = "function f\n";
  for (int i = 0; i < 70; ++i) source += "a" + std::to_string(i) + " = @() " + std::to_string(i) + ";\n";
  for (int round = 0; round < 2; ++round) {
    const std::string ir = this->t.ir(source);
    for (const int n : {0, 1, 63, 64, 69}) {
      const std::string number = std::to_string(n);
      const std::string made =
          "(= h%" + number + " (function-to-mxarray [M-procedure sf%" + number + "@()" + number + "]";
      EXPECT_NE(ir.find(made), std::string::npos) << n << " in round " << round;
    }
  }
}

TYPED_TEST(AnonymousFunctionsTest, AtThePromptTheCapturedNamesJoinTheNameAndNestedOnesAreHashed) {
  this->t.names.variables = {"p", "q"};
  EXPECT_EQ(this->created("@(x) x + p + q", nullptr, kGoalStatements),
            std::vector<std::string>{"create_sfh%0(p,q)@(x)x+p+q"});
  EXPECT_EQ(this->created("@() 1", nullptr, kGoalStatements), std::vector<std::string>{"create_sfh%0()@()1"});
  // The outermost takes the count; the one nested in it a hash of its text.
  const std::vector<std::string> nested = this->created("@() @() 1", nullptr, kGoalStatements);
  ASSERT_EQ(nested.size(), 2u);
  EXPECT_NE(std::find(nested.begin(), nested.end(), "create_sfh%0()@()@()1"), nested.end());
  const std::vector<std::string> other = this->created("@() @() 2", nullptr, kGoalStatements);
  ASSERT_EQ(other.size(), 2u);
  EXPECT_NE(nested, other);
  // A name that may be a function is one at the prompt.
  this->t.names.variables = {};
  EXPECT_EQ(this->t.body("@() p", nullptr, kGoalStatements), "(=print-ans ans ([M-ans-function create_sfh%0()@()p]))");
}

TYPED_TEST(AnonymousFunctionsTest, WhereCaptureIsImpossibleTheTextIsEvaluated) {
  const ir_case cases[] = {
      // A script's variables cannot be captured; the count is given back.
      {"a = 1;\ng = @(x) x + a;\nh = @() 1;\n",
       "(; (= a (int-to-mxarray 1)) (= g ([M-function eval] [mxArray '@(x)x+a'])) "
       "(= h ([M-function eval] [mxArray '@()1'])))"},
  };
  for (const ir_case& c : cases) EXPECT_EQ(this->t.body(c.source, "s.m"), c.expected) << c.source;
  // In a function, a name that may be a variable or a function cannot be
  // captured: the count is given back, and the call of the name and the
  // nargout that sizes the outputs are recorded all the same.
  ASSERT_TRUE(this->t.run("function f\ng = @(x) x + q(x);\nh = @() 1;\n"));
  EXPECT_EQ(this->t.world.print(this->t.find(mps_builtin::tvo_function_body)->operands[1]),
            "(; (= g ([M-function eval] [mxArray '@(x)x+q(x)'])) (= h ([M-function create_sfh%0@()1])))");
  ASSERT_TRUE(this->t.run("function f\ng = @(x) x + q(x);\n"));
  EXPECT_EQ(this->t.called_names(), (std::vector<std::string>{"eval", "nargout", "plus", "q"}));
  // Typed text that the anonymous function does not start.
  EXPECT_EQ(this->t.body("g = @() 1", nullptr, kGoalStatements),
            "(; (= g ([M-function eval] [mxArray '@()1'])) (print-named-matrix (variable-value (@ g) 'g') 'g'))");
}

TYPED_TEST(AnonymousFunctionsTest, AScriptsEvaluatedFunctionStillRecordsWhatItsBodyCalls) {
  // The body is translated though only the text is kept: its calls, those
  // of a function nested in it, and nargout, which sizes the outputs of the
  // function the text makes.
  ASSERT_TRUE(this->t.run("a = 1;\ng = @(x) x + a;\nh = @() @(y) y * 2;\n", "s.m"));
  EXPECT_EQ(this->t.called_names(),
            (std::vector<std::string>{"_cut_anonymous_function_cycle", "create_sfh%1@(y)y*2", "eval", "mtimes",
                                      "nargout", "plus", "sf%1@(y)y*2"}));
  EXPECT_EQ(this->t.world.print(this->t.find(mps_builtin::tvo_function_body)->operands[1]),
            "(; (= a (int-to-mxarray 1)) (= g ([M-function eval] [mxArray '@(x)x+a'])) "
            "(= h ([M-function eval] [mxArray '@()@(y)y*2'])))");
}

TYPED_TEST(AnonymousFunctionsTest, AnInputGivenTwiceIsRefused) {
  EXPECT_FALSE(this->t.run("function f\ng = @(x, x) x;\n"));
  EXPECT_EQ(this->t.error, "mir_error_repeated_input 2:10");
  EXPECT_EQ(this->t.error_arguments, std::vector<std::string>{"x"});
}

// A stand-in for the spmd statement: its block translated as an spmd body.
template <class T>
term_node* convert_as_spmd_body(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node) {
  ++context->spmd_depth;
  term_node* body = convert_node(context, &node->node.children[1]);
  --context->spmd_depth;
  return body;
}

TYPED_TEST(AnonymousFunctionsTest, InAnSpmdBodyTheEvaluatedFormIsRefused) {
  this->t.world.context->rule_handlers[Spmd] = &convert_as_spmd_body<TypeParam>;
  EXPECT_FALSE(this->t.run("a = 1;\nspmd\n  g = @(x) x + a;\nend\n", "s.m"));
  EXPECT_EQ(this->t.error, "mir_error_spmd_anonymous_function 3:7");
  ASSERT_FALSE(this->t.error_arguments.empty());
  EXPECT_EQ(this->t.error_arguments[0], "@(x)x+a");
}

TYPED_TEST(AnonymousFunctionsTest, ATrailingVararginMarksTheFunctionsInputs) {
  struct attribute_case {
    const char* source;
    unsigned input_attribute;
  };
  for (const attribute_case c : {attribute_case{"function f\ng = @(varargin) 1;\n", 1},
                                 attribute_case{"function f\ng = @(x) 1;\n", 0},
                                 attribute_case{"function f\ng = @(x, varargin) 1;\n", 1},
                                 // Only the last input counts, and only by its whole name.
                                 attribute_case{"function f\ng = @(varargin, x) 1;\n", 0},
                                 attribute_case{"function f\ng = @(vararg) 1;\n", 0},
                                 attribute_case{"function f\ng = @(varargins) 1;\n", 0}}) {
    ASSERT_TRUE(this->t.run(c.source)) << this->t.error;
    // The "sf" function variable is bound while the handle is made.
    const term_node* maker = this->t.find(mps_builtin::function_to_mxarray);
    ASSERT_NE(maker, nullptr);
    const term_node* binding = maker->parent->parent->parent;  // (= h ...) in (; ...) in (lambda (sf...) ...)
    ASSERT_TRUE(mps_is_abstraction(binding));
    const auto* a = static_cast<const _M_function_annotation*>(binding->variables[0]->source_annotation);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(mps_input_attribute(a), c.input_attribute) << c.source;
    EXPECT_EQ(mps_output_attribute(a), 1u);
  }
}

}  // namespace
