// The parfor scanner: the class of every variable of a loop body, the rule
// each bad body breaks, and the changes the scan makes to the body.
#include "parallel/parfor_scanner.h"

#include <array/mx_errors.h>
#include <fl/scope_guard.h>
#include <gtest/gtest.h>
#include <services/services.h>
#include <utility/ut_print.h>

#include <cctype>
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
    {"(M-for j (_colonobj " ONE " (@ m)) (lambda (c2 b2) " SET("x", "(@ i) (@ j)", "0") "))",
     "temp(ans) broadcast(m) lcv(j) inout(x)"},
    {"(M-for j (_colonobj " ONE " " PLUS("(@ m)", ONE) ") (lambda (c2 b2) (= z (@ j))))",
     "temp(ans z) broadcast(m) lcv(j)"},
    {"(; (= k 3) (M-for j (_colonobj " ONE " (@ k)) (lambda (c2 b2) (= z (@ j)))))",
     "temp(ans k j z)"},
    {"(M-for j (_colonobj " ONE " ([M-function numel] (@ m))) (lambda (c2 b2) (= z (@ j))))",
     "temp(ans j z) broadcast(m)"},
    {"(M-for j (_colonobj " ONE " (@ m)) (lambda (c2 b2) (= z (rparen (@ x) " PLUS("(@ i)", "(@ j)")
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

  // Reads the loop over i with `body`, scans it and hands the scanner to `check`.
  template <class Check>
  void scanned(const std::string& body, Check check) {
    ir_reader<T> reader(w.context);
    reader.bind("return%", w.return_variable());
    term_node* loop = reader.read(parfor_loop(body));
    fl::util::scope_guard release([&] { w.drop(loop); });
    ParforScanner_T<T> scanner(w.context, loop, w.local_functions);
    scanner.Scan();
    check(scanner, reader);
  }
  // The classes of a scan of `body`, or "error KEY".
  std::string scan(const std::string& body) {
    std::string out;
    try {
      scanned(body, [&](ParforScanner_T<T>& s, ir_reader<T>&) { out = classes(s); });
    } catch (const fl::except::IMsgIDException& e) {
      return "error " + raised_of(e).key;
    }
    return out;
  }
  // The error a scan of `body` raises.
  paralleltest::raised error_of(const std::string& body) {
    try {
      scanned(body, [](ParforScanner_T<T>&, ir_reader<T>&) {});
    } catch (const fl::except::IMsgIDException& e) {
      return raised_of(e);
    }
    ADD_FAILURE() << "no error";
    return {};
  }

  parfor_world<T> w;
};
using CharTypes = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(ParforScannerTest, CharTypes);

TYPED_TEST(ParforScannerTest, ClassifiesEveryVariableOrRaisesTheRuleTheBodyBreaks) {
  for (const scan_case& c : scan_cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(this->scan(c.body), c.expected);
  }
}

struct diagnostic_case {
  const char* body;
  const char* key;
  std::vector<std::string> arguments;  // after the location
  unsigned long line;                  // the position the location names
};

