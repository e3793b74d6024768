// The parfor lowering: the printed replacement of example loops and the
// generated functions it defines, generated names, the P-code script
// refusal, and allocation failure at every step.
#include "parallel/parfor_transformer.h"

#include <array/mx_errors.h>
#include <gtest/gtest.h>
#include <fl/scope_guard.h>
#include <utility/ut_memory.h>

#include <string>

#include "tests/parallel/parfor_world.h"

namespace {

using paralleltest::ir_reader;
using paralleltest::parfor_loop;
using paralleltest::parfor_world;
using paralleltest::raised_of;

// What one lowering made, printed.
struct lowered {
  std::string result;  // the replacement
  // Stays empty when no generated definition exists, as after a script loop that is turned into an
  // eval call.
  std::string f;       // the definition of F
  std::string f_body;  // its body, the last operand
  std::string scope;   // the scope's definitions (consume, supply, reduce, concat)
  std::string names;   // the generated function variables, the file's then the scope's
};

// The macros join their pieces as adjacent string literals, so arguments must be literals too, not
// std::string values. SET("y", "(@ i)", "1") becomes (indexassign '(?)' (lparen y (@ i)) 1), which
// stands for y(i) = 1, and XI is the slice x(i).
#define XI "(rparen (@ x) (@ i))"
#define SET(target, subscripts, value) "(indexassign '(?)' (lparen " target " " subscripts ") " value ")"
#define PLUS(a, b) "([M-function plus] " a " " b ")"
#define ONE "(int-to-mxarray 1)"

// Lowers the loop over i with `body` through mps_convert_parfor, with the
// options and anonymous-function definitions given as IR.
template <class T>
lowered lower(parfor_world<T>& w, const std::string& body, unsigned long start = 0, unsigned long end = 0,
              const std::vector<std::string>& option_texts = {}, const std::vector<std::string>& anonymous = {}) {
  // Declared before the scope guard and therefore destroyed after it: the loop and the lists are
  // released while the reader still keeps its own reference to each variable.
  ir_reader<T> reader(w.context);
  // Must come before the loop is read. The first use of an unknown name makes a new variable, so
  // return% would otherwise differ from the world's own, and a later bind would throw because the
  // name is taken.
  reader.bind("return%", w.return_variable());
  term_node* loop = reader.read(parfor_loop(body));
  ProtectedTermVector options(w.ir());
  for (const std::string& o : option_texts) options.push_back(reader.read(o));
  _variable_list body_variables{};
  _term_list body_terms{};
  mps_initialize_variable_list(w.ir(), &body_variables, 0);
  mps_initialize_term_list(w.ir(), &body_terms, 0);
  // Fills the two lists in step, so that an entry of one belongs to the entry at the same index of
  // the other: {"h"} gives the variable h and the term (anonymous h). The copy gives the list a
  // reference of its own beside the reader's.
  for (const std::string& a : anonymous) {
    mps_grow_fill_variable_list(w.ir(), &body_variables, mps_copy_variable(w.ir(), reader.variable(a)));
    mps_grow_fill_term_list(w.ir(), &body_terms, reader.read("(anonymous " + a + ")"));
  }
  // The lowering takes the address of a list pointer, not of the list, so each list needs a named
  // pointer variable to pass.
  _variable_list* variables = &body_variables;
  _term_list* definitions = &body_terms;
  // Runs on a normal return and also when the lowering throws, which the tests of refused loops
  // rely on. The definition terms are left to the lowering by zeroing the count, while the
  // variable references are still released here.
  fl::util::scope_guard release([&] {
    // As the statement translation does: the lowering consumed the definitions.
    body_terms.count = 0;
    mps_delete_term_list(w.ir(), &body_terms);
    mps_delete_variable_list(w.ir(), &body_variables);
    w.drop(loop);
  });
  term_node* result =
      mps_convert_parfor<T>(w.context, loop, options, start, end, &variables, &definitions, w.local_functions);
  lowered out;
  // The replacement belongs to this function, so it is printed to text first and dropped straight
  // after; nothing in the returned struct points into IR.
  out.result = w.print(result);
  w.drop(result);
  const _term_list& generated = w.generated_definitions;
  // Definitions pile up in the world over several lowerings, so F of this loop is looked for at
  // the end of the list. The check on the count keeps the index from wrapping below zero when
  // nothing was generated.
  if (generated.count > 0) {
    term_node* f = generated.terms[generated.count - 1];
    out.f = w.print(f);
    // Printed apart from F, the body needs no clone numbers where a name stands for a single
    // variable: it shows (variable-reference i), while the whole of F shows (variable-reference
    // i#2).
    out.f_body = w.print(f->operands[f->count - 1]);
  }
  // These lists also cover the whole world and not just this loop, so a second call with the same
  // world returns the names of both loops.
  out.scope = mps_unparse_term_list_text(w.context->type_io_context, &w.body_definitions);
  out.names = mps_unparse_variable_list_text(&w.generated_variables) + " " +
              mps_unparse_variable_list_text(&w.body_variables);
  return out;
}

// One example loop with its expected texts. A null text is not compared, which lets a case pin
// down just the part it is about; the body is required, since it is what gets lowered.
struct lowering_case {
  const char* body;
  const char* result;
  const char* f_body;
  const char* scope;
};

// The expected texts carry the serial %1 throughout, so each case must be lowered in a world that
// has not lowered a loop before.
const lowering_case lowering_cases[] = {
    // Sliced input and output with a broadcast factor.
    {SET("y", "(@ i)", "([M-function times] (@ a) " XI ")"),
     "(; (=ans ans ([M-ans-function parfor_sliced_fcnhdl_check] (string-to-mxarray 'x') (variable-reference x)))"
     " (\"parallel-function\" \"nil\" \"nil\" ans (@ n) [M-procedure makeF%1] (list-of a) [M-procedure consume%1]"
     " [M-procedure supply%1] \"nil\" (list-of) (list-of) \"nil\" (list-of) (list-of)))",
     "(indexassign '(?)' (lparen y (variable-reference i)) ([M-function times] (@ a) (rparen (@ x)"
     " (variable-reference i))))",
     "[(\"consume\" consume%1 i (list-of) (list-of) (list-of y) (list-of (list-of (@ i))))"
     " (\"supply\" supply%1 i (list-of) (list-of) (list-of x) (list-of (list-of (@ i))))]"},
    // One reduction with an identity is its own reduce function; two need one.
    {"(= s " PLUS("(@ s)", XI) ")",
     "(; (=ans ans ([M-ans-function parfor_sliced_fcnhdl_check] (string-to-mxarray 'x') (variable-reference x)))"
     " (\"parallel-function\" \"nil\" \"nil\" ans (@ n) [M-procedure F%1] (list-of) \"nil\" [M-procedure supply%1]"
     " [M-function plus] (list-of s [M-function plus] false) (list-of 0.0) \"nil\" (list-of) (list-of)))",
     "(= s ([M-function plus] (@ s) (rparen (@ x) (variable-reference i))))",
     "[(\"supply\" supply%1 i (list-of) (list-of) (list-of x) (list-of (list-of (@ i))))]"},
    {"(; (= s " PLUS("(@ s)", "(@ a)") ") (= t ([M-function times] (@ t) (@ a))))",
     "(; (=ans ans ([M-ans-function parfor_sliced_fcnhdl_check])) (\"parallel-function\" R%1 \"nil\" ans (@ n)"
     " [M-procedure makeF%1] (list-of a) \"nil\" \"nil\" [M-procedure reduce%1]"
     " (list-of s [M-function plus] false t [M-function times] false) (list-of 0.0 1.0) \"nil\" (list-of)"
     " (list-of)))",
     "(; (= s ([M-function plus] (@ s) (@ a))) (= t ([M-function times] (@ t) (@ a))))",
     "[(\"reduce\" reduce%1 (list-of s [M-function plus] false t [M-function times] false) (list-of 0.0 1.0))]"},
    // A concatenation is reversed for a worker loop that runs backwards...
    {"(= c (horzcat (list (@ c) (@ a))))",
     "(; (=ans ans ([M-ans-function parfor_sliced_fcnhdl_check])) (\"parallel-function\" \"nil\" \"nil\" ans (@ n)"
     " [M-procedure makeF%1] (list-of a) \"nil\" \"nil\" \"nil\" (list-of) (list-of) horzcat"
     " (list-of c horzcat false) (list-of \"empty\")))",
     "(= c (horzcat (list (@ a) (@ c))))", "[]"},
    // ...but not when it runs forward (a concatenation inside an inner loop).
    {"(M-for k (@ r) (lambda (c2 b2) (= c (horzcat (list (@ c) (@ k))))))", nullptr,
     "(M-for k (@ r) (lambda (c2 b2) (= c (horzcat (list (@ c) (@ k))))))", "[]"},
    // A nested chain of a noncommutative product is rotated.
    {"(= c ([M-function mtimes] ([M-function mtimes] (@ c) (@ a)) (@ b)))", nullptr,
     "(= c ([M-function mtimes] ([M-function mtimes] (@ a) (@ b)) (@ c)))", "[]"},
    // A reduction without identity is marked, with the scanner's temporary.
    {"(= q ([M-function max] (@ q) (@ a)))",
     "(; (=ans ans ([M-ans-function parfor_sliced_fcnhdl_check])) (\"parallel-function\" R%1 \"nil\" ans (@ n)"
     " [M-procedure makeF%1] (list-of a) \"nil\" \"nil\" [M-procedure reduce%1] (list-of q [M-function max] false)"
     " (list-of) \"nil\" (list-of) (list-of)))",
     "(\"reduction-without-identity\" %RT0% (= q ([M-function max] (@ q) (@ a))))",
     "[(\"reduce\" reduce%1 (list-of q [M-function max] false) (list-of))]"},
    // Inside F a slice is indexed by 1 for `end` and literals, the loop
    // variable's clone, `:`, or the whole extent 1:1:numel(k) of another variable.
    {"(= y (rparen (@ x) (end (@ x) 1 2) (@ i) (:) (@ k)))", nullptr,
     "(= y (rparen (@ x) (int-to-mxarray 1) (variable-reference i) (:) (colon (int-to-mxarray 1) (int-to-mxarray 1)"
     " ([M-function numel] (@ k)))))",
     "[(\"supply\" supply%1 i (list-of) (list-of) (list-of x) (list-of (list-of (end (@ x) 1 2) (@ i) (:)"
     " (@ k))))]"},
    // An input-output slice keeps a variable subscript in F; consume and supply take its whole dimension.
    {"(; (= y (rparen (@ x) (@ k) (@ i))) " SET("x", "(@ k) (@ i)", "(@ y)") ")", nullptr,
     "(; (= y (rparen (@ x) (@ k) (variable-reference i))) (indexassign '(?)' (lparen x (@ k) (variable-reference i))"
     " (@ y)))",
     "[(\"consume\" consume%1 i (list-of x) (list-of (list-of (:) (@ i))) (list-of) (list-of))"
     " (\"supply\" supply%1 i (list-of x) (list-of (list-of (:) (@ i))) (list-of) (list-of))]"},
    // One never read goes to consume and supply with its slice position.
    {"(if-elseif-else (@ c) (lambda () " SET("x", "(@ i)", "1") "))", nullptr,
     "(if-elseif-else (@ c) (lambda () (indexassign '(?)' (lparen x (variable-reference i)) 1)))",
     "[(\"consume\" consume%1 i (list-of (list-of x 1)) (list-of (list-of (@ i))) (list-of) (list-of))"
     " (\"supply\" supply%1 i (list-of (list-of x 1)) (list-of (list-of (@ i))) (list-of) (list-of))]"},
    // Broadcast loop variables are marked with the start of their range,
    // except inside the slice that uses them; their range is marked too.
    {"(M-for j (_colonobj " ONE " (@ m)) (lambda (c2 b2) (; " SET("x", "(@ i) (@ j)", "(@ j)")
     " (= z (@ j)))))",
     nullptr,
     "(M-for j (\"broadcast-colonobj\" (_colonobj (int-to-mxarray 1) (@ m))) (lambda (c2 b2)"
     " (; (indexassign '(?)' (lparen x (variable-reference i) (@ j)) (\"broadcast-lcv\" (@ j) (int-to-mxarray 1)))"
     " (= z (\"broadcast-lcv\" (@ j) (int-to-mxarray 1))))))",
     "[(\"consume\" consume%1 i (list-of (list-of x 1)) (list-of (list-of (@ i) (_colonobj"
     " (int-to-mxarray 1) (@ m)))) (list-of) (list-of)) (\"supply\" supply%1 i (list-of (list-of x 1))"
     " (list-of (list-of (@ i) (_colonobj (int-to-mxarray 1) (@ m)))) (list-of) (list-of))]"},
};

template <class T>
class ParforLoweringTest : public ::testing::Test {
 protected:
  void SetUp() override { mfehost::array::clear_recorded_warnings(); }
  // GoogleTest builds a new fixture for each test, so serials start at 1 and the generated lists
  // are empty at the start of a test. Lowerings within one test share this world and add to it.
  parfor_world<T> w;
};
using CharTypes = ::testing::Types<char, char16_t>;
// Runs each test for both character widths. The expected texts are the same for the two, because
// the printer gives 8-bit text either way.
TYPED_TEST_SUITE(ParforLoweringTest, CharTypes);

TYPED_TEST(ParforLoweringTest, LowersEveryExampleLoop) {
  for (const lowering_case& c : lowering_cases) {
    SCOPED_TRACE(c.body);
    // A world per case instead of the fixture's, for the serial %1 in the expected texts and so
    // that definitions of an earlier case do not show up in the scope text. Its destructor also
    // ends each case with the leak checks.
    parfor_world<TypeParam> world;
    const lowered l = lower(world, c.body);
    if (c.result != nullptr) {
      EXPECT_EQ(l.result, c.result);
    }
    if (c.f_body != nullptr) {
      EXPECT_EQ(l.f_body, c.f_body);
    }
    if (c.scope != nullptr) {
      EXPECT_EQ(l.scope, c.scope);
    }
  }
}

TYPED_TEST(ParforLoweringTest, FListsEveryGroupOfVariablesAndTheirClones) {
  // One loop with a temporary t, a reduction s, a sliced input x, a sliced output y and a
  // broadcast a, plus the anonymous function h, so that most groups of F have a member. In the
  // expected text the body uses clone #1 of t, s and a but clone #2 of the loop variable i.
  const lowered l = lower(this->w,
                          "(; (= t " XI ") (= s " PLUS("(@ s)", "(@ t)") ") " SET("y", "(@ i)", "(@ a)") ")", 0, 0,
                          {}, {"h"});
  EXPECT_EQ(l.f,
            "(\"F\" makeF%1 i#1 i#2 false continue% (list-of ans#1 t#1) (list-of ans#2 t#2) (list-of) (list-of s#1)"
            " (list-of s#2) (list-of) (list-of) (list-of) (list-of x) (list-of y) (list-of) (list-of a#1)"
            " (list-of a#2) (list-of h) (list-of (anonymous h)) (; (= t#1 (rparen (@ x) (variable-reference i#2)))"
            " (= s#1 ([M-function plus] (@ s#1) (@ t#1))) (indexassign '(?)' (lparen y (variable-reference i#2))"
            " (@ a#1))))");
  EXPECT_EQ(l.names, "[makeF%1] [consume%1 supply%1]");
}

TYPED_TEST(ParforLoweringTest, OptionsFollowTheFourteenOperands) {
  const lowered plain = lower(this->w, "(= y (@ a))");
  const lowered with = lower(this->w, "(= y (@ a))", 0, 0, {"(@ opts)", "4"});
  // Just the tail is compared, because the second loop in the same world has serial 2 and its
  // generated names differ. The fourteen operands run from the first "nil" to the last (list-of),
  // and the options come after them in the order given.
  EXPECT_TRUE(plain.result.ends_with("\"nil\" (list-of) (list-of)))")) << plain.result;
  EXPECT_TRUE(with.result.ends_with("\"nil\" (list-of) (list-of) (@ opts) 4))")) << with.result;
}

TYPED_TEST(ParforLoweringTest, EveryLoopOfATranslationHasItsOwnSerial) {
  const lowered first = lower(this->w, "(= s " PLUS("(@ s)", "(@ a)") ")");
  const lowered second = lower(this->w, "(; (= s " PLUS("(@ s)", "(@ a)") ") (= u " PLUS("(@ u)", "(@ a)") "))");
  // The serial counts loops, not functions of a kind. The first loop has a single plus reduction,
  // which needs no reduce function, so the first one made is already reduce%2 and no reduce%1
  // exists.
  EXPECT_EQ(second.names, "[makeF%1 makeF%2] [reduce%2]");
  EXPECT_NE(second.result.find("(\"parallel-function\" R%2 "), std::string::npos) << second.result;
}

TYPED_TEST(ParforLoweringTest, AStatementGoalNamesCarryTheVariablesAndTheStatementsText) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  const std::basic_string<TypeParam> text = mfetest::widen<TypeParam>("parfor i=1:n, y(i)=a*x(i); end");
  // The context borrows this buffer, so the string has to outlive the lowerings that read the
  // statement's text.
  c->source_text = text.c_str();
  c->source_length = text.size();
  c->statement_goal_mode = true;
  c->is_pcode_file = false;
  const std::string source = "parfor i=1:n, y(i)=a*x(i); end";
  // The range from start to end selects the text added to the names: the whole statement here, and
  // 0 to 6 in the next call, which gives just "parfor". The variables in parentheses are a and x,
  // without the output y.
  lower(this->w, SET("y", "(@ i)", "([M-function times] (@ a) " XI ")"), 0, text.size());
  const lowered second = lower(this->w,
                               "(; " SET("y", "(@ i)", "1") " (= s " PLUS("(@ s)", "(@ a)") ")"
                               " (= q (horzcat (list (@ q) (@ a)))) (= r ([M-function times] (@ r) (@ a))))",
                               0, 6);
  // Without source text the names end after the variable list. This body reads no outside variable
  // either, so the list is empty and the function is F%3() and not a makeF.
  c->source_text = nullptr;
  const lowered third = lower(this->w, SET("y", "(@ i)", "1"), 0, text.size());
  EXPECT_EQ(mps_unparse_variable_list_text(&this->w.generated_variables),
            "[makeF%1(a,x)" + source + " makeF%2(a,q,s,r)parfor F%3()]");
  EXPECT_EQ(mps_unparse_variable_list_text(&this->w.body_variables),
            "[consume%1(a,x)" + source + " supply%1(a,x)" + source +
                " consume%2(a,q,s,r)parfor reduce%2(a,q,s,r)parfor consume%3()]");
  // The reduction results keep the plain names.
  EXPECT_NE(second.result.find("(\"parallel-function\" R%2 S%2 ans"), std::string::npos) << second.result;
  EXPECT_NE(third.result.find("[M-procedure F%3()]"), std::string::npos) << third.result;
}

