// The rewriting of undecided names at the close of a function's scope: every
// variable-or-call term of a name the scope takes as a variable becomes its
// value, wherever it stands, and the terms of names left undecided stay.
// The close stops its walk once the terms made for the decided names are
// rewritten, so the cases put such terms late, after terms that were made
// and deleted (an anonymous function evaluated from its text), and among
// terms of other names.
#include <gtest/gtest.h>

#include "tests/m2ir/handlers/statement_fixture.h"

namespace {

using stmttest::translator;

template <class T>
class ReferenceRewritingTest : public ::testing::Test {
 protected:
  translator<T> t;
};
TYPED_TEST_SUITE(ReferenceRewritingTest, stmttest::Widths);

struct Case {
  const char* source;
  const char* body;
};

TYPED_TEST(ReferenceRewritingTest, EveryReferenceOfANameTakenAsAVariableIsRewritten) {
  const Case cases[] = {
      // Read in a loop before the assignment that decides it.
      {"function f\nfor k = 1:3\nif k > 1\ny = x(k - 1);\nend\nx(k) = k;\nend\nend\n",
       "(; (M-for k (_colonobj (int-to-mxarray 1) (int-to-mxarray 3)) (lambda (continue% break%) (; (if-elseif-else "
       "(convert-mxarray-to-bool ([M-function gt] (variable-value (@ k) 'k') (int-to-mxarray 1))) (lambda () (= y "
       "(indexref '(?)' (rparen (variable-value (@ x) 'x') ([M-function minus] (variable-value (@ k) 'k') "
       "(int-to-mxarray 1))))))) (indexassign '(?)' (lparen x (variable-value (@ k) 'k')) (variable-value (@ k) "
       "'k'))))))"},
      // An anonymous function evaluated from its text drops the terms made
      // for its body: the read after it is still rewritten.
      {"function f\ng = @() x + 1;\ny = x;\nx = 2;\nend\n",
       "(; (= g ([M-function eval] [mxArray '@()x+1'])) (= y (variable-value (@ x) 'x')) (= x (int-to-mxarray 2)))"},
      {"function f\ny = x;\ng = @() x(1);\nh = @() x;\nz = x(2);\nx = 1;\nend\n",
       "(; (= y (variable-value (@ x) 'x')) (= g ([M-function eval] [mxArray '@()x(1)'])) (= h ([M-function eval] "
       "[mxArray '@()x'])) (= z (indexref '(?)' (rparen (variable-value (@ x) 'x') (int-to-mxarray 2)))) (= x "
       "(int-to-mxarray 1)))"},
      // With outputs pending the value takes them.
      {"function f\n[a, b] = x;\nx = 1;\nend\n",
       "(; ([M-procedure _identity] (result-list a b) (variable-value (@ x) 'x')) (= x (int-to-mxarray 1)))"},
      // A name no assignment decides keeps its terms beside the rewritten ones.
      {"function f\ny = u;\nz = x(u);\nw = u(x);\nx = 1;\nend\n",
       "(; (= y (call-M-value-simple (variable-value (@ u) 'u') [M-function u])) (= z (indexref '(?)' (rparen "
       "(variable-value (@ x) 'x') (call-M-value-simple (variable-value (@ u) 'u') [M-function u])))) (= w "
       "(call-M-value-simple (variable-value (@ u) 'u') [M-function u] '(?)' (rparen (variable-value (@ u) 'u') "
       "(variable-value (@ x) 'x')))) (= x (int-to-mxarray 1)))"},
      // Several names, decided in another order than they are read.
      {"function f\ny = p + q(1);\nz = q;\nq = 1;\np = 2;\nend\n",
       "(; (= y ([M-function plus] (variable-value (@ p) 'p') (indexref '(?)' (rparen (variable-value (@ q) 'q') "
       "(int-to-mxarray 1))))) (= z (variable-value (@ q) 'q')) (= q (int-to-mxarray 1)) (= p (int-to-mxarray 2)))"},
  };
  for (const Case& c : cases) EXPECT_EQ(this->t.body(c.source), c.body) << c.source;
}

// The close walks only the statements of the body that made a term of a
// name it decides, and every term outside them: the rewritten terms here lie
// deep in a later statement, in another statement beside terms of other
// names, in statement lists nested in loops, conditions, a switch and a
// try, beside statements that made none and terms of a name left
// undecided, and in a nested function's body, which is no statement of the
// enclosing body.
TYPED_TEST(ReferenceRewritingTest, TermsBeyondStatementsThatMadeNoneAreRewritten) {
  const Case cases[] = {
      {"function f\na = 1;\nb = a + 2;\nwhile b < 3\nb = b + 1;\nif b > 2\nc = x(b);\nend\nend\nd = a;\nx = 4;\nend\n",
       "(; (= a (int-to-mxarray 1)) (= b ([M-function plus] (variable-value (@ a) 'a') (int-to-mxarray 2))) (whi"
       "le (lambda () (convert-mxarray-to-bool ([M-function lt] (variable-value (@ b) 'b') (int-to-mxarray 3))))"
       " (lambda (continue% break%) (; (= b ([M-function plus] (variable-value (@ b) 'b') (int-to-mxarray 1))) ("
       "if-elseif-else (convert-mxarray-to-bool ([M-function gt] (variable-value (@ b) 'b') (int-to-mxarray 2)))"
       " (lambda () (= c (indexref '(?)' (rparen (variable-value (@ x) 'x') (variable-value (@ b) 'b'))))))))) ("
       "= d (variable-value (@ a) 'a')) (= x (int-to-mxarray 4)))"},
      {"function f\ny = u(1);\nz = v + x;\nw = u(2) + v;\nx = 1;\nv = 2;\nend\n",
       "(; (= y (call-M-value-simple (variable-value (@ u) 'u') [M-function u] '(?)' (rparen (variable-value (@ "
       "u) 'u') (int-to-mxarray 1)))) (= z ([M-function plus] (variable-value (@ v) 'v') (variable-value (@ x) '"
       "x'))) (= w ([M-function plus] (call-M-value-simple (variable-value (@ u) 'u') [M-function u] '(?)' (rpar"
       "en (variable-value (@ u) 'u') (int-to-mxarray 2))) (variable-value (@ v) 'v'))) (= x (int-to-mxarray 1))"
       " (= v (int-to-mxarray 2)))"},
      {"function f\nfor k = 1:3\nif k > 1\nwhile k < 2\np = k;\nq = y(k);\nend\nend\nr = k;\nend\ny = 2;\nend\n",
       "(; (M-for k (_colonobj (int-to-mxarray 1) (int-to-mxarray 3)) (lambda (continue%#1 break%#1) (; (if-else"
       "if-else (convert-mxarray-to-bool ([M-function gt] (variable-value (@ k) 'k') (int-to-mxarray 1))) (lambd"
       "a () (while (lambda () (convert-mxarray-to-bool ([M-function lt] (variable-value (@ k) 'k') (int-to-mxar"
       "ray 2)))) (lambda (continue%#2 break%#2) (; (= p (variable-value (@ k) 'k')) (= q (indexref '(?)' (rpare"
       "n (variable-value (@ y) 'y') (variable-value (@ k) 'k'))))))))) (= r (variable-value (@ k) 'k'))))) (= y"
       " (int-to-mxarray 2)))"},
      {"function f\na = 1;\nif a\nswitch a\ncase 1\nb = a;\ntry\nc = b + 1;\nd = z + c;\ncatch\ne = g(b);\nend\n"
       "otherwise\nw = a;\nend\nend\nz = 3;\nend\n",
       "(; (= a (int-to-mxarray 1)) (if-elseif-else (convert-mxarray-to-bool (variable-value (@ a) 'a')) (lambda"
       " () (switch (variable-value (@ a) 'a') (int-to-mxarray 1) (lambda () (; (= b (variable-value (@ a) 'a'))"
       " (M-try-catch (lambda () (; (= c ([M-function plus] (variable-value (@ b) 'b') (int-to-mxarray 1))) (= d"
       " ([M-function plus] (variable-value (@ z) 'z') (variable-value (@ c) 'c'))))) (lambda () (= e (call-M-va"
       "lue-simple (variable-value (@ g) 'g') [M-function g] '(?)' (rparen (variable-value (@ g) 'g') (variable-"
       "value (@ b) 'b')))))))) (lambda () (= w (variable-value (@ a) 'a')))))) (= z (int-to-mxarray 3)))"},
  };
  for (const Case& c : cases) EXPECT_EQ(this->t.body(c.source), c.body) << c.source;
  EXPECT_EQ(this->t.ir("function f\ny = 1;\ng();\n  function g\n    w = x + 1;\n  end\nx = 3;\nend\n"),
            "((lambda (f#1) f#1) (letrec (lambda (f#2) (multiple-values (lambda () (; (call-with-exit (lambda (return"
            "%#1) ((lambda (y ans x) ((lambda (f/g#1) (tvo-function-body (; (= y (int-to-mxarray 1)) (=ans ans ([M-an"
            "s-function f/g])) (= x (int-to-mxarray 3))))) (letrec (lambda (f/g#2) (multiple-values (lambda () (; (ca"
            "ll-with-exit (lambda (return%#2) ((lambda (w) (tvo-function-body (; (= w ([M-function plus] (variable-va"
            "lue (@ x) 'x') (int-to-mxarray 1)))))) (new UNASSIGNED_mxArray)))) (;) (multiple-values)))))))) (new UNA"
            "SSIGNED_mxArray) (new UNASSIGNED_mxArray) (new UNASSIGNED_mxArray)))) (;) (multiple-values)))))))");
}

}  // namespace
