// The M folder's rules end to end: IR in the shapes the translation makes,
// folded through the engine with the classes named, and compared as
// printed IR.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/folding/fold_fixture.h"

namespace {

using builder = std::function<term_node*(fold_world&)>;

// The maker gets the world as an argument, so the tables need no access to the fixture and a term
// is built in the world that will fold it.
struct fold_case {
  const char* what;
  builder make;
  const char* expected;
};

// The classes of an all-array fold, with conditionals and integer loops.
const std::initializer_list<const char*> kEverything = {"fold_mxarrays", "optimize_conditionals",
                                                        "optimize_integer_for_loops", "on_for_orvant_off_for_tvo"};

// Folds the cases one after the other with the same classes. The fold deletes its term, but
// variables made by a case stay in the world until it is released.
void run(fold_world& w, const std::vector<fold_case>& cases, std::initializer_list<const char*> classes) {
  for (const fold_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(w.fold(c.make(w), classes), c.expected);
  }
}

// Builds a matrix row as a horzcat; rows() stacks such rows with a vertcat, the nesting that a
// matrix literal has.
term_node* row(fold_world& w, std::initializer_list<term_node*> elements) {
  return w.app(mps_builtin::horzcat, elements);
}
term_node* rows(fold_world& w, std::initializer_list<term_node*> r) { return w.app(mps_builtin::vertcat, r); }
// Wraps an array value in the conversion to bool, printed as convert-mxarray-to-bool when it does
// not fold away.
term_node* condition(fold_world& w, term_node* t) { return w.app(mps_builtin::condition, {t}); }

// Integer literals turn into double arrays before the arithmetic, so 2147483647 + 1 gives
// 2147483648.0 and does not wrap around. Where the operation would raise an error at run time, the
// call must stay so that the error still occurs when the program runs.
TEST_F(FoldTest, ScalarArithmeticFoldsToArrayConstants) {
  run(w,
      {
          {"1 + 2", [](fold_world& w) { return w.call("plus", {w.int_literal(1), w.int_literal(2)}); }, "[mxArray 3.0]"},
          {"integer literals add as doubles",
           [](fold_world& w) { return w.call("plus", {w.int_literal(2147483647), w.int_literal(1)}); },
           "[mxArray 2147483648.0]"},
          {"a statement's call", [](fold_world& w) { return w.call("mtimes", {w.real_literal(1.5), w.int_literal(4)}, true); },
           "[mxArray 6.0]"},
          {"1/0", [](fold_world& w) { return w.call("mrdivide", {w.int_literal(1), w.int_literal(0)}); }, "[mxArray Inf]"},
          {"2\\6", [](fold_world& w) { return w.call("mldivide", {w.int_literal(2), w.int_literal(6)}); }, "[mxArray 3.0]"},
          {"-0", [](fold_world& w) { return w.call("uminus", {w.int_literal(0)}); }, "[mxArray -0.0]"},
          {"the negation of NaN stays",
           [](fold_world& w) {
             // There is no NaN literal, so NaN is made as 0/0. The inner division folds and the
             // uminus around it stays.
             return w.call("uminus", {w.call("rdivide", {w.int_literal(0), w.int_literal(0)})});
           },
           "([M-function uminus] [mxArray NaN])"},
          {"2^10", [](fold_world& w) { return w.call("mpower", {w.int_literal(2), w.int_literal(10)}); }, "[mxArray 1024.0]"},
          {"2^0.5", [](fold_world& w) { return w.call("power", {w.int_literal(2), w.real_literal(0.5)}); },
           "[mxArray 1.4142135623730951]"},
          {"(-8)^(1/3) is complex",
           [](fold_world& w) {
             // The base is the negation of 8 and the exponent a division, so both have to fold
             // before the power can. The principal root has size 2 and an angle of 60 degrees,
             // which gives 1 + 1.732...i and not the real root -2.
             return w.call("mpower", {w.call("uminus", {w.int_literal(8)}),
                                      w.call("mrdivide", {w.int_literal(1), w.int_literal(3)})});
           },
           "[mxArray 1+1.732050807568877i]"},
          {"1 < 2", [](fold_world& w) { return w.call("lt", {w.int_literal(1), w.int_literal(2)}); }, "[mxArray true]"},
          {"NaN == NaN",
           [](fold_world& w) {
             // Two separate NaN terms are built because a term has one owner and cannot be an
             // operand twice. Comparing them does fold, unlike negating one: NaN equals nothing,
             // so the answer is false.
             term_node* nan1 = w.call("rdivide", {w.int_literal(0), w.int_literal(0)});
             term_node* nan2 = w.call("rdivide", {w.int_literal(0), w.int_literal(0)});
             return w.call("eq", {nan1, nan2});
           },
           "[mxArray false]"},
          {"~0", [](fold_world& w) { return w.call("not", {w.int_literal(0)}); }, "[mxArray true]"},
          {"the not of NaN stays (an error at run time)",
           [](fold_world& w) { return w.call("not", {w.call("rdivide", {w.int_literal(0), w.int_literal(0)})}); },
           "([M-function not] [mxArray NaN])"},
          {"1 & 0", [](fold_world& w) { return w.call("and", {w.int_literal(1), w.int_literal(0)}); }, "[mxArray false]"},
          {"transpose of a scalar", [](fold_world& w) { return w.call("ctranspose", {w.int_literal(5)}); }, "[mxArray 5.0]"},
          {"realmax", [](fold_world& w) { return w.call("realmax", {}); }, "[mxArray 1.7976931348623157e+308]"},
          {"a call of a variable's value stays",
           [](fold_world& w) { return w.call("plus", {w.read(w.var("a")), w.int_literal(1)}); },
           "([M-function plus] (@ a) [mxArray 1.0])"},
      },
      {"fold_scalar_mxarrays"});
}

// Literals can carry the text they were written with. When two of them fold into one complex
// constant, both texts are kept in operand order, here "3" and then "4i".
TEST_F(FoldTest, ComplexArithmeticKeepsTheTextsOfItsLiterals) {
  term_node* t = w.call("plus", {w.int_literal(3, "3"), w.imaginary_literal(4, "4i")});
  t = mps_xf_fold_mf_term(&w.folder, t, "", nullptr, true);
  EXPECT_EQ(w.print(t), "[mxArray 3+4i]");
  // The annotation is looked up by the term, so it has to be read before the term is dropped.
  const _constant_string_annotation* text = mps_get_constant_string_annotation(w.annotations, t);
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->count, 2u);
  EXPECT_STREQ(mps_annotation_texts(text)[0], "3");
  EXPECT_STREQ(mps_annotation_texts(text)[1], "4i");
  w.drop(t);
  run(w,
      {
          {"(1+2i)*(1-2i) is real",
           [](fold_world& w) {
             // The product is 1 + 4 = 5 with an imaginary part of zero, and the result prints as a
             // real array.
             return w.call("mtimes", {w.call("plus", {w.int_literal(1), w.imaginary_literal(2)}),
                                      w.call("minus", {w.int_literal(1), w.imaginary_literal(2)})});
           },
           "[mxArray 5.0]"},
          {"the conjugate", [](fold_world& w) { return w.call("ctranspose", {w.imaginary_literal(2)}); },
           "[mxArray 0-2i]"},
          {"a complex comparison takes the real parts",
           [](fold_world& w) {
             // The real parts 1 and 2 decide, which gives true; the imaginary parts, 5 and -5,
             // would have given false.
             return w.call("lt", {w.call("plus", {w.int_literal(1), w.imaginary_literal(5)}),
                                  w.call("minus", {w.int_literal(2), w.imaginary_literal(5)})});
           },
           "[mxArray true]"},
      },
      {"fold_scalar_mxarrays"});
}