TYPED_TEST(ParforLoweringTest, AScriptEvaluatesTheLoopWhateverItsBodyHolds) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  const std::basic_string<TypeParam> text = mfetest::widen<TypeParam>("parfor i=1:3, break; end");
  c->source_text = text.c_str();
  c->source_length = text.size();
  c->is_pcode_file = false;
  c->is_script_file = true;
  // The definition of h is passed although the eval call has no use for it: lower() does not free
  // definitions, so the world's leak checks would report it if this path failed to consume them.
  const lowered l = lower(this->w, "(break%)", 0, text.size(), {}, {"h"});
  EXPECT_EQ(l.result, "(=ans ans ([M-ans-function eval] [mxArray 'parfor i=1:3, break; end']))");
  EXPECT_EQ(l.names, "[] []");
}

TYPED_TEST(ParforLoweringTest, AScriptFromAPFileIsRefusedWithItsFileName) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  // is_pcode_file is not touched here and keeps the value the world gave it, unlike in the tests
  // with source text, which set it to false.
  c->is_script_file = true;
  try {
    lower(this->w, "(= y (@ a))");
    FAIL() << "no error";
  } catch (const fl::except::IMsgIDException& e) {
    const paralleltest::raised r = raised_of(e);
    EXPECT_EQ(r.key, "mir_parfor_not_supported_in_pcode_script_files");
    EXPECT_EQ(r.arguments, (std::vector<std::string>{"demo.m", "Fenwarp Release Notes, \"Limitations\""}));
  }
}