// Positions read as lines (the world's file is a P-file), so each location
// names the position of the term the rule points at.
const diagnostic_case diagnostic_cases[] = {
    {"(= i:5 1)", "mir_error_parfor_loop_variable_assignment",
     {"i", "Parallel for Loops in ORVANT, \"Loop Variable\""}, 0},
    {"(; (= i 1):9 (= i 2):4)", "mir_error_parfor_loop_variable_assignment",
     {"i", "Parallel for Loops in ORVANT, \"Loop Variable\""}, 4},
    {"(= y (rparen (@ i) 1):6)", "mir_error_parfor_loop_variable_subscripted_ref",
     {"i", "Parallel for Loops in ORVANT, \"Loop Variable\""}, 6},
    {"(; (= y (@ a)) (indexassign '(?)' (lparen a (@ k)):8 1))", "mir_error_parfor_bad_temporary_variable",
     {"a", "Parallel for Loops in ORVANT, \"Overview\""}, 8},
    {"(; (= y (@ t):7) (= t (@ t):3))", "mir_error_uninitialized_temporary_variable",
     {"t", "Parallel for Loops in ORVANT, \"Uninitialized Temporaries\""}, 3},
    {"(; (= s ([M-function plus] (@ s) (@ a))):11 (= y (@ s):2))",
     "mir_error_uninitialized_temporary_variable_with_reductions",
     {"s", "Parallel for Loops in ORVANT, \"Temporary Variables Intended as Reduction Variables\""}, 11},
    {"(; (= s ([M-function plus] (@ s) (@ a))) (= s ([M-function times]:12 (@ s) (@ a))))",
     "mir_error_parfor_reduction_same_function",
     {"s", "Parallel for Loops in ORVANT, \"Basic Rules for Reduction Variables\""}, 12},
    {"(; (= s (horzcat (list (@ s) (@ a)))) (= s (horzcat:13 (list (@ a) (@ s)))))",
     "mir_error_parfor_reduction_commutative_inconsistent",
     {"s", "horzcat", "Parallel for Loops in ORVANT, \"Basic Rules for Reduction Variables\""}, 13},
    {"(; (= s ([M-function mtimes] (@ s) (@ a))) (= s ([M-function mtimes]:14 (@ a) (@ s))))",
     "mir_error_parfor_reduction_commutative_inconsistent",
     {"s", "mtimes", "Parallel for Loops in ORVANT, \"Basic Rules for Reduction Variables\""}, 14},
    {"(= s ([M-function minus]:15 (@ a) (@ s)))", "mir_error_parfor_illegal_reduction",
     {"s", "Parallel for Loops in ORVANT, \"Reduction Variables\""}, 15},
    {"(persistent:16 p)", "mir_error_parfor_persistent",
     {"Parallel for Loops in ORVANT, \"Global and Persistent Variables\""}, 16},
    {"(global:17 g)", "mir_error_parfor_global", {"Parallel for Loops in ORVANT, \"Global and Persistent Variables\""},
     17},
    {"(\"parallel-function\":18 (@ a))", "mir_error_parfor_nested_loop",
     {"Parallel for Loops in ORVANT, \"Nested parfor-Loops\""}, 18},
    {"(call-M-value-simple:19 (@ f))", "mir_error_parfor_ambiguous_name",
     {"f", "Parallel for Loops in ORVANT, \"Unambiguous Variable Names\""}, 19},
    {"(break%:20)", "mir_error_parfor_break", {"Parallel for Loops in ORVANT, \"Break and Return Statements\""}, 20},
    {"(return%:21)", "mir_error_parfor_return", {"Parallel for Loops in ORVANT, \"Break and Return Statements\""},
     21},
    {"(= y ([M-function outer/inner/deep]:22 (@ a)))", "mir_error_parfor_nested_function",
     {"inner/deep", "Parallel for Loops in ORVANT, \"Nested Functions\""}, 22},
};

TYPED_TEST(ParforScannerTest, EveryErrorCarriesItsLocationNamesAndLink) {
  for (const diagnostic_case& c : diagnostic_cases) {
    SCOPED_TRACE(c.body);
    const paralleltest::raised r = this->error_of(c.body);
    EXPECT_EQ(r.key, c.key);
    std::vector<std::string> expected{"File: demo.m Line: " + std::to_string(c.line) + " Column: 0\n"};
    expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(r.arguments, expected);
  }
}

TYPED_TEST(ParforScannerTest, WithHotLinksTheLinkNamesTheMapAndTopic) {
  utSetPrintfIsHot(1);
  EXPECT_EQ(this->error_of("(break%)").arguments.back(),
            "Parallel for Loops in ORVANT, \"Break and Return Statements\" "
            "(/dalquin/dalquin_ug.map#MIR_ERROR_PARFOR_BREAK)");
}

// Every error links to the anchor of its own name in capital letters, under
// the title it shows without hot links.
TYPED_TEST(ParforScannerTest, WithHotLinksEveryErrorLinksToItsOwnAnchor) {
  utSetPrintfIsHot(1);
  for (const diagnostic_case& c : diagnostic_cases) {
    SCOPED_TRACE(c.body);
    std::string anchor = c.key;
    for (char& ch : anchor) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const paralleltest::raised r = this->error_of(c.body);
    ASSERT_FALSE(r.arguments.empty());
    EXPECT_EQ(r.arguments.back(), c.arguments.back() + " (/dalquin/dalquin_ug.map#" + anchor + ")");
  }
}

TYPED_TEST(ParforScannerTest, TheMaybeUninitialisedWarningIsSilentInAWorker) {
  for (bool worker : {false, true}) {
    svSetWorkerMode(worker);
    mfehost::array::clear_recorded_warnings();
    this->scanned("(; (if-elseif-else (@ c) (lambda () (= y (@ t):7))) (= t 1) (= z (@ t):5))",
                  [](ParforScanner_T<TypeParam>& scanner, ir_reader<TypeParam>&) {
                    EXPECT_EQ(classes(scanner), "temp(ans y t z) broadcast(c)");
                    ASSERT_EQ(scanner.GetTemporaryVarsWithoutTopLevelAssignments().size(), 1u);
                    EXPECT_STREQ(scanner.GetTemporaryVarsWithoutTopLevelAssignments().front()->name, "t");
                  });
    const auto warnings = mfehost::array::recorded_warnings();
    if (worker) {
      EXPECT_TRUE(warnings.empty());
    } else {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_EQ(warnings[0].name, "ORVANT:legacy_two_part:mir_warning_maybe_uninitialized_temporary");
      std::vector<std::string> arguments;
      for (const auto& a : warnings[0].args) arguments.push_back(boost::get<std::string>(a));
      EXPECT_EQ(arguments, (std::vector<std::string>{"File: demo.m Line: 5 Column: 0\n", "t", "t",
                                                    "Parallel for Loops in ORVANT, \"Temporary Variables\""}));
    }
  }
}