// Elements are stored column by column, so the order in the printed constant differs from the
// order in which the rows were written.
TEST_F(FoldTest, ConcatenationsFoldToVectorsInColumnMajorOrder) {
  // A range folds to a vector when it is short: 1:2:9 has (9 - 1) / 2 + 1 = 5 elements, and 1:0 is
  // a 1 by 0 matrix. With 300 elements it becomes a _colonobj instead, with the step of 1 filled
  // in.
  run(w,
      {
          {"[1 2 3]", [](fold_world& w) { return row(w, {w.int_literal(1), w.int_literal(2), w.int_literal(3)}); },
           "[mxArray matrix(1, 3, double) 1.0 2.0 3.0]"},
          {"[1 2; 3 4]",
           [](fold_world& w) {
             // The first column is 1, 3 and the second 2, 4, so the data reads 1 3 2 4.
             return rows(w, {row(w, {w.int_literal(1), w.int_literal(2)}), row(w, {w.int_literal(3), w.int_literal(4)})});
           },
           "[mxArray matrix(2, 2, double) 1.0 3.0 2.0 4.0]"},
          {"[1; 2]", [](fold_world& w) { return rows(w, {w.int_literal(1), w.int_literal(2)}); },
           "[mxArray matrix(2, 1, double) 1.0 2.0]"},
          {"[5] is the scalar", [](fold_world& w) { return row(w, {w.int_literal(5)}); }, "[mxArray 5.0]"},
          {"[1 2; 3 4 5] is an error at run time",
           [](fold_world& w) {
             // The rows have two and three elements and cannot be stacked. The fold does not fail;
             // it puts a call of error in place of the matrix, which takes effect when the
             // statement is run.
             return rows(w, {row(w, {w.int_literal(1), w.int_literal(2)}),
                             row(w, {w.int_literal(3), w.int_literal(4), w.int_literal(5)})});
           },
           "(error 'ORVANT:catenationDimensionMismatch' 3211364)"},
          {"[1i 2i]", [](fold_world& w) { return row(w, {w.imaginary_literal(1), w.imaginary_literal(2)}); },
           "[mxArray matrix(1, 2, double) 0+1i 0+2i]"},
          {"a row with a variable stays",
           [](fold_world& w) { return row(w, {w.int_literal(1), w.read(w.var("a"))}); },
           "(horzcat [mxArray 1.0] (@ a))"},
          {"1:5", [](fold_world& w) { return w.call("colon", {w.int_literal(1), w.int_literal(5)}); },
           "[mxArray matrix(1, 5, double) 1.0 2.0 3.0 4.0 5.0]"},
          {"1:2:9",
           [](fold_world& w) { return w.call("colon", {w.int_literal(1), w.int_literal(2), w.int_literal(9)}); },
           "[mxArray matrix(1, 5, double) 1.0 3.0 5.0 7.0 9.0]"},
          {"1:0 is empty", [](fold_world& w) { return w.call("colon", {w.int_literal(1), w.int_literal(0)}); },
           "[mxArray matrix(1, 0, double) ]"},
          {"1:300 stays a range", [](fold_world& w) { return w.call("colon", {w.int_literal(1), w.int_literal(300)}); },
           "(_colonobj [mxArray 1.0] [mxArray 1.0] [mxArray 300.0])"},
      },
      {"fold_mxarrays"});
}