TYPED_TEST(ParforLoweringTest, ARuleBrokenByTheBodyLeavesNothingBehind) {
  EXPECT_THROW(lower(this->w, "(global g)"), fl::except::IMsgIDException);
  // The exception has already left lower() at this point, so these counts show that no function
  // variable was registered before the rule was found broken.
  EXPECT_EQ(this->w.generated_variables.count, 0u);
  EXPECT_EQ(this->w.body_variables.count, 0u);
}

// Every allocation of a lowering, failed in turn: the lowering raises the
// out-of-memory error (or copes, where the host tolerates a failure), and
// nothing leaks (the world's checks).
TYPED_TEST(ParforLoweringTest, AllocationFailureAnywhereLeaksNothing) {
  // Puts many paths into one loop so that their allocations are all reached: a temporary,
  // reductions with and without identity, a concatenation, a printed value, an inner loop whose
  // variable is a subscript, and a slice through %T1, which holds i + 1.
  const std::string body =
      "(; (= t " XI ") (= s " PLUS("(@ s)", "(@ t)") ") (= q ([M-function max] (@ q) (@ a)))"
      " (= c (horzcat (list (@ c) (@ a)))) (print-named-matrix (@ t) 't')"
      " (M-for j (_colonobj " ONE " (@ m)) (lambda (c2 b2) " SET("z", "(@ i) (@ j)", "(@ j)") "))"
      " (= %T1 " PLUS("(@ i)", ONE) ") " SET("y", "(@ %T1) (@ k)", "(@ a)") ")";
  // Runs the lowering with allocation `n` failing (none for 0); the
  // allocations it made, or -1 when it raised.
  const auto run = [&](long n) -> long {
    // A new world per run makes allocation n the same one each time, and its destructor checks for
    // leaks after each single failure.
    parfor_world<TypeParam> world;
    ir_reader<TypeParam> reader(world.context);
    reader.bind("return%", world.return_variable());
    term_node* loop = reader.read(parfor_loop(body));
    ProtectedTermVector options(world.ir());
    _variable_list variables{};
    _term_list definitions{};
    mps_initialize_variable_list(world.ir(), &variables, 0);
    mps_initialize_term_list(world.ir(), &definitions, 0);
    _variable_list* vp = &variables;
    _term_list* dp = &definitions;
    fl::util::scope_guard release([&] {
      // Disarms the failure before anything is released, since a raise skips the reset that
      // follows the lowering.
      ut_mem_fail_nth(world.memory, 0);
      mps_delete_term_list(world.ir(), &definitions);
      mps_delete_variable_list(world.ir(), &variables);
      world.drop(loop);
    });
    // Taken after the loop and lists are built, so that neither the count nor the failure number
    // includes the set-up.
    const long before = ut_mem_allocation_count(world.memory);
    ut_mem_fail_nth(world.memory, n);
    try {
      term_node* result =
          mps_convert_parfor<TypeParam>(world.context, loop, options, 0, 0, &vp, &dp, world.local_functions);
      ut_mem_fail_nth(world.memory, 0);
      world.drop(result);
    } catch (const fl::except::IMsgIDException& e) {
      // Another message key fails the test, so a failed allocation cannot pass as some other error
      // of the lowering.
      EXPECT_EQ(raised_of(e).key, "nomem") << n;
      return -1;
    }
    return ut_mem_allocation_count(world.memory) - before;
  };
  const long total = run(0);
  // Keeps the loop below from passing without testing anything. It also stops the test if the run
  // without a failure raised, since that returns -1.
  ASSERT_GT(total, 100);
  long raised = 0;
  for (long n = 1; n <= total; ++n) {
    SCOPED_TRACE(n);
    if (run(n) < 0) ++raised;
  }
  // Tolerated failures are allowed, but more than half must raise: with 400 allocations, at least
  // 201. This shows that the injected failures do reach the lowering.
  EXPECT_GT(raised, total / 2);
}

}  // namespace