// The warning's anchor is its topic's, not its own name.
TYPED_TEST(ParforScannerTest, WithHotLinksTheWarningLinksToTheTemporaryVariablesTopic) {
  utSetPrintfIsHot(1);
  mfehost::array::clear_recorded_warnings();
  this->scanned("(; (if-elseif-else (@ c) (lambda () (= y (@ t)))) (= t 1) (= z (@ t)))",
                [](ParforScanner_T<TypeParam>&, ir_reader<TypeParam>&) {});
  const auto warnings = mfehost::array::recorded_warnings();
  ASSERT_EQ(warnings.size(), 1u);
  ASSERT_FALSE(warnings[0].args.empty());
  EXPECT_EQ(boost::get<std::string>(warnings[0].args.back()),
            "Parallel for Loops in ORVANT, \"Temporary Variables\" (/dalquin/dalquin_ug.map#PARFOR_TEMPORARY_VARIABLES)");
}

// The scan rewrites x = x - e, drops displays and inlines generated
// subscript temporaries; the body prints so afterwards.
TYPED_TEST(ParforScannerTest, TheScanChangesTheBodyWhereItMust) {
  const struct {
    const char* body;
    const char* after;
  } cases[] = {
      {"(= s ([M-function minus] (@ s) (rparen (@ a) (@ i))))",
       "(= s ([M-function plus] (@ s) ([M-function uminus] (rparen (@ a) (@ i)))))"},
      {"(; (= y 1) (print-named-matrix (@ y) 'y'))", "(; (= y 1) (;))"},
      {"(; (= %T1 ([M-function plus] (@ i) (int-to-mxarray 1))) (= y (rparen (@ x) (@ %T1))))",
       "(; (;) (= y (rparen (@ x) ([M-function plus] (@ i) (int-to-mxarray 1)))))"},
      // A later use that differs leaves the variable unsliced, the first use inlined all the same.
      {"(; (= %T1 ([M-function plus] (@ i) (int-to-mxarray 1))) (= y (rparen (@ x) (@ %T1)))"
       " (= z (rparen (@ x) (@ %T1))))",
       "(; (;) (= y (rparen (@ x) ([M-function plus] (@ i) (int-to-mxarray 1)))) (= z (rparen (@ x) (@ %T1))))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    this->scanned(c.body, [&](ParforScanner_T<TypeParam>& scanner, ir_reader<TypeParam>&) {
      EXPECT_EQ(this->w.print(scanner.ParforBody()), c.after);
    });
  }
}

TYPED_TEST(ParforScannerTest, ReductionsAreSortedWithTheirIdentities) {
  this->w.local_functions.push_back(mfetest::widen<TypeParam>("plus"));
  this->scanned(
      "(; (= p ([M-function times] (@ p) (@ a))) (= q ([M-function plus] (@ q) (@ a)))"
      " (= b ([M-function and] (@ b) (@ a))) (= o ([M-function or] (@ o) (@ a))) (= m ([M-function mtimes] (@ m) (@ a)))"
      " (= c (vertcat (list (horzcat (list (@ c))) (horzcat (list (@ a)))))) (= e (cellhorzcat (list (@ e) (@ a))))"
      " (= f ([M-function fn] (@ f) (@ a))) (= g (indexref '(?)' (rparen (@ h) (@ g) (@ a)))))",
      [&](ParforScanner_T<TypeParam>& scanner, ir_reader<TypeParam>&) {
    EXPECT_EQ(classes(scanner), "temp(ans %RT0%) broadcast(a h) reduce(p b o q f g) concat(m c e)");
    const auto print_all = [&](const ProtectedTermVector& terms) {
      std::string out;
      for (term_node* t : terms) out += (out.empty() ? "" : " ") + this->w.print(t);
      return out;
    };
    // A local function named plus is no longer the plus of M: no identity.
    EXPECT_EQ(print_all(scanner.GetReductions(true).GetIdentityTerms()), "1.0 ([M-function true]) ([M-function false])");
    EXPECT_EQ(print_all(scanner.GetReductions(false).GetIdentityTerms()), "1.0 \"empty\"");
    EXPECT_EQ(scanner.GetReductions(true).GetReductionList().size(), 6u);
    EXPECT_EQ(scanner.GetReductionAssignmentsWithoutIdentity().size(), 4u);
    EXPECT_EQ(this->w.print(scanner.GetReductionAssignmentsTempVariable()), "%RT0%");
    EXPECT_FALSE(scanner.RunWorkerLoopForward());
      });
}

