// `mfe fold` as a user runs it: usage, errors of the code, exit status, and
// the folds of a file, before and after, with the rules applied.

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/mfe_run.h"

namespace {

using mfetest::MfeRun;

// Uses run_mfe's default streams, under which these tests find the usage messages, the diagnostics
// and the folded IR alike in `out`. The table test at the end needs errors kept separate and calls
// run_mfe itself.
MfeRun mfe(const std::string& args) { return mfetest::run_mfe(args); }

// Status 2 means the command could not be carried out as given; errors in the code being folded
// give 1, as the next test checks.
TEST(MfeFold, UsageErrorsExitWithTwo) {
  // In turn: no file, an unknown option, two files, and a goal that does not exist.
  for (const char* args : {"fold", "fold --bogus x.m", "fold a.m b.m", "fold --goal nowhere x.m"}) {
    MfeRun r = mfe(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.out.find("mfe fold:"), std::string::npos) << args << r.out;
  }
  // The command line is well formed here, so the message must name the failed read and not just
  // the command.
  MfeRun missing = mfe("fold " + mfetest::temp_dir() + "no_such_file.m");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("cannot read"), std::string::npos) << missing.out;
}

TEST(MfeFold, ErrorsOfTheCodeArePlacedAsCheckPlacesThem) {
  const std::string bad = mfetest::write_temp_file("fold_bad.m", "x = 1;\ny = (2 +\n");
  for (const char* options : {"", "--utf16 ", "--tvo "}) {
    MfeRun r = mfe(std::string("fold ") + options + bad);
    EXPECT_EQ(r.status, 1) << options;
    EXPECT_NE(r.out.find(bad + ":2:"), std::string::npos) << options << r.out;
    // No "before:" heading may appear: a file that fails to parse prints no IR at all, not even
    // the unfolded one.
    EXPECT_EQ(r.out.find("before:"), std::string::npos) << options << r.out;
  }
}

TEST(MfeFold, FoldsAFileAndNamesTheRulesApplied) {
  // Each statement gives a different rule something to do: a constant sum, a constant matrix, a
  // condition known to be true, a call with a constant argument, and a loop over a constant range.
  const std::string file = mfetest::write_temp_file("fold_constants.m",
                                                    "function r = fold_constants(a)\n"
                                                    "x = 1 + 2;\n"
                                                    "m = [1 2; 3 4];\n"
                                                    "if true\n"
                                                    "  r = sin(0) + x;\n"
                                                    "end\n"
                                                    "for k = 1:3\n"
                                                    "  a = a + k;\n"
                                                    "end\n");
  MfeRun r = mfe("fold " + file);
  // Stops the test at once, since the sections cut out below exist only after a successful run.
  ASSERT_EQ(r.status, 0) << r.out;
  const std::size_t before = r.out.find("before:\n");
  const std::size_t after = r.out.find("after:\n");
  const std::size_t rules = r.out.find("rules:\n");
  // All three headings must be present before the substr calls: a missing "before:" or "after:"
  // would give npos as a start position, and substr would throw. The cuts also rely on the order
  // before, after, rules.
  ASSERT_TRUE(before != std::string::npos && after != std::string::npos && rules != std::string::npos) << r.out;
  const std::string translated = r.out.substr(before, after - before);
  const std::string folded = r.out.substr(after, rules - after);
  // The "before" section must still hold the sum unfolded, which shows that 3.0 comes from the
  // fold and not from the translation.
  EXPECT_NE(translated.find("(= x ([M-function plus] (int-to-mxarray 1) (int-to-mxarray 2)))"), std::string::npos);
  // 1 + 2 becomes 3.0, and [1 2; 3 4] is stored by columns as 1 3 2 4. sin(0) becomes 0.0, but the
  // addition to x stays: x is read as a variable even though 3.0 was just assigned to it. The loop
  // over 1:3 ends on a test of its counter against the constant 3.
  for (const char* piece : {"(= x [mxArray 3.0])", "(= m [mxArray matrix(2, 2, double) 1.0 3.0 2.0 4.0])",
                            "(= r ([M-function plus] [mxArray 0.0] (variable-value (@ x) 'x')))",
                            "(loop-end-test (@ k%cnt) 3)"}) {
    EXPECT_NE(folded.find(piece), std::string::npos) << piece << "\n" << folded;
  }
  // With a condition known to be true, only the branch's assignment remains, so the conditional
  // itself must be gone.
  EXPECT_EQ(folded.find("if-elseif-else (convert-mxarray-to-bool"), std::string::npos) << folded;
  for (const char* rule : {"percolate-binary-double-to-mxarray", "if-true", "fold_mxarray_functions",
                           "M-for-colonobj-int-e", "fold-vector-to-matrix-mxarray"}) {
    // The search starts at the "rules:" heading, so that IR text cannot match. The two spaces
    // before the name and the newline after it make the whole name match, not a part of a longer
    // one.
    EXPECT_NE(r.out.find(std::string("  ") + rule + "\n", rules), std::string::npos) << rule << "\n" << r.out;
  }
}

