// `mfe ir` on parfor loops and spmd blocks, end to end from source text:
// the class of every variable of a loop (through --parfor-dump), the errors
// and the warning of the parallel rules with their positions and links, the
// lowered IR with its generated names, the eval form of scripts and the
// refusal of P-coded scripts.

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/mfe_run.h"

namespace {

using mfetest::MfeRun;
using mfetest::Streams;

#define MSG_ID(id) " [ORVANT:legacy_two_part:" id "]\n"

// Saves `text` as NAME.m and runs `mfe ir FLAGS` on it, the IR on `out`,
// the dump on `err`.
MfeRun ir(const std::string& name, const std::string& text, const std::string& flags = "") {
  const std::string file = mfetest::write_temp_file(name + ".m", text);
  return mfetest::run_mfe("ir " + flags + file, Streams::apart);
}

// The classes of the dump: the lines after "classes" up to the scanner's lists.
std::string classes_of(const std::string& dump) {
  const std::size_t from = dump.find("classes\n");
  const std::size_t to = dump.find("loop variable:");
  if (from == std::string::npos || to == std::string::npos || to < from) return "no dump: " + dump;
  return dump.substr(from + 8, to - from - 8);
}

// The first diagnostic line of `out` from its position on ("L:C: error: ..."),
// the file's name left out.
std::string first_diagnostic(const std::string& out, const std::string& name) {
  const std::string prefix = mfetest::temp_dir() + name + ".m:";
  const std::size_t at = out.find(prefix);
  if (at == std::string::npos) return "no diagnostic: " + out;
  const std::size_t end = out.find('\n', at);
  return out.substr(at + prefix.size(), end == std::string::npos ? std::string::npos : end + 1 - at - prefix.size());
}

// ---- The class of each variable ----

struct class_case {
  const char* body;     // statements after "r = 0; c = []; q = 1;" in f(x, n, m)
  const char* classes;  // the dump's classes, one "NAME: CLASS" a line, in name order
};

const class_case class_cases[] = {
    {"parfor i = 1:n\n  y(i) = x(i) + m;\nend",
     "i: loop\nm: broadcast\nx: sliced input\ny: sliced output\n"},
    {"parfor i = 1:n\n  x(i) = x(i) * 2;\nend", "i: loop\nx: sliced input-output\n"},
    {"parfor i = 1:n\n  t = x(i);\n  r = r + t;\nend", "i: loop\nr: reduction\nt: temporary\nx: sliced input\n"},
    // Reductions by a function, by concatenation and by subtraction, and
    // through a call with several outputs.
    {"parfor i = 1:n\n  q = max(q, x(i));\nend", "i: loop\nq: reduction\nx: sliced input\n"},
    {"parfor i = 1:n\n  c = [c, i];\nend", "c: reduction\ni: loop\n"},
    {"parfor i = 1:n\n  r = r - i;\nend", "i: loop\nr: reduction\n"},
    {"parfor i = 1:n\n  [a, b] = size(x(i));\n  r = r + a + b;\nend",
     "a: temporary\nb: temporary\ni: loop\nr: reduction\nx: sliced input\n"},
    // Slices by `:`, by braces, by an offset of the loop variable.
    {"parfor i = 1:n\n  y(:, i) = x(:, i);\nend", "i: loop\nx: sliced input\ny: sliced output\n"},
    {"parfor i = 1:n\n  y{i} = x(i + 1);\nend", "i: loop\nx: sliced input\ny: sliced output\n"},
    // An inner loop over a range of broadcast bounds: its variable may index a slice.
    {"parfor i = 1:n\n  for j = 1:m\n    y(i, j) = j;\n  end\nend",
     "i: loop\nj: broadcast loop variable\nm: broadcast\ny: sliced input-output\n"},
    // Reads that are no slice make the whole variable broadcast.
    {"parfor i = 1:n\n  z = x(2 * i);\nend", "i: loop\nx: broadcast\nz: temporary\n"},
    {"parfor i = 1:n\n  z = x(i) + x(i + 1);\nend", "i: loop\nx: broadcast\nz: temporary\n"},
    {"parfor i = 1:n\n  z = x(i);\n  w = x;\nend", "i: loop\nw: temporary\nx: broadcast\nz: temporary\n"},
    // The options of the header are no variables of the body.
    {"parfor (i = 1:n, 4)\n  z = i;\nend", "i: loop\nz: temporary\n"},
};

TEST(MfeIrParallel, EveryVariableOfALoopGetsItsClass) {
  for (const class_case& c : class_cases) {
    const std::string text = std::string("function r = f(x, n, m)\nr = 0; c = []; q = 1;\n") + c.body + "\nend\n";
    for (const char* width : {"", "--utf16 "}) {
      const MfeRun r = ir("classes", text, std::string("--parfor-dump ") + width);
      EXPECT_EQ(r.status, 0) << c.body << "\n" << r.out;
      EXPECT_EQ(classes_of(r.err), c.classes) << c.body << " " << width;
    }
  }
}

TEST(MfeIrParallel, TheDumpIsPrintedOnlyWhenAsked) {
  const std::string text = "function f(x)\nparfor i = 1:3\n  y(i) = x(i);\nend\nparfor k = 1:2\n  z = k;\nend\nend\n";
  const MfeRun quiet = ir("quiet", text);
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  const MfeRun dumped = ir("quiet", text, "--parfor-dump ");
  EXPECT_EQ(dumped.out, quiet.out);
  // One dump per loop, each with the scanner's lists after the classes.
  EXPECT_EQ(classes_of(dumped.err), "i: loop\nx: sliced input\ny: sliced output\n");
  const std::size_t second = dumped.err.find("classes\n", 1);
  ASSERT_NE(second, std::string::npos) << dumped.err;
  EXPECT_EQ(classes_of(dumped.err.substr(second)), "k: loop\nz: temporary\n");
  EXPECT_NE(dumped.err.find("\ninput_vars\nVariable: x\n"), std::string::npos) << dumped.err;
}

// ---- Errors and the warning ----

struct diagnostic_case {
  const char* source;      // a whole function file
  const char* diagnostic;  // the first diagnostic, from its position on
};

#define PARFOR_HEAD "function r = e(x, n)\nt = 0; s = 0;\nparfor i = 1:n\n"
#define SEE_PARFOR(title) " See Parallel for Loops in ORVANT, \"" title "\"."
#define SEE_SPMD " See SPMD in ORVANT, \"Limitations\"."

const diagnostic_case parfor_error_cases[] = {
    {PARFOR_HEAD "  i = 2;\nend\nend\n",
     "4:3: error: Assigning to the loop variable \"i\" of a parfor is not allowed." SEE_PARFOR("Loop Variable")
         MSG_ID("mir_error_parfor_loop_variable_assignment")},
    {PARFOR_HEAD "  y = i(2);\nend\nend\n",
     "4:7: error: Subscripted references to the loop variable \"i\" of a parfor are not allowed."
         SEE_PARFOR("Loop Variable") MSG_ID("mir_error_parfor_loop_variable_subscripted_ref")},
    {PARFOR_HEAD "  z(2) = i;\nend\nend\n",
     "4:3: error: The variable z in a parfor cannot be classified." SEE_PARFOR("Overview")
         MSG_ID("mir_error_parfor_bad_temporary_variable")},
    {PARFOR_HEAD "  y(i) = 1;\n  y(i + 1) = 2;\nend\nend\n",
     "4:3: error: The variable y in a parfor cannot be classified." SEE_PARFOR("Overview")
         MSG_ID("mir_error_parfor_bad_temporary_variable")},
    {PARFOR_HEAD "  y = t;\n  t = 1;\nend\nend\n",
     "4:7: error: The temporary variable t in a parfor is uninitialized." SEE_PARFOR("Uninitialized Temporaries")
         MSG_ID("mir_error_uninitialized_temporary_variable")},
    {PARFOR_HEAD "  s = s + i;\n  s = 1;\nend\nend\n",
     "4:3: error: The variable s is perhaps intended as a reduction variable, but is actually an uninitialized "
     "temporary." SEE_PARFOR("Temporary Variables Intended as Reduction Variables")
         MSG_ID("mir_error_uninitialized_temporary_variable_with_reductions")},
    {PARFOR_HEAD "  s = s + i;\n  s = s * i;\nend\nend\n",
     "5:9: error: Different reduction functions are used for the same variable s."
         SEE_PARFOR("Basic Rules for Reduction Variables") MSG_ID("mir_error_parfor_reduction_same_function")},
    {PARFOR_HEAD "  s = [s, i];\n  s = [i, s];\nend\nend\n",
     "5:8: error: Variable s has a noncommutative reduction function horzcat, but the variable does not occur in the "
     "same argument position in all reduction assignments." SEE_PARFOR("Basic Rules for Reduction Variables")
         MSG_ID("mir_error_parfor_reduction_commutative_inconsistent")},
    {PARFOR_HEAD "  s = s * i;\n  s = i * s;\nend\nend\n",
     "5:9: error: Variable s has a noncommutative reduction function mtimes, but the variable does not occur in the "
     "same argument position in all reduction assignments." SEE_PARFOR("Basic Rules for Reduction Variables")
         MSG_ID("mir_error_parfor_reduction_commutative_inconsistent")},
    {PARFOR_HEAD "  s = [s; i];\n  s = [i; s];\nend\nend\n",
     "5:8: error: Variable s has a noncommutative reduction function vertcat, but the variable does not occur in the "
     "same argument position in all reduction assignments." SEE_PARFOR("Basic Rules for Reduction Variables")
         MSG_ID("mir_error_parfor_reduction_commutative_inconsistent")},
    {PARFOR_HEAD "  s = {s, i};\n  s = {i, s};\nend\nend\n",
     "5:8: error: Variable s has a noncommutative reduction function cellhorzcat, but the variable does not occur in "
     "the same argument position in all reduction assignments." SEE_PARFOR("Basic Rules for Reduction Variables")
         MSG_ID("mir_error_parfor_reduction_commutative_inconsistent")},
    {PARFOR_HEAD "  s = {i; s};\n  s = {s; i};\nend\nend\n",
     "5:8: error: Variable s has a noncommutative reduction function cellvertcat, but the variable does not occur in "
     "the same argument position in all reduction assignments." SEE_PARFOR("Basic Rules for Reduction Variables")
         MSG_ID("mir_error_parfor_reduction_commutative_inconsistent")},
    {PARFOR_HEAD "  s = i - s;\nend\nend\n",
     "4:9: error: Variable s appears in an illegal reduction assignment." SEE_PARFOR("Reduction Variables")
         MSG_ID("mir_error_parfor_illegal_reduction")},
    {PARFOR_HEAD "  persistent p\nend\nend\n",
     "4:3: error: Persistent declarations are not allowed in parfor loops."
         SEE_PARFOR("Global and Persistent Variables") MSG_ID("mir_error_parfor_persistent")},
    {PARFOR_HEAD "  global g\nend\nend\n",
     "4:3: error: Global declarations are not allowed in parfor loops." SEE_PARFOR("Global and Persistent Variables")
         MSG_ID("mir_error_parfor_global")},
    // Placed at the inner loop's term, which stands at its loop variable.
    {PARFOR_HEAD "  parfor j = 1:n\n    y = j;\n  end\nend\nend\n",
     "4:10: error: Parfor loops cannot be nested." SEE_PARFOR("Nested parfor-Loops")
         MSG_ID("mir_error_parfor_nested_loop")},
    {PARFOR_HEAD "  break\nend\nend\n",
     "4:3: error: Break is not allowed in parfor loops." SEE_PARFOR("Break and Return Statements")
         MSG_ID("mir_error_parfor_break")},
    {PARFOR_HEAD "  if i > 2, return, end\nend\nend\n",
     "4:13: error: Return is not allowed in parfor loops." SEE_PARFOR("Break and Return Statements")
         MSG_ID("mir_error_parfor_return")},
    {"function e\nparfor i = 1:3\n  y = g(i);\nend\n  function r = g(a)\n    r = a;\n  end\nend\n",
     "3:7: error: A parfor body cannot refer to a nested function (g)." SEE_PARFOR("Nested Functions")
         MSG_ID("mir_error_parfor_nested_function")},
};

const diagnostic_case spmd_error_cases[] = {
    // Leaving the block through a loop around it, or the function.
    {"function e(n)\nfor k = 1:3\n  spmd\n    break\n  end\nend\nend\n",
     "4:5: error: Continue or break is not allowed in an SPMD block." SEE_SPMD
         MSG_ID("mir_error_spmd_break_continue")},
    {"function e(n)\nwhile n\n  spmd\n    if n, continue, end\n  end\nend\nend\n",
     "4:11: error: Continue or break is not allowed in an SPMD block." SEE_SPMD
         MSG_ID("mir_error_spmd_break_continue")},
    {"function e\nspmd\n  break\nend\nend\n",
     "3:3: error: Continue or break is not allowed in an SPMD block." SEE_SPMD MSG_ID("mir_error_spmd_break_continue")},
    {"function e\nspmd\n  return\nend\nend\n",
     "3:3: error: RETURN statement cannot be used inside an SPMD block." SEE_SPMD MSG_ID("mir_spmd_return")},
    {"function e\nspmd\n  global g\nend\nend\n",
     "3:3: error: Global declarations are not allowed in SPMD blocks." SEE_SPMD MSG_ID("mir_error_spmd_global")},
    {"function e\nspmd\n  persistent p\nend\nend\n",
     "3:3: error: Persistent declarations are not allowed in SPMD blocks." SEE_SPMD
         MSG_ID("mir_error_spmd_persistent")},
    {"function e(n)\nspmd\n  h = @(z) z + n;\nend\nend\n",
     "3:7: error: An anonymous function cannot be defined in an spmd block (@(z)z+n)." SEE_SPMD
         MSG_ID("mir_error_spmd_anonymous_function")},
    {"function e\nspmd\n  y = g(1);\nend\n  function r = g(a)\n    r = a;\n  end\nend\n",
     "3:7: error: An spmd block cannot refer to a nested function (g)." SEE_SPMD
         MSG_ID("mir_error_spmd_nested_function")},
    // Placed at the block.
    {"function e\nspmd\n  y = ans;\nend\nend\n",
     "2:1: error: ans is not supported in an SPMD block." SEE_SPMD MSG_ID("mir_spmd_ans_not_supported")},
    // The nestings: the spmd in an spmd has no link.
    {"function e\nspmd\n  spmd\n  end\nend\nend\n",
     "3:3: error: SPMD loops cannot be nested." MSG_ID("mir_spmd_nesting")},
    {"function e(n)\nparfor i = 1:n\n  spmd\n  end\nend\nend\n",
     "3:3: error: SPMD cannot be used inside a parfor block." SEE_SPMD MSG_ID("mir_parfor_spmd_nesting")},
    {"function e(n)\nspmd (2)\n  parfor i = 1:n\n  end\nend\nend\n",
     "3:3: error: Parfor cannot be used inside an SPMD block." SEE_SPMD MSG_ID("mir_spmd_parfor_nesting")},
};

void expect_errors(const diagnostic_case* begin, const diagnostic_case* end) {
  for (const diagnostic_case* c = begin; c != end; ++c) {
    for (const char* width : {"", "--utf16 "}) {
      const MfeRun r = ir("errors", c->source, width);
      EXPECT_EQ(r.status, 1) << c->source;
      EXPECT_EQ(first_diagnostic(r.out, "errors"), c->diagnostic) << c->source << " " << width;
    }
  }
}

TEST(MfeIrParallel, EveryParforRuleBrokenIsAnErrorAtItsPlace) {
  expect_errors(std::begin(parfor_error_cases), std::end(parfor_error_cases));
}

TEST(MfeIrParallel, EverySpmdLimitationIsAnErrorAtItsPlace) {
  expect_errors(std::begin(spmd_error_cases), std::end(spmd_error_cases));
}

TEST(MfeIrParallel, ATemporaryThatMayBeReadUnsetIsAWarning) {
  const std::string text =
      "function s = w(x)\ns = 0;\nt = 1;\nparfor i = 1:3\n  if x(i) > 0\n    t = x(i);\n  end\n"
      "  s = s + t;\nend\nend\n";
  const MfeRun r = ir("warned", text);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(first_diagnostic(r.out, "warned"),
            "8:11: warning: The temporary variable t will be cleared at the beginning of each iteration of the parfor "
            "loop. Any value assigned to it before the loop will be lost.  If t is used before it is assigned in the "
            "parfor loop, a runtime error will occur." SEE_PARFOR("Temporary Variables")
                MSG_ID("mir_warning_maybe_uninitialized_temporary"));
  EXPECT_NE(r.out.find("(\"parallel-function\" "), std::string::npos) << r.out;
}

// What leaves only a loop inside the block, and what only looks like a
// broken rule, translates.
TEST(MfeIrParallel, WhatKeepsToTheRulesTranslates) {
  const char* const sources[] = {
      "function e\nspmd\n  for j = 1:3\n    if j > 1, break, end\n  end\nend\nend\n",
      "function e\nspmd\n  while true\n    continue\n  end\nend\nend\n",
      "function e(n)\nparfor i = 1:n\n  for j = 1:3\n    if j > 1, break, end\n  end\nend\nend\n",
      // s = s - e is a reduction by plus.
      "function s = e(n)\ns = 0;\nparfor i = 1:n\n  s = s - i;\nend\nend\n",
      // Two blocks and two loops one after the other.
      "function e(n)\nparfor i = 1:n\nend\nparfor i = 1:n\nend\nspmd\nend\nspmd\nend\nend\n",
  };
  for (const char* source : sources) {
    const MfeRun r = ir("kept", source);
    EXPECT_EQ(r.status, 0) << source << "\n" << r.out;
    EXPECT_EQ(r.out.find(": error: "), std::string::npos) << source << "\n" << r.out;
  }
}

// ---- The lowered IR ----

struct lowering_case {
  const char* name;  // the file's name, which names its function
  const char* source;
  const char* ir;  // all that mfe ir prints: the term, the called functions
};

const lowering_case lowering_cases[] = {
    // A sum over a sliced input: the reduction function serves as the
    // reduce function with its identity 0; no broadcast, so F; no outputs,
    // so no consume.
    {"e1", "function s = e1(x)\ns = 0;\nparfor i = 1:3\n  s = s + x(i);\nend\nend\n",
     "((lambda (e1#1 F%1#1) e1#1) (letrec (lambda (e1#2 F%1#2) (multiple-values (lambda (x#1) ((lambda (x#2 "
     "s#1) (; (; (copy-mxarray-argument x#2)) (; (call-with-exit (lambda (return%) ((lambda (i#1 ans#1) "
     "((lambda (supply%1) (tvo-function-body (; (= s#1 (int-to-mxarray 0)) (; (=ans ans#1 ([M-ans-function "
     "parfor_sliced_fcnhdl_check] (string-to-mxarray 'x') (variable-reference x#2))) (\"parallel-function\" "
     "\"nil\" \"nil\" ans#1 (_colonobj (int-to-mxarray 1) (int-to-mxarray 3)) [M-procedure F%1] (list-of) \"nil\" "
     "[M-procedure supply%1] [M-function plus] (list-of s#1 [M-function plus] false) (list-of 0.0) \"nil\" "
     "(list-of) (list-of)))))) (\"supply\" supply%1 i#1 (list-of) (list-of) (list-of x#2) (list-of (list-of "
     "(variable-value (@ i#1) 'i')))))) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray)))) (; "
     "(validate-output (@ s#1) 1 (mxarray-to-int (nargout)) 's' 'e1')) (multiple-values (@ s#1))))) (new x#1) "
     "(new UNASSIGNED_mxArray))) (\"F\" F%1#2 i#1 i#2 false continue% (list-of ans#1) (list-of ans#2) (list-of) "
     "(list-of s#1) (list-of s#2) (list-of) (list-of) (list-of) (list-of x#3) (list-of) (list-of) (list-of) "
     "(list-of) (list-of) (list-of) (= s#1 ([M-function plus] (variable-value (@ s#1) 's') (indexref '(?)' "
     "(rparen (input-variable-value (@ x#3) 'x') (variable-reference i#2))))))))))\ncalls:\nplus\n"},
    // A broadcast k makes the loop function makeF%1; the second loop gets
    // the next serials; y is a sliced output, then a sliced input-output.
    {"e3",
     "function y = e3(x, k)\nparfor i = 1:3\n  y(i) = x(i) + k;\nend\nparfor j = 1:3\n  y(j) = 2 * y(j);\nend\n"
     "end\n",
     "((lambda (e3#1 F%2#1 makeF%1#1) e3#1) (letrec (lambda (e3#2 F%2#2 makeF%1#2) (multiple-values (lambda "
     "(x#1 k#1) ((lambda (x#2 k#2 y#1) (; (; (copy-mxarray-argument x#2) (copy-mxarray-argument k#2)) (; "
     "(call-with-exit (lambda (return%) ((lambda (i#1 ans#1 j#1) ((lambda (consume%1 supply%1 consume%2 "
     "supply%2) (tvo-function-body (; (; (=ans ans#1 ([M-ans-function parfor_sliced_fcnhdl_check] "
     "(string-to-mxarray 'x') (variable-reference x#2))) (\"parallel-function\" \"nil\" \"nil\" ans#1 (_colonobj "
     "(int-to-mxarray 1) (int-to-mxarray 3)) [M-procedure makeF%1] (list-of k#2) [M-procedure consume%1] "
     "[M-procedure supply%1] \"nil\" (list-of) (list-of) \"nil\" (list-of) (list-of))) (; (=ans ans#1 "
     "([M-ans-function parfor_sliced_fcnhdl_check])) (\"parallel-function\" \"nil\" \"nil\" ans#1 (_colonobj "
     "(int-to-mxarray 1) (int-to-mxarray 3)) [M-procedure F%2] (list-of) [M-procedure consume%2] [M-procedure "
     "supply%2] \"nil\" (list-of) (list-of) \"nil\" (list-of) (list-of)))))) (\"consume\" consume%1 i#1 (list-of) "
     "(list-of) (list-of y#1) (list-of (list-of (variable-value (@ i#1) 'i')))) (\"supply\" supply%1 i#1 "
     "(list-of) (list-of) (list-of x#2) (list-of (list-of (variable-value (@ i#1) 'i')))) (\"consume\" "
     "consume%2 j#1 (list-of y#1) (list-of (list-of (variable-value (@ j#1) 'j'))) (list-of) (list-of)) "
     "(\"supply\" supply%2 j#1 (list-of y#1) (list-of (list-of (variable-value (@ j#1) 'j'))) (list-of) "
     "(list-of)))) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray)))) (; "
     "(validate-output (@ y#1) 1 (mxarray-to-int (nargout)) 'y' 'e3')) (multiple-values (@ y#1))))) (new x#1) "
     "(new k#1) (new UNASSIGNED_mxArray))) (\"F\" F%2#2 j#1 j#2 false continue%#1 (list-of ans#1) (list-of "
     "ans#2) (list-of) (list-of) (list-of) (list-of) (list-of) (list-of) (list-of) (list-of) (list-of y#2) "
     "(list-of) (list-of) (list-of) (list-of) (indexassign '(?)' (lparen y#2 (variable-reference j#2)) "
     "([M-function mtimes] (int-to-mxarray 2) (indexref '(?)' (rparen (variable-value (@ y#2) 'y') "
     "(variable-reference j#2)))))) (\"F\" makeF%1#2 i#1 i#2 false continue%#2 (list-of ans#1) (list-of ans#3) "
     "(list-of) (list-of) (list-of) (list-of) (list-of) (list-of) (list-of x#3) (list-of y#3) (list-of) "
     "(list-of k#2) (list-of k#3) (list-of) (list-of) (indexassign '(?)' (lparen y#3 (variable-reference "
     "i#2)) ([M-function plus] (indexref '(?)' (rparen (input-variable-value (@ x#3) 'x') (variable-reference "
     "i#2))) (input-variable-value (@ k#2) 'k'))))))))\ncalls:\nmtimes\nplus\n"},
    // An spmd block: its evaluator call, the generated functions, and the
    // called functions they name.
    {"e2", "function e2\nspmd\n  y = 1;\nend\nend\n",
     "((lambda (e2#1 get_f%0#1) e2#1) (letrec (lambda (e2#2 get_f%0#2) (multiple-values (lambda () (; "
     "(call-with-exit (lambda (return%#1) ((lambda (y#1 ans#1) ((lambda (e2/do_spmd_feval%1#1 "
     "e2/assign_outputs%1#1) (tvo-function-body (; (=ans ans#1 ([M-ans-function e2/do_spmd_feval%1]))))) "
     "(letrec (lambda (e2/do_spmd_feval%1#2 e2/assign_outputs%1#2) (multiple-values (lambda () (; "
     "(call-with-exit (lambda (return%#2) ((lambda (inputs#1 initial_outputs f#1 get_outputs#1 "
     "unpack_inputs#1 ans#2) (tvo-function-body (; (= inputs#1 ([M-function cell] (int-to-mxarray 1) "
     "(int-to-mxarray 0))) (= initial_outputs ([M-function cell] (int-to-mxarray 1) (int-to-mxarray 1))) "
     "(M-try-catch (lambda () (indexassign '(?)' (lbrace initial_outputs (int-to-mxarray 1)) (cellhorzcat "
     "(list (@ y#1))))) (lambda () (nop))) ([M-procedure get_f%0] (result-list f#1 get_outputs#1 "
     "unpack_inputs#1) (@ inputs#1)) (=ans ans#2 ([M-ans-function spmd_feval] (@ f#1) (function-to-mxarray "
     "[M-procedure e2/assign_outputs%1]) (@ get_outputs#1) (@ unpack_inputs#1) (@ initial_outputs) (@ "
     "inputs#1)))))) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray) (new "
     "UNASSIGNED_mxArray) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray)))) (;) (multiple-values))) "
     "(lambda (y#2) ((lambda (y#3) (; (; (copy-mxarray-argument y#3)) (; (call-with-exit (lambda (return%#3) "
     "(tvo-function-body (; (if-elseif-else (convert-mxarray-to-bool ([M-function not] ([M-function isempty] "
     "(@ y#3)))) (lambda () (= y#1 (indexref '(?)' (rbrace (@ y#3) (int-to-mxarray 1)))))))))) (;) "
     "(multiple-values)))) (new y#2)))))))) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray)))) (;) "
     "(multiple-values))) (lambda (inputs#2) ((lambda (inputs#3 f#2 get_outputs#2 unpack_inputs#2) (; (; "
     "(copy-mxarray-argument inputs#3)) (; (call-with-exit (lambda (return%#4) ((lambda (y#4) ((lambda "
     "(get_f%0/unpack_inputs%0#1 get_f%0/body%0#1 get_f%0/get_outputs%0#1) (tvo-function-body (; (= f#2 "
     "(function-to-mxarray [M-procedure get_f%0/body%0])) (= get_outputs#2 (function-to-mxarray [M-procedure "
     "get_f%0/get_outputs%0])) (= unpack_inputs#2 (function-to-mxarray [M-procedure "
     "get_f%0/unpack_inputs%0]))))) (letrec (lambda (get_f%0/unpack_inputs%0#2 get_f%0/body%0#2 "
     "get_f%0/get_outputs%0#2) (multiple-values (lambda (resolve_ref%0#1) ((lambda (resolve_ref%0#2) (; (; "
     "(copy-mxarray-argument resolve_ref%0#2)) (; (call-with-exit (lambda (return%#5) (tvo-function-body (; "
     "(= inputs#3 (M-empty)))))) (;) (multiple-values)))) (new resolve_ref%0#1))) (lambda () (; "
     "(call-with-exit (lambda (return%#6) ((lambda (ans#3) (tvo-function-body (; (=ans ans#3 ([M-ans-function "
     "_workspace_transparency] (int-to-mxarray 1))) (= y#4 (int-to-mxarray 1))))) (new UNASSIGNED_mxArray)))) "
     "(;) (multiple-values))) (lambda () ((lambda (o) (; (call-with-exit (lambda (return%#7) "
     "(tvo-function-body (; (= o ([M-function cell] (int-to-mxarray 1) (int-to-mxarray 1))) (M-try-catch "
     "(lambda () (indexassign '(?)' (lbrace o (int-to-mxarray 1)) (cellhorzcat (list (@ y#4))))) (lambda () "
     "(nop))))))) (; (validate-output (@ o) 1 (mxarray-to-int (nargout)) 'o' 'get_f%0')) (multiple-values (@ "
     "o)))) (new UNASSIGNED_mxArray)))))))) (new UNASSIGNED_mxArray)))) (; (validate-output (@ f#2) 1 "
     "(mxarray-to-int (nargout)) 'f' 'get_f%0') (validate-output (@ get_outputs#2) 2 (mxarray-to-int "
     "(nargout)) 'get_outputs' 'get_f%0') (validate-output (@ unpack_inputs#2) 3 (mxarray-to-int (nargout)) "
     "'unpack_inputs' 'get_f%0')) (multiple-values (@ f#2) (@ get_outputs#2) (@ unpack_inputs#2))))) (new "
     "inputs#2) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray) (new "
     "UNASSIGNED_mxArray)))))))\ncalls:\n_workspace_transparency\ncell\ne2/assign_outputs%1\ne2/do_spmd_feval%1\nget"
     "_f%0\nisempty\nnot\nspmd_feval\n"},
    // In a script both statements are evaluated from their source text.
    {"sc", "x = 1;\nparfor i = 1:3\n  y(i) = i;\nend\nspmd (2)\n  z = x;\nend\n",
     "((lambda (sc) sc) (lambda (continue% break%) ((lambda (x i y ans z) (call-with-exit (lambda (return%) "
     "(tvo-function-body (; (= x (int-to-mxarray 1)) (=ans ans ([M-ans-function eval] [mxArray 'parfor i = "
     "1:3\\n  y(i) = i;\\nend'])) (=ans ans ([M-ans-function eval] [mxArray 'spmd (2)\\n  z = x;\\nend']))))))) "
     "(new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray) "
     "(new UNASSIGNED_mxArray))))\ncalls:\neval\n"},
};

TEST(MfeIrParallel, LoweredStatementsPrintAsExpected) {
  for (const lowering_case& c : lowering_cases) {
    for (const char* width : {"", "--utf16 "}) {
      const MfeRun r = ir(c.name, c.source, width);
      EXPECT_EQ(r.status, 0) << c.source;
      EXPECT_EQ(r.out, c.ir) << c.source << " " << width;
    }
  }
}

// Several reductions: a reduce function when there is more than one of a
// kind, a concat function for the noncommutative ones (mtimes and
// concatenation), whose operands F evaluates reversed.
TEST(MfeIrParallel, ReductionsOfEachKindGetTheirFunctions) {
  const MfeRun r = ir("red",
                      "function [s, a, p, c] = red(x)\ns = 0; a = 0; p = 1; c = [];\nparfor i = 1:3\n  s = s + x(i);\n"
                      "  a = a + i;\n  p = p * x(i);\n  c = [c, x(i)];\nend\nend\n");
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* fragment : {
           "[M-procedure reduce%1] (list-of s#1 [M-function plus] false a#1 [M-function plus] false)"
           " (list-of 0.0 0.0) [M-procedure concat%1] (list-of p#1 [M-function mtimes] false c#1 horzcat false)"
           " (list-of 1.0 \"empty\"))",
           "(\"reduce\" reduce%1 (list-of s#1 [M-function plus] false a#1 [M-function plus] false) (list-of 0.0 0.0))",
           "(\"concat\" concat%1 (list-of p#1 [M-function mtimes] false c#1 horzcat false) (list-of 1.0 \"empty\"))",
           "(= p#1 ([M-function mtimes] (indexref '(?)' (rparen (input-variable-value (@ x#3) 'x') (variable-reference "
           "i#2))) (variable-value (@ p#1) 'p')))",
       }) {
    EXPECT_NE(r.out.find(fragment), std::string::npos) << fragment << "\n" << r.out;
  }
}