// A condition known to be true or false removes the test, and the thunk of the chosen branch is
// opened, so its statement stands where the chain stood. If nothing is chosen, a nop is left.
TEST_F(FoldTest, ConstantConditionsChooseTheirBranch) {
  // Assigns to a variable named by the caller, so the printed name tells which branch survived.
  auto statement = [](fold_world& w, const char* name) { return w.assign(w.var(name), w.int_literal(1)); };
  run(w,
      {
          {"if 1", [&](fold_world& w) { return w.app(mps_common::if_chain, {condition(w, w.int_literal(1)), w.thunk(statement(w, "a"))}); },
           "(= a [mxArray 1.0])"},
          {"if true",
           [&](fold_world& w) {
             // A logical constant must work as a condition just as the number 1 does.
             term_node* truth = w.app(mps_builtin::bool_to_mxarray, {w.truth(true)});
             return w.app(mps_common::if_chain, {condition(w, truth), w.thunk(statement(w, "a"))});
           },
           "(= a [mxArray 1.0])"},
          {"if 0 without else", [&](fold_world& w) { return w.app(mps_common::if_chain, {condition(w, w.int_literal(0)), w.thunk(statement(w, "a"))}); },
           "(nop)"},
          {"if 0 else",
           [&](fold_world& w) {
             // The chain is a condition and a body, then further pairs, then possibly a lone body
             // for else. Here the condition and body a go and the lone body b is what remains.
             return w.app(mps_common::if_chain, {condition(w, w.int_literal(0)), w.thunk(statement(w, "a")),
                                                 w.thunk(statement(w, "b"))});
           },
           "(= b [mxArray 1.0])"},
          {"if 0 elseif x",
           [&](fold_world& w) {
             // The first condition stands bare and later ones sit in thunks, since they are
             // evaluated only if the chain gets that far. When the first pair is removed, the
             // condition on x moves to the front and must lose its thunk.
             return w.app(mps_common::if_chain,
                          {condition(w, w.int_literal(0)), w.thunk(statement(w, "a")),
                           w.thunk(condition(w, w.read(w.var("x")))), w.thunk(statement(w, "b"))});
           },
           "(if-elseif-else (convert-mxarray-to-bool (@ x)) (lambda () (= b [mxArray 1.0])))"},
          {"if x elseif 1 ... drops what follows",
           [&](fold_world& w) {
             // The test on x has to stay because its value is unknown. The elseif with 1 is
             // certain to be taken once reached, so its body b becomes the else part and c can be
             // dropped.
             return w.app(mps_common::if_chain,
                          {condition(w, w.read(w.var("x"))), w.thunk(statement(w, "a")),
                           w.thunk(condition(w, w.int_literal(1))), w.thunk(statement(w, "b")),
                           w.thunk(statement(w, "c"))});
           },
           "(if-elseif-else (convert-mxarray-to-bool (@ x)) (lambda () (= a [mxArray 1.0])) (lambda () (= b [mxArray 1.0])))"},
          {"if NaN is not folded (an error at run time)",
           [&](fold_world& w) {
             // The division folds to NaN but the conversion to bool does not, so the whole chain
             // is left in place.
             term_node* nan = w.call("rdivide", {w.int_literal(0), w.int_literal(0)});
             return w.app(mps_common::if_chain, {condition(w, nan), w.thunk(statement(w, "a"))});
           },
           "(if-elseif-else (convert-mxarray-to-bool [mxArray NaN]) (lambda () (= a [mxArray 1.0])))"},
          {"while 0",
           [&](fold_world& w) {
             // A loop whose condition is false at the outset does not run its body once, so the
             // whole loop becomes a nop.
             auto l = w.loop();
             variable_node* f[2] = {mps_copy_variable(&w.ir, l.continue_variable), mps_copy_variable(&w.ir, l.break_variable)};
             return w.app(mps_builtin::while_loop, {w.thunk(condition(w, w.int_literal(0))),
                                                    mps_new_abstraction(&w.ir, 0, 2, f, statement(w, "a"))});
           },
           "(nop)"},
          {"a && 0 is false",
           [&](fold_world& w) {
             // The constant is on the right, so a is still converted first. The && stays and just
             // the operand inside the thunk becomes false.
             term_node* left = w.app(mps_builtin::short_circuit_operand, {w.read(w.var("a"))});
             term_node* right = w.thunk(w.app(mps_builtin::short_circuit_operand, {w.int_literal(0)}));
             return w.app(mps_builtin::bool_to_mxarray, {w.app(mps_common::and_and, {left, right})});
           },
           "(bool-to-mxarray (&& (convert-scalar-mxarray-to-bool (@ a)) (lambda () false)))"},
          {"a && 1 is a",
           [&](fold_world& w) {
             // With true on the right the result is that of the left operand, so the && goes but
             // the conversion of a remains.
             term_node* left = w.app(mps_builtin::short_circuit_operand, {w.read(w.var("a"))});
             term_node* right = w.thunk(w.app(mps_builtin::short_circuit_operand, {w.int_literal(1)}));
             return w.app(mps_builtin::bool_to_mxarray, {w.app(mps_common::and_and, {left, right})});
           },
           "(bool-to-mxarray (convert-scalar-mxarray-to-bool (@ a)))"},
          {"0 || a is a",
           [&](fold_world& w) {
             // The constant is on the left this time: false decides nothing for ||, so the right
             // operand is taken out of its thunk and becomes the result.
             term_node* left = w.app(mps_builtin::short_circuit_operand, {w.int_literal(0)});
             term_node* right = w.thunk(w.app(mps_builtin::short_circuit_operand, {w.read(w.var("a"))}));
             return w.app(mps_builtin::bool_to_mxarray, {w.app(mps_common::or_or, {left, right})});
           },
           "(bool-to-mxarray (convert-scalar-mxarray-to-bool (@ a)))"},
      },
      {"fold_mxarrays", "optimize_conditionals"});
}

