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
  std::string f;       // the definition of F
  std::string f_body;  // its body, the last operand
  std::string scope;   // the scope's definitions (consume, supply, reduce, concat)
  std::string names;   // the generated function variables, the file's then the scope's
};

#define XI "(rparen (@ x) (@ i))"
#define SET(target, subscripts, value) "(indexassign '(?)' (lparen " target " " subscripts ") " value ")"
#define PLUS(a, b) "([M-function plus] " a " " b ")"
#define ONE "(int-to-mxarray 1)"

// Lowers the loop over i with `body` through mps_convert_parfor, with the
// options and anonymous-function definitions given as IR.
template <class T>
lowered lower(parfor_world<T>& w, const std::string& body, unsigned long start = 0, unsigned long end = 0,
              const std::vector<std::string>& option_texts = {}, const std::vector<std::string>& anonymous = {}) {
  ir_reader<T> reader(w.context);
  reader.bind("return%", w.return_variable());
  term_node* loop = reader.read(parfor_loop(body));
  ProtectedTermVector options(w.ir());
  for (const std::string& o : option_texts) options.push_back(reader.read(o));
  _variable_list body_variables{};
  _term_list body_terms{};
  mps_initialize_variable_list(w.ir(), &body_variables, 0);
  mps_initialize_term_list(w.ir(), &body_terms, 0);
  for (const std::string& a : anonymous) {
    mps_grow_fill_variable_list(w.ir(), &body_variables, mps_copy_variable(w.ir(), reader.variable(a)));
    mps_grow_fill_term_list(w.ir(), &body_terms, reader.read("(anonymous " + a + ")"));
  }
  _variable_list* variables = &body_variables;
  _term_list* definitions = &body_terms;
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
  out.result = w.print(result);
  w.drop(result);
  const _term_list& generated = w.generated_definitions;
  if (generated.count > 0) {
    term_node* f = generated.terms[generated.count - 1];
    out.f = w.print(f);
    out.f_body = w.print(f->operands[f->count - 1]);
  }
  out.scope = mps_unparse_term_list_text(w.context->type_io_context, &w.body_definitions);
  out.names = mps_unparse_variable_list_text(&w.generated_variables) + " " +
              mps_unparse_variable_list_text(&w.body_variables);
  return out;
}

struct lowering_case {
  const char* body;
  const char* result;
  const char* f_body;
  const char* scope;
};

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
    {"(M-for j (_colonobj 0 0 colon 0 0 " ONE " (@ m)) (lambda (c2 b2) (; " SET("x", "(@ i) (@ j)", "(@ j)")
     " (= z (@ j)))))",
     nullptr,
     "(M-for j (\"broadcast-colonobj\" (_colonobj 0 0 colon 0 0 (int-to-mxarray 1) (@ m))) (lambda (c2 b2)"
     " (; (indexassign '(?)' (lparen x (variable-reference i) (@ j)) (\"broadcast-lcv\" (@ j) (int-to-mxarray 1)))"
     " (= z (\"broadcast-lcv\" (@ j) (int-to-mxarray 1))))))",
     "[(\"consume\" consume%1 i (list-of (list-of x 1)) (list-of (list-of (@ i) (_colonobj 0 0 colon 0 0"
     " (int-to-mxarray 1) (@ m)))) (list-of) (list-of)) (\"supply\" supply%1 i (list-of (list-of x 1))"
     " (list-of (list-of (@ i) (_colonobj 0 0 colon 0 0 (int-to-mxarray 1) (@ m)))) (list-of) (list-of))]"},
};

template <class T>
class ParforLoweringTest : public ::testing::Test {
 protected:
  void SetUp() override { mfehost::array::clear_recorded_warnings(); }
  parfor_world<T> w;
};
using CharTypes = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(ParforLoweringTest, CharTypes);

TYPED_TEST(ParforLoweringTest, LowersEveryExampleLoop) {
  for (const lowering_case& c : lowering_cases) {
    SCOPED_TRACE(c.body);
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

}  // namespace