// Good input under --tvo and the statement and expression goals: the whole
// output, the IR before and after the fold (and after the TVO rewrite) and
// the rules applied, the same in both widths.
struct fold_case {
  // Also appears in the expected IR, as the name of the outer lambda, so renaming a case means
  // changing its output too.
  const char* name;     // the file's name, which names its function
  // Placed after the width option and before the file. Adding --tvo also adds the "tvo:" and "tvo
  // rules:" sections to the output.
  const char* options;  // before the file
  const char* text;
  // Compared character by character, including the rule counts, which are right-aligned in eight
  // columns and followed by two spaces.
  const char* output;
};

// The counts can be checked against the IR. In tvo_stmt four int-to-mxarray calls stand before the
// fold and fold-bool-or-int-to-mxarray is counted 4 times, so the 1 in the dropped branch z = 1
// was folded too. There 1 > 2 is false, which leaves the else branch, and the single complex
// element turns the whole row complex: 1+0i 0+2i. In sum only the constant 1 can fold, as the
// value of a is not known.
const fold_case fold_cases[] = {
    {"tvo_fn", "--tvo", "function r = tvo_fn(a)\nx = 1 + 2;\nr = a(x);\nend\n",
     "before:\n"
     "((lambda (tvo_fn#1) tvo_fn#1) (letrec (lambda (tvo_fn#2) (multiple-values (lambda (a#1) ((lambda (a#2 r) (; (; "
     "(copy-mxarray-argument a#2)) (; (call-with-exit (lambda (return%) ((lambda (x) (tvo-function-body (; (= x "
     "([M-function plus] (int-to-mxarray 1) (int-to-mxarray 2))) (= r (indexref '(?)' (rparen (input-variable-value "
     "(@ a#2) 'a') (variable-value (@ x) 'x'))))))) (new UNASSIGNED_mxArray)))) (; (validate-output (@ r) 1 "
     "(mxarray-to-int (nargout)) 'r' 'tvo_fn')) (multiple-values (@ r))))) (new a#1) (new UNASSIGNED_mxArray)))))))\n"
     "after:\n"
     "((lambda (tvo_fn#1) tvo_fn#1) (letrec (lambda (tvo_fn#2) (multiple-values (lambda (a#1) ((lambda (a#2 r) (; "
     "(copy-mxarray-argument a#2) (call-with-exit (lambda (return%) ((lambda (x) (; (= x [mxArray 3.0]) (= r (indexref "
     "'(?)' (rparen (input-variable-value (@ a#2) 'a') (variable-value (@ x) 'x')))))) (new UNASSIGNED_mxArray)))) "
     "(validate-output (@ r) 1 (mxarray-to-int (nargout)) 'r' 'tvo_fn') (multiple-values (@ r)))) (new a#1) (new "
     "UNASSIGNED_mxArray)))))))\n"
     "tvo:\n"
     "((lambda (tvo_fn#1) tvo_fn#1) (letrec (lambda (tvo_fn#2) (lambda (a#1) ((lambda (a#2 r) (; (call-with-exit "
     "(lambda (return%) ((lambda (x) (; (= x [mxArray 3.0]) (= r (rparen (input-variable-value (@ a#2) 'a') "
     "(variable-value (@ x) 'x'))))) (new UNASSIGNED_mxArray)))) (validate-output (@ r) 1 (mxarray-to-int (nargout)) "
     "'r' 'tvo_fn') (@ r))) (new a#1) (new UNASSIGNED_mxArray))))))\n"
     "rules:\n"
     "       2  semicolon-elimination\n"
     "       1  flatten-semi\n"
     "       1  percolate-binary-double-to-mxarray\n"
     "       2  fold-bool-or-int-to-mxarray\n"
     "       1  remove-function-body-wrapper\n"
     "tvo rules:\n"
     "       1  remove-copy-mxarray\n"
     "       2  remove-multiple-values\n"
     "       1  remove-indexref\n"
     "       1  remove-nop\n"},
    // A TVO rewrite with nothing to do lists no rule.
    {"tvo_stmt", "--goal statement --tvo", "if 1 > 2\n  z = 1;\nelse\n  z = [1, 2i];\nend\n",
     "before:\n"
     "((lambda (tvo_stmt) tvo_stmt) (lambda () ((lambda (z) (call-with-exit (lambda (return%) (tvo-function-body "
     "(if-elseif-else (convert-mxarray-to-bool ([M-function gt] (int-to-mxarray 1) (int-to-mxarray 2))) (lambda () (= z "
     "(int-to-mxarray 1))) (lambda () (= z (horzcat (int-to-mxarray 1) (complex-to-mxarray 0+2i))))))))) (new "
     "UNASSIGNED_mxArray))))\n"
     "after:\n"
     "((lambda (tvo_stmt) tvo_stmt) (lambda () ((lambda (z) (call-with-exit (lambda (return%) (= z [mxArray "
     "matrix(1, 2, double) 1+0i 0+2i])))) (new UNASSIGNED_mxArray))))\n"
     "tvo:\n"
     "((lambda (tvo_stmt) tvo_stmt) (lambda () ((lambda (z) (call-with-exit (lambda (return%) (= z [mxArray "
     "matrix(1, 2, double) 1+0i 0+2i])))) (new UNASSIGNED_mxArray))))\n"
     "rules:\n"
     "       1  percolate-relational-double-to-mxarray\n"
     "       1  fold_mxarray_horzcat_vertcat\n"
     "       1  fold-complex-to-mxarray\n"
     "       4  fold-bool-or-int-to-mxarray\n"
     "       1  fold-scalar-bool\n"
     "       1  if-false-else\n"
     "       1  remove-function-body-wrapper\n"
     "tvo rules:\n"},
    // Statements: the folded value is assigned, a display stays; the
    // displayed statement's own sequence is flattened.
    {"stmts", "--goal statement", "x = 2 * 3;\ny = x\n",
     "before:\n"
     "((lambda (stmts) stmts) (lambda () ((lambda (x y) (call-with-exit (lambda (return%) (tvo-function-body (; (= x "
     "([M-function mtimes] (int-to-mxarray 2) (int-to-mxarray 3))) (; (= y (variable-value (@ x) 'x')) "
     "(print-named-matrix (variable-value (@ y) 'y') 'y'))))))) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray))))\n"
     "after:\n"
     "((lambda (stmts) stmts) (lambda () ((lambda (x y) (call-with-exit (lambda (return%) (; (= x [mxArray 6.0]) (= y "
     "(variable-value (@ x) 'x')) (print-named-matrix (variable-value (@ y) 'y') 'y'))))) (new UNASSIGNED_mxArray) "
     "(new UNASSIGNED_mxArray))))\n"
     "rules:\n"
     "       1  flatten-semi\n"
     "       1  percolate-binary-double-to-mxarray\n"
     "       2  fold-bool-or-int-to-mxarray\n"
     "       1  remove-function-body-wrapper\n"},
    // An expression: a matrix of constants becomes one array constant,
    // stored by columns; a call of an unknown name keeps its operands folded.
    {"matrix", "--goal expression", "[1 2; 3 4]",
     "before:\n"
     "((lambda (matrix) matrix) (lambda () (call-with-exit (lambda (return%) (tvo-function-body (vertcat (horzcat "
     "(int-to-mxarray 1) (int-to-mxarray 2)) (horzcat (int-to-mxarray 3) (int-to-mxarray 4))))))))\n"
     "after:\n"
     "((lambda (matrix) matrix) (lambda () (call-with-exit (lambda (return%) [mxArray matrix(2, 2, double) 1.0 3.0 2.0 "
     "4.0]))))\n"
     "rules:\n"
     "       2  fold-make-double-vector\n"
     "       2  percolate-non-complex-horzcat\n"
     "       1  fold_mxarray_horzcat_vertcat\n"
     "       4  fold-bool-or-int-to-mxarray\n"
     "       2  fold-vector-to-matrix-mxarray\n"
     "       1  remove-function-body-wrapper\n"},
    {"sum", "--goal expression", "a + 1",
     "before:\n"
     "((lambda (sum) sum) (lambda () ((lambda (a) (call-with-exit (lambda (return%) (tvo-function-body ([M-ans-function "
     "plus] (call-M-value-simple (variable-value (@ a) 'a') [M-function a]) (int-to-mxarray 1)))))) (new "
     "UNASSIGNED_mxArray))))\n"
     "after:\n"
     "((lambda (sum) sum) (lambda () ((lambda (a) (call-with-exit (lambda (return%) ([M-ans-function plus] "
     "(call-M-value-simple (variable-value (@ a) 'a') [M-function a]) [mxArray 1.0])))) (new UNASSIGNED_mxArray))))\n"
     "rules:\n"
     "       1  fold-bool-or-int-to-mxarray\n"
     "       1  remove-function-body-wrapper\n"},
};

TEST(MfeFold, TvoAndTheStatementAndExpressionGoalsPrintEveryStage) {
  for (const fold_case& c : fold_cases) {
    // The file must carry the case's name, because the printed IR repeats it.
    const std::string file = mfetest::write_temp_file(std::string(c.name) + ".m", c.text);
    for (const char* width : {"", "--utf16 "}) {
      // The streams are kept apart so that `out` can be compared whole, with nothing from the
      // error stream mixed in.
      MfeRun r = mfetest::run_mfe(std::string("fold ") + width + c.options + " " + file, mfetest::Streams::apart);
      EXPECT_EQ(r.status, 0) << c.name << " " << width << r.err;
      // A successful fold must be silent on the error stream; a stray warning fails the case even
      // when the IR is right.
      EXPECT_EQ(r.err, "") << c.name << " " << width;
      // One expected text serves both widths, so any difference between them shows up here, with
      // the case and the option named in the failure.
      EXPECT_EQ(r.out, c.output) << c.name << " " << width;
    }
  }
}

}  // namespace