// fold_mxarrays alone turns the literal condition into true, but choosing the branch belongs to
// optimize_conditionals, so the chain stays.
TEST_F(FoldTest, ConditionsStayWithoutTheirClass) {
  term_node* t = w.app(mps_common::if_chain, {condition(w, w.int_literal(1)), w.thunk(w.nop())});
  EXPECT_EQ(w.fold(t, {"fold_mxarrays"}), "(if-elseif-else true (lambda () (nop)))");
}

// A loop over constant integers becomes a lambda over i%cnt applied to the first value. A pass
// runs the body, leaves if the counter is at the last value, and otherwise increments it. For 1:3
// the test succeeds at 3 before the increment, so the counter still holds 3 after the loop.
// Nothing is tested before the first pass, so this form needs a range that is known not to be
// empty.
TEST_F(FoldTest, IntegerForLoopsCountWithAnIntVariable) {
  run(w,
      {
          {"a body that only reads the variable",
           [](fold_world& w) {
             // Since the body does not assign i, its reads can use the counter directly. The
             // variable itself is set once, after the loop, to the last value, because later
             // statements may read it.
             variable_node* i = w.var("i");
             term_node* range = w.app(mps_builtin::colon_object, {w.int_literal(1), w.int_literal(3)});
             return w.for_loop(i, range, w.loop(), w.assign(w.var("x"), w.read(i)));
           },
           "((lambda (i%cnt) (; (\"for\" (nop) nop nop (lambda (continue% break%) (; (= x (int-to-mxarray (@ i%cnt))) "
           "(if-elseif-else (loop-end-test (@ i%cnt) 3) break%) (increment i%cnt)))) (= i (int-to-mxarray (@ i%cnt))))) 1)"},
          {"a body that assigns the variable",
           [](fold_world& w) {
             // The body changes i, so i must be set from the counter at the top of each pass.
             // Counting goes on unaffected by the 5, and nothing is assigned after the loop, as i
             // has to keep what the body left in it.
             variable_node* i = w.var("i");
             term_node* range = w.app(mps_builtin::colon_object, {w.int_literal(1), w.int_literal(2)});
             return w.for_loop(i, range, w.loop(), w.assign(i, w.int_literal(5)));
           },
           "((lambda (i%cnt) (\"for\" (nop) nop nop (lambda (continue% break%) (; (= i (int-to-mxarray (@ i%cnt))) "
           "(= i [mxArray 5.0]) (if-elseif-else (loop-end-test (@ i%cnt) 2) break%) (increment i%cnt))))) 1)"},
          {"a body with continue gets a wrapper of its own",
           [](fold_world& w) {
             variable_node* i = w.var("i");
             term_node* range = w.app(mps_builtin::colon_object, {w.int_literal(1), w.int_literal(2)});
             // The variables are kept in l because the body has to call the same continue% that
             // the loop binds.
             auto l = w.loop();
             // Leaving the whole body on continue would skip the end test and the increment, and
             // the loop would not advance. So the user's statements get a call-with-exit of their
             // own that binds continue%, the test and increment follow it, and the outer formal
             // gets a new name, cnt0.
             return w.for_loop(i, range, l, w.seq({w.call_of(l.continue_variable), w.assign(w.var("x"), w.read(i))}));
           },
           "((lambda (i%cnt) (; (\"for\" (nop) nop nop (lambda (cnt0 break%) (; (call-with-exit (lambda (continue%) "
           "(; (continue%) (= x (int-to-mxarray (@ i%cnt)))))) (if-elseif-else (loop-end-test (@ i%cnt) 2) break%) "
           "(increment i%cnt)))) (= i (int-to-mxarray (@ i%cnt))))) 1)"},
          {"a step ends at the last element the range reaches",
           [](fold_world& w) {
             // The range 1:2:6 holds 1, 3 and 5. The end test must compare with 5, since the
             // counter goes up by 2 and does not take the value 6.
             variable_node* i = w.var("i");
             term_node* range =
                 w.app(mps_builtin::colon_object, {w.int_literal(1), w.int_literal(2), w.int_literal(6)});
             return w.for_loop(i, range, w.loop(), w.assign(w.var("x"), w.read(i)));
           },
           "((lambda (i%cnt) (; (\"for\" (nop) nop nop (lambda (continue% break%) (; (= x (int-to-mxarray (@ i%cnt))) "
           "(if-elseif-else (loop-end-test (@ i%cnt) 5) break%) (increment-by i%cnt 2)))) (= i (int-to-mxarray (@ i%cnt))))) 1)"},
          {"an empty range leaves the variable empty",
           [](fold_world& w) {
             // From 3 to 1 there are no elements, so the loop goes completely and i becomes a 0 by
             // 0 matrix.
             variable_node* i = w.var("i");
             term_node* range = w.app(mps_builtin::colon_object, {w.int_literal(3), w.int_literal(1)});
             return w.for_loop(i, range, w.loop(), w.assign(w.var("x"), w.read(i)));
           },
           "(= i [mxArray matrix(0, 0, double) ])"},
          {"a range with a variable end stays",
           [](fold_world& w) {
             // The last value is not known, so there is nothing to test the counter against and
             // the M-for stays; the literal 1 inside the range still folds.
             variable_node* i = w.var("i");
             term_node* range = w.app(mps_builtin::colon_object, {w.int_literal(1), w.read(w.var("n"))});
             return w.for_loop(i, range, w.loop(), w.nop());
           },
           "(M-for i (_colonobj [mxArray 1.0] (@ n)) (lambda (continue% break%) (nop)))"},
      },
      kEverything);
}

// Flattening removes the nesting and keeps the order. The nops survive it; a sequence around one
// statement becomes that statement.
TEST_F(FoldTest, StatementSequencesFlatten) {
  run(w,
      {
          {"nested sequences",
           [](fold_world& w) {
             // The two inner sequences hold two statements each, which gives one sequence of four.
             return w.seq({w.seq({w.assign(w.var("a"), w.read(w.var("b"))), w.nop()}), w.seq({w.nop(), w.nop()})});
           },
           "(; (= a (@ b)) (nop) (nop) (nop))"},
          {"a sequence of one", [](fold_world& w) { return w.seq({w.seq({w.nop()})}); }, "(nop)"},
          {"the function-body tag goes for the old engine",
           [](fold_world& w) { return w.app(mps_builtin::tvo_function_body, {w.nop()}); }, "(nop)"},
      },
      kEverything);
  // Removing the tag belongs to the class on_for_orvant_off_for_tvo, which is part of kEverything.
  // Without that class the tag stays in place.
  EXPECT_EQ(w.fold(w.app(mps_builtin::tvo_function_body, {w.nop()}), {"fold_mxarrays"}), "(tvo-function-body (nop))");
}

}  // namespace