TYPED_TEST(ParforScannerTest, ANoncommutativeReductionThatIsNotSimpleRunsTheWorkerLoopForward) {
  const struct {
    const char* body;
    bool forward;
  } cases[] = {
      {"(= c (horzcat (list (@ c) (@ a))))", false},
      {"(; (= c (horzcat (list (@ c) (@ a)))) (= c (horzcat (list (@ c) (@ a)))))", true},
      {"(while (lambda () (@ go)) (lambda (c2 b2) (= c ([M-function mtimes] (@ c) (@ a)))))", true},
      {"(M-for k (@ r) (lambda (c2 b2) (= s ([M-function plus] (@ s) (@ k)))))", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    this->scanned(c.body, [&](ParforScanner_T<TypeParam>& scanner, ir_reader<TypeParam>&) {
      EXPECT_EQ(scanner.RunWorkerLoopForward(), c.forward);
    });
  }
}

TYPED_TEST(ParforScannerTest, RecordsAndCatalystsOfAFreshScanner) {
  ir_reader<TypeParam> reader(this->w.context);
  term_node* loop = reader.read(parfor_loop("(= y (@ a))"));
  term_node* other = reader.read(parfor_loop("(= z 1)"));
  {
    ParforScanner_T<TypeParam> first(this->w.context, loop, this->w.local_functions);
    ParforScanner_T<TypeParam> second(this->w.context, other, this->w.local_functions);
    EXPECT_EQ(first.ParallelFunctionCatalyst(), second.ParallelFunctionCatalyst());
    EXPECT_EQ(first.GetVarCategory(first.LoopVariable()), VariableInfo::Loop);
    EXPECT_EQ(first.GetVarCategory(reader.variable("never")), VariableInfo::Unclassified);
    EXPECT_TRUE(first.GetInfo(reader.variable("never")).references.empty());
    first.SetSerialNumber(reader.variable("a"));
    first.SetSerialNumber(reader.variable("y"));
    first.SetSerialNumber(reader.variable("a"));
    term_node* empty = first.EmptyCatalystTerm(3);
    EXPECT_EQ(this->w.print(empty, mps_unparse_positions), "\"empty\":3");
    this->w.drop(empty);
    term_node* range = nullptr;
    term_node* variable = loop;
    EXPECT_FALSE(first.IsWarpInputOfBroadcastLcv(loop, &range, &variable));
    EXPECT_EQ(range, nullptr);
    EXPECT_EQ(variable, nullptr);
  }
  this->w.drop(loop);
  this->w.drop(other);
}

TYPED_TEST(ParforScannerTest, GetMinSourceSkipsUnknownPositions) {
  ir_reader<TypeParam> reader(this->w.context);
  const auto positions = [&](const char* text) {
    term_node* t = reader.read(text);
    VariableInfo::terms list(ctx_allocator(this->w.memory));
    for (std::uint32_t i = 1; i < t->count; ++i) list.push_back(t->operands[i]);
    const unsigned long least = ParforScanner_T<TypeParam>::GetMinSource(list);
    this->w.drop(t);
    return least;
  };
  EXPECT_EQ(positions("(; 1:0 2:7 3:3)"), 0u);
  EXPECT_EQ(positions("(; 1:9 2:0 3:4)"), 4u);
  EXPECT_EQ(positions("(;)"), 0u);
}

TYPED_TEST(ParforScannerTest, TheDumpListsTheClassesAndEveryUse) {
  this->scanned("(; (= y (rparen (@ x) (@ i))) (= s ([M-function plus] (@ s) (@ y))))", [](ParforScanner_T<TypeParam>& scanner, ir_reader<TypeParam>&) {
    testing::internal::CaptureStderr();
    scanner.Dump();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "loop variable:i\ntemp_vars\nVariable: ans\nVariable: y\n\nreduction_vars\nVariable: s\n\n"
              "input_vars\nVariable: x\n\noutput_vars\n"
              "uses of i\nreferences:\n(@ i)assignments:\nindexed_references:\nindexed_assignments:\n"
              "uses of s\nreferences:\nassignments:\nindexed_references:\nindexed_assignments:\n"
              "uses of x\nreferences:\nassignments:\nindexed_references:\n(rparen (@ x) (@ i))indexed_assignments:\n"
              "uses of y\nreferences:\n(@ y)assignments:\n(= y (rparen (@ x) (@ i)))indexed_references:\n"
              "indexed_assignments:\n");
  });
}

}  // namespace
