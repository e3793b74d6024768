// The parfor scanner: the class of every variable of a loop body, the rule
// each bad body breaks, and the changes the scan makes to the body.
#include "parallel/parfor_scanner.h"

#include <array/mx_errors.h>
#include <gtest/gtest.h>
#include <services/services.h>
#include <utility/ut_print.h>

#include <string>

#include "tests/parallel/parfor_world.h"

namespace {

using paralleltest::ir_reader;
using paralleltest::parfor_loop;
using paralleltest::parfor_world;
using paralleltest::raised_of;

// The non-empty lists of a scan, each in its own order:
// "temp(ans t) broadcast(a) lcv(j) reduce(s) concat(c) in(x) out(y) inout(z)".
template <class T>
std::string classes(const ParforScanner_T<T>& s) {
  std::string out;
  const auto group = [&](const char* label, const auto& vars) {
    if (vars.empty()) return;
    out += (out.empty() ? "" : " ") + std::string(label) + "(";
    for (std::size_t i = 0; i < vars.size(); ++i) out += (i == 0 ? "" : " ") + std::string(vars[i]->name);
    out += ")";
  };
  group("temp", s.GetTemporaryVars());
  group("broadcast", s.GetBroadcastVars());
  group("lcv", s.GetBroadcastLcvVars());
  group("reduce", s.GetReductionVars(true));
  group("concat", s.GetReductionVars(false));
  group("in", s.GetInputVars());
  group("out", s.GetOutputVars());
  group("inout", s.GetInputOutputVars());
  return out;
}

struct scan_case {
  const char* body;
  const char* expected;  // the classes, or "error KEY"
};

// x(i) reads and writes, with the loop over i.
#define XI "(rparen (@ x) (@ i))"
#define SET(target, subscripts, value) "(indexassign '(?)' (lparen " target " " subscripts ") " value ")"
#define PLUS(a, b) "([M-function plus] " a " " b ")"
#define ONE "(int-to-mxarray 1)"

const scan_case scan_cases[] = {
    // Sliced inputs and outputs, broadcast values, temporaries.
    {SET("y", "(@ i)", "([M-function times] (@ a) " XI ")"), "temp(ans) broadcast(a) in(x) out(y)"},
    {"(= y (@ a))", "temp(ans y) broadcast(a)"},
    {"(; (= y " XI ") " SET("x", "(@ i)", "(@ y)") ")", "temp(ans y) inout(x)"},
    {"(; " SET("x", "(@ i)", "1") " (= y " XI "))", "temp(ans y) out(x)"},
    {"(if-elseif-else (@ c) (lambda () " SET("x", "(@ i)", "1") "))", "temp(ans) broadcast(c) inout(x)"},
    // Valid and invalid slices.
    {"(= y (rparen (@ x) (@ i) (:)))", "temp(ans y) in(x)"},
    {"(= y (rparen (@ x) (@ i) (end (@ x) 2 2)))", "temp(ans y) in(x)"},
    {"(= y (rparen (@ x) (@ i) " ONE "))", "temp(ans y) in(x)"},
    {"(= y (rparen (@ x) (@ i) 2.5))", "temp(ans y) broadcast(x)"},
    {"(= y (rparen (@ x) (@ i) (@ i)))", "temp(ans y) broadcast(x)"},
    {"(= y (rparen (@ x) " PLUS("(@ i)", ONE) "))", "temp(ans y) in(x)"},
    {"(= y (rparen (@ x) " PLUS(ONE, "(@ i)") "))", "temp(ans y) in(x)"},
    {"(= y (rparen (@ x) ([M-function minus] (@ k) (@ i))))", "temp(ans y) broadcast(k) in(x)"},
    {"(; (= j 1) (= y (rparen (@ x) " PLUS("(@ i)", "(@ j)") ")))", "temp(ans j y) broadcast(x)"},
    {"(; (= y (rparen (@ x) (@ i))) (= z (rparen (@ x) " PLUS("(@ i)", ONE) ")))", "temp(ans y z) broadcast(x)"},
    {"(= y (rdot (@ x) 'f'))", "temp(ans y) broadcast(x)"},
    {"(; (= y (@ x)) (= z " XI "))", "temp(ans y z) broadcast(x)"},
    {"(rbrace (@ x) (@ i))", "temp(ans) in(x)"},
    // Reductions.
    {"(= s " PLUS("(@ s)", XI) ")", "temp(ans) reduce(s) in(x)"},
    {"(= s " PLUS(XI, "(@ s)") ")", "temp(ans) reduce(s) in(x)"},
    {"(= s (horzcat (list (@ s) " XI ")))", "temp(ans) concat(s) in(x)"},
    {"(= s ([M-function mtimes] (@ s) " XI "))", "temp(ans) concat(s) in(x)"},
    {"(= s " PLUS(PLUS("(@ s)", "(@ a)") , "(@ b)") ")", "temp(ans) broadcast(a b) reduce(s)"},
    {"(; (= s " PLUS("(@ s)", "(@ a)") ") (= s " PLUS("(@ b)", "(@ s)") "))", "temp(ans) broadcast(a b) reduce(s)"},
    {"(= s (horzcat (list (@ s) (@ a) (@ b))))", "error mir_error_uninitialized_temporary_variable"},
    {"(; (= s " PLUS("(@ s)", XI) ") (= y (@ s)))",
     "error mir_error_uninitialized_temporary_variable_with_reductions"},
    {"(; (= s " PLUS("(@ s)", "(@ a)") ") (= s ([M-function times] (@ s) (@ a))))",
     "error mir_error_parfor_reduction_same_function"},
    {"(; (= s (horzcat (list (@ s) (@ a)))) (= s (horzcat (list (@ a) (@ s)))))",
     "error mir_error_parfor_reduction_commutative_inconsistent"},
    {"(; (= s ([M-function mtimes] (@ s) (@ a))) (= s ([M-function mtimes] (@ a) (@ s))))",
     "error mir_error_parfor_reduction_commutative_inconsistent"},
    {"(= s ([M-function minus] (@ a) (@ s)))", "error mir_error_parfor_illegal_reduction"},
    {"(= s ([M-function minus] (@ s) (@ a)))", "temp(ans) broadcast(a) reduce(s)"},
    // Reductions without an identity come last, and bring the temporary %RT0%.
    {"(; (= r " PLUS("(@ r)", "(@ a)") ") (= q ([M-function max] (@ q) (@ a))) (= p ([M-function times] (@ p) (@ a))))",
     "temp(ans %RT0%) broadcast(a) reduce(r p q)"},
    // Temporaries read before they are set.
    {"(; (= y (@ t)) (= t 1))", "error mir_error_uninitialized_temporary_variable"},
    {"(; (if-elseif-else (@ c) (lambda () (= y (@ t)))) (= t 1))", "temp(ans y t) broadcast(c)"},
    {"(; (= y (@ a)) " SET("a", "(@ k)", "1") ")", "error mir_error_parfor_bad_temporary_variable"},
    {SET("a", "(@ k)", "1"), "error mir_error_parfor_bad_temporary_variable"},
    {"(paren-delete (lparen x (@ i)))", "error mir_error_parfor_bad_temporary_variable"},
    {"(; (= y (@ t1)) (= t1 1) (= z (@ t2)) (= t2 2))", "error mir_error_uninitialized_temporary_variable"},
    // Generated temporaries: one never assigned stays out of every list.
    {"(= y (@ %T1))", "temp(ans y)"},
    {"(; (= %T1 " PLUS("(@ i)", ONE) ") (= y (rparen (@ x) (@ %T1))))", "temp(ans y) in(x)"},
    // The loop variable.
    {"(= i 1)", "error mir_error_parfor_loop_variable_assignment"},
    {SET("i", ONE, "2"), "error mir_error_parfor_loop_variable_assignment"},
    {"(= y (rparen (@ i) " ONE "))", "error mir_error_parfor_loop_variable_subscripted_ref"},
    // Statements a parfor body must not hold; inner for and while loops are fine.
    {"(global g)", "error mir_error_parfor_global"},
    {"(persistent p)", "error mir_error_parfor_persistent"},
    {"(break%)", "error mir_error_parfor_break"},
    {"(return%)", "error mir_error_parfor_return"},
    {"(call-M-value-simple (@ f))", "error mir_error_parfor_ambiguous_name"},
    {"(\"parallel-function\" (@ a))", "error mir_error_parfor_nested_loop"},
    {"(= y ([M-function outer/inner] (@ a)))", "error mir_error_parfor_nested_function"},
    {"(= y ([M-function outer/make%1] (@ a)))", "temp(ans y) broadcast(a)"},
    {"(M-for k (@ r) (lambda (c2 b2) (= z (@ k))))", "temp(ans k z) broadcast(r)"},
    {"(while (lambda () (@ go)) (lambda (c2 b2) (= z 1)))", "temp(ans z) broadcast(go)"},
    // Inner loops over colon ranges with broadcast bounds.
    {"(M-for j (_colonobj 0 0 colon 0 0 " ONE " (@ m)) (lambda (c2 b2) " SET("x", "(@ i) (@ j)", "0") "))",
     "temp(ans) broadcast(m) lcv(j) inout(x)"},
    {"(M-for j (_colonobj 0 0 colon 0 0 " ONE " " PLUS("(@ m)", ONE) ") (lambda (c2 b2) (= z (@ j))))",
     "temp(ans z) broadcast(m) lcv(j)"},
    {"(; (= k 3) (M-for j (_colonobj 0 0 colon 0 0 " ONE " (@ k)) (lambda (c2 b2) (= z (@ j)))))",
     "temp(ans k j z)"},
    {"(M-for j (_colonobj 0 0 colon 0 0 " ONE " ([M-function numel] (@ m))) (lambda (c2 b2) (= z (@ j))))",
     "temp(ans j z) broadcast(m)"},
    {"(M-for j (_colonobj 0 0 colon 0 0 " ONE " (@ m)) (lambda (c2 b2) (= z (rparen (@ x) " PLUS("(@ i)", "(@ j)")
     "))))",
     "temp(ans z) broadcast(m x) lcv(j)"},
};

template <class T>
class ParforScannerTest : public ::testing::Test {
 protected:
  void SetUp() override { mfehost::array::clear_recorded_warnings(); }
  void TearDown() override {
    svSetWorkerMode(false);
    utSetPrintfIsHot(0);
  }

  // Scans `body`; the classes, or "error KEY".
  std::string scan(term_node* loop) {
    ParforScanner_T<T> scanner(w.context, loop, w.local_functions);
    try {
      scanner.Scan();
    } catch (const fl::except::IMsgIDException& e) {
      return "error " + raised_of(e).key;
    }
    return classes(scanner);
  }

  parfor_world<T> w;
};
using CharTypes = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(ParforScannerTest, CharTypes);

TYPED_TEST(ParforScannerTest, ClassifiesEveryVariableOrRaisesTheRuleTheBodyBreaks) {
  for (const scan_case& c : scan_cases) {
    SCOPED_TRACE(c.body);
    ir_reader<TypeParam> reader(this->w.context);
    reader.bind("return%", this->w.return_variable());
    term_node* loop = reader.read(parfor_loop(c.body));
    EXPECT_EQ(this->scan(loop), c.expected);
    this->w.drop(loop);
  }
}

}  // namespace