// A local function named plus takes plus's identity away: the sum is still
// a reduction, through a reduce function and the marked assignments.
TEST(MfeIrParallel, ALocalFunctionShadowsAReductionsBuiltinMeaning) {
  const MfeRun r = ir("shadow",
                      "function s = shadow(x)\ns = 0;\nparfor i = 1:3\n  s = s + x(i);\nend\nend\n"
                      "function r = plus(a, b)\nr = a;\nend\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("[M-procedure reduce%1] (list-of s#1 [M-function plus] false) (list-of) \"nil\""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("(\"reduction-without-identity\" "), std::string::npos) << r.out;

  // The methods of a class file (dotted names) shadow nothing: the sum keeps
  // plus's identity.
  const MfeRun method = ir("Acc",
                           "classdef Acc\n  methods\n    function s = total(obj, x)\n      s = 0;\n"
                           "      parfor i = 1:3\n        s = s + x(i);\n      end\n    end\n"
                           "    function r = plus(a, b)\n      r = a;\n    end\n  end\nend\n");
  ASSERT_EQ(method.status, 0) << method.out;
  EXPECT_NE(method.out.find("[M-function plus] (list-of s#1 [M-function plus] false) (list-of 0.0) \"nil\""),
            std::string::npos)
      << method.out;
}

// Which functions of a file shadow a builtin reduction function: those
// after the file's first (its main function or first statement), in a
// file of functions with or without `end`, and in a class file, whose
// generated constructor wrapper comes first and whose methods have dotted
// names. A shadowed plus loses its identity; otherwise the identity 0 stays.
TEST(MfeIrParallel, OnlyTheFilesLaterFunctionsShadowABuiltin) {
  const char* const kept = "[M-function plus] (list-of s#1 [M-function plus] false) (list-of 0.0) \"nil\"";
  const char* const shadowed = "[M-procedure reduce%1] (list-of s#1 [M-function plus] false) (list-of) \"nil\"";
#define SUM_LOOP "s = 0;\nparfor i = 1:3\n  s = s + x(i);\nend\n"
  const struct {
    const char* name;
    const char* source;
    const char* reduction;
  } cases[] = {
      {"plus", "function s = plus(x)\n" SUM_LOOP "end\n", kept},
      {"helper_only", "function s = helper_only(x)\n" SUM_LOOP "end\nfunction r = helper(a)\nr = a;\nend\n", kept},
      // The shadowing function is not the second: every later one is looked at.
      {"closed_form",
       "function s = closed_form(x)\n" SUM_LOOP "end\nfunction r = helper(a)\nr = a;\nend\n"
       "function r = plus(a, b)\nr = a;\nend\n",
       shadowed},
      {"open_form",
       "function s = open_form(x)\n" SUM_LOOP "function r = helper(a)\nr = a;\nfunction r = plus(a, b)\nr = a;\n",
       shadowed},
      {"Cls",
       "classdef Cls\n  methods\n    function s = total(obj, x)\n      " SUM_LOOP "    end\n  end\nend\n"
       "function r = plus(a, b)\nr = a;\nend\n",
       shadowed},
  };
#undef SUM_LOOP
  for (const auto& c : cases) {
    for (const char* width : {"", "--utf16 "}) {
      const MfeRun r = ir(c.name, c.source, width);
      ASSERT_EQ(r.status, 0) << c.name << "\n" << r.out;
      EXPECT_NE(r.out.find(c.reduction), std::string::npos) << c.name << " " << width << "\n" << r.out;
    }
  }
}

// An inner loop's variable that indexes a slice is marked with the start
// of its range, and the range itself as a broadcast range.
TEST(MfeIrParallel, ABroadcastLoopVariableIsMarked) {
  const MfeRun r = ir("lcv", "function y = lcv(m, n)\ny = zeros(n, m);\nparfor i = 1:n\n  for j = 1:m\n"
                             "    y(i, j) = i + j;\n  end\nend\nend\n");
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* fragment : {
           "(M-for j#1 (\"broadcast-colonobj\" (_colonobj (int-to-mxarray 1) (input-variable-value (@ m#2) 'm')))",
           "(\"broadcast-lcv\" (variable-value (@ j#1) 'j') (int-to-mxarray 1))",
       }) {
    EXPECT_NE(r.out.find(fragment), std::string::npos) << fragment << "\n" << r.out;
  }
}

// Each spmd block takes the serials that the generated functions before it
// leave: the second block's names carry the next ones.
TEST(MfeIrParallel, ASecondSpmdBlockGetsTheNextSerials) {
  const MfeRun r = ir("twice", "function twice\nspmd\n  a = 1;\nend\nspmd\n  b = 2;\nend\nend\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("(=ans ans#1 ([M-ans-function twice/do_spmd_feval%1])) "
                       "(=ans ans#1 ([M-ans-function twice/do_spmd_feval%2]))"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\ncalls:\n_workspace_transparency\ncell\nget_f%0\nget_f%1\nisempty\nnot\nspmd_feval\n"
                       "twice/assign_outputs%1\ntwice/assign_outputs%2\n"
                       "twice/do_spmd_feval%1\ntwice/do_spmd_feval%2\n"),
            std::string::npos)
      << r.out;
}

// The source region of a statement ends with its `end`, whatever follows
// on that line.
TEST(MfeIrParallel, AScriptsRegionEndsWithTheStatementsEnd) {
  const MfeRun r = ir("region", "parfor i = 1:3\n  y(i) = i;\nend, z = 1; % done\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("([M-ans-function eval] [mxArray 'parfor i = 1:3\\n  y(i) = i;\\nend'])"), std::string::npos)
      << r.out;
}

// Statement input lowers a loop that begins the text, its generated names
// then ending in the statement's text; a loop after other statements is
// evaluated from its text.
TEST(MfeIrParallel, StatementInputLowersOnlyALoopThatBeginsIt) {
  const std::string loop = "parfor i = 1:3\n  y(i) = i;\nend";
  const MfeRun first = ir("first", loop + "\n", "--goal statement ");
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_NE(first.out.find("[M-procedure F%1()" + loop + "] (list-of) [M-procedure consume%1()" + loop + "] \"nil\""),
            std::string::npos)
      << first.out;
  const MfeRun later = ir("later", "x = 1; " + loop + "\n", "--goal statement ");
  ASSERT_EQ(later.status, 0) << later.out;
  EXPECT_NE(later.out.find("(=ans ans ([M-ans-function eval] [mxArray 'parfor i = 1:3\\n  y(i) = i;\\nend']))"),
            std::string::npos)
      << later.out;
  EXPECT_EQ(later.out.find("parallel-function"), std::string::npos) << later.out;
}

// A P-coded script cannot evaluate its source text: both statements are
// refused there, while a P-coded function lowers them (its positions are
// lines).
TEST(MfeIrParallel, PcodedScriptsRefuseTheStatements) {
  struct pcode_case {
    const char* name;
    const char* source;
    const char* diagnostic;  // after "NAME.p:"
  };
  const pcode_case cases[] = {
      {"pscript1", "x = 1;\nparfor i = 1:3\n  y(i) = i;\nend\n",
       "1:1: error: Parfor statements are not supported in P-code script files (@FILE@). See Fenwarp Release Notes, "
       "\"Limitations\"." MSG_ID("mir_parfor_not_supported_in_pcode_script_files")},
      {"pscript2", "x = 1;\nspmd\n  z = 1;\nend\n",
       "1:1: error: SPMD statements are not supported in P-code script files (@FILE@)." SEE_SPMD
           MSG_ID("mir_spmd_not_supported_in_pcode_script_files")},
      {"pfunction", "function pfunction\nspmd\n  return\nend\nend\n",
       "3:1: error: RETURN statement cannot be used inside an SPMD block." SEE_SPMD MSG_ID("mir_spmd_return")},
  };
  for (const pcode_case& c : cases) {
    const std::string source = mfetest::write_temp_file(std::string(c.name) + ".m", c.source);
    const std::string pfile = mfetest::temp_dir() + c.name + ".p";
    ASSERT_EQ(mfetest::run_mfe("pcode " + source + " -o " + pfile).status, 0);
    const MfeRun r = mfetest::run_mfe("ir " + pfile, Streams::apart);
    EXPECT_EQ(r.status, 1) << r.out;
    std::string expected = c.diagnostic;
    const std::size_t at = expected.find("@FILE@");
    if (at != std::string::npos) expected.replace(at, 6, pfile);
    const std::size_t line = r.out.find(pfile + ":");
    ASSERT_NE(line, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(line + pfile.size() + 1), expected) << c.source;
  }
  const std::string lowered =
      mfetest::write_temp_file("pfunction2.m", "function pfunction2\nparfor i = 1:3\n  y(i) = i;\nend\nend\n");
  const std::string pfile = mfetest::temp_dir() + "pfunction2.p";
  ASSERT_EQ(mfetest::run_mfe("pcode " + lowered + " -o " + pfile).status, 0);
  const MfeRun r = mfetest::run_mfe("ir " + pfile, Streams::apart);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("(\"parallel-function\" "), std::string::npos) << r.out;
}

}  // namespace
