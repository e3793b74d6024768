// Conversions between array constants and simple constants, and calls of
// constant functions.

#include <cmath>
#include <limits>

#include "tests/folding/callbacks/callback_fixture.h"

namespace {

// Checks the folds that move constants between simple kinds (int, double, complex, vector, string)
// and host arrays, and the fold that evaluates a constant function on array arguments. Most checks
// hand freshly built terms to a fixture helper, which runs one callback on a stack-built list,
// deletes the terms and returns text. In that text "null" means the callback declined, and "none"
// means the result carries no texts. The function test also builds its constants and one argument
// list by hand, so it has to drop them itself.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(CallbackTest, ScalarsBecomeArraysWithTheirTexts) {
  EXPECT_EQ(call(mps_fold_any_scalar_to_mxarray, {i(3)}), "[mxArray 3.0]");
  EXPECT_EQ(call(mps_fold_any_scalar_to_mxarray, {d(2.5)}), "[mxArray 2.5]");
  EXPECT_EQ(call(mps_fold_any_scalar_to_mxarray, {w.truth(true)}), "[mxArray true]");
  EXPECT_EQ(call(mps_fold_string_to_mxarray, {w.s("it's")}), "[mxArray 'it''s']");
  EXPECT_EQ(call_texts(mps_fold_any_scalar_to_mxarray, {d(2.5, "2.50")}), "2.50");
  EXPECT_EQ(call_texts(mps_double_from_mxarray, {w.annotated(mps_create_mxarray_constant(&w.builtins, mxCreateDoubleScalar(4)), "4", false)}), "4");
  EXPECT_EQ(call(mps_double_from_mxarray, {array(4)}), "4.0");
  EXPECT_EQ(call(mps_fold_complex_to_mxarray, {z(1, 2)}), "[mxArray 1+2i]");
  EXPECT_EQ(call(mps_fold_vector_to_mxarray, {vector({1, 2})}), "[mxArray matrix(1, 2, double) 1.0 2.0]");
  EXPECT_EQ(call(mps_fold_vector_to_mxarray, {vector({})}), "[mxArray matrix(1, 0, double) ]");
  // The elements keep their storage order: 2 by 3 holds exactly the six values, and they are
  // printed in the order given.
  EXPECT_EQ(call(mps_fold_vector_to_matrix_mxarray, {i(2), i(3), vector({1, 2, 3, 4, 5, 6})}),
            "[mxArray matrix(2, 3, double) 1.0 2.0 3.0 4.0 5.0 6.0]");
  // Dimensions that do not hold the elements leave the term as it is.
  EXPECT_EQ(call(mps_fold_vector_to_matrix_mxarray, {i(2), i(2), vector({1, 2, 3, 4, 5, 6})}), "null");
  // The product -1 * -6 is 6 and matches the element count, so comparing the product alone would
  // accept these dimensions; the sign has to be checked too.
  EXPECT_EQ(call(mps_fold_vector_to_matrix_mxarray, {i(-1), i(-6), vector({1, 2, 3, 4, 5, 6})}), "null");
}

TEST_F(CallbackTest, ScalarArraysAsLogicals) {
  // NaN counts as true because it is not equal to zero, while -0.0 compares equal to zero and
  // gives false.
  EXPECT_EQ(call(mps_fold_scalar_mxarray_to_bool, {array(kNaN)}), "true");
  EXPECT_EQ(call(mps_fold_scalar_mxarray_to_bool, {array(-0.0)}), "false");
  EXPECT_EQ(call(mps_fold_scalar_mxarray_to_bool, {array(2)}), "true");
}

TEST_F(CallbackTest, SimpleKindsConvertIntoEachOther) {
  EXPECT_EQ(call(mps_double_from_singleton_double_vector, {vector({7.5})}), "7.5");
  EXPECT_EQ(call_texts(mps_double_from_singleton_double_vector, {vector({7.5}, {"7.50"})}), "7.50");
  EXPECT_EQ(call(mps_double_from_complex_real, {z(3, 0)}), "3.0");
  EXPECT_EQ(call_texts(mps_double_from_complex_real, {z(3, 0, "3", "")}), "3");
  // Only the real part's text can pass to the double. Here it is empty, so the result has no texts
  // at all instead of one empty text.
  EXPECT_EQ(call_texts(mps_double_from_complex_real, {z(3, 0, "", "0i")}), "none");
  // Conversion truncates toward zero, so 2.7 gives 2 and -2.7 gives -2, not -3.
  EXPECT_EQ(call(mps_int_from_double_int, {d(2.7)}), "2");
  EXPECT_EQ(call(mps_int_from_double_int, {d(-2.7)}), "-2");
  // NaN gives 0 and 1e12 stops at the largest 32-bit int. A plain C++ cast is undefined for both
  // values, so the fold needs explicit handling.
  EXPECT_EQ(call(mps_int_from_double_int, {d(kNaN)}), "0");
  EXPECT_EQ(call(mps_int_from_double_int, {d(1e12)}), "2147483647");
  EXPECT_EQ(call(mps_do_fold_int_to_double, {i(-4)}), "-4.0");
  EXPECT_EQ(call(mps_do_fold_double_pair_to_complex, {d(1), d(2)}), "1+2i");
  // A complex element has two texts, real then imaginary. The second double was written without a
  // text, so its slot is empty and the join ends in "|".
  EXPECT_EQ(call_texts(mps_do_fold_double_pair_to_complex, {d(1, "1"), d(0)}), "1|");
  EXPECT_EQ(call(mps_do_fold_double_vector_to_complex, {vector({1, 2})}), "[complex 1+0i 2+0i]");
  // Each double becomes a real text followed by an empty imaginary one: "a", "", "b", "".
  EXPECT_EQ(call_texts(mps_do_fold_double_vector_to_complex, {vector({1, 2}, {"a", "b"})}), "a||b|");
  _constant* c = int_constant_to_double_constant(&w.common, mps_new_int_constant(&w.common, 5));
  EXPECT_EQ(mps_unparse_constant_text(&w.type_io, c), "5.0");
  w.drop(c);
}

TEST_F(CallbackTest, ConstantFunctionsFoldWhereTheHostEvaluatesThem) {
  // Wraps a procedure constant holding the name in a function constant. The local reference to the
  // procedure is dropped before returning; the caller drops the function.
  auto function = [&](const char* text) {
    const mps_string_value name{text, std::strlen(text)};
    _constant* p = mps_new_constant(&w.types, mps_builtin_type(&w.builtins, mps_builtin::procedure_type), &name);
    _constant* f = mps_new_constant(&w.types, mps_builtin_type(&w.builtins, mps_builtin::m_function_type), &p);
    w.drop(p);
    return f;
  };
  _constant* f = function("max");
  _constant* sin = function("sin");
  _constant* unknown = function("my_function");
  EXPECT_EQ(call(mps_fold_constant_mxarray_function, {mps_new_constant_term(&w.ir, 0, sin), array(1)}),
            "[mxArray 0.8414709848078965]");
  EXPECT_EQ(call(mps_fold_constant_mxarray_function, {mps_new_constant_term(&w.ir, 0, unknown), array(1)}), "null");
  // The helper deleted the terms built on these constants, yet the test still holds its own
  // references to them and must drop them. The constant for max is kept for the next check.
  w.drop(sin, unknown);
  // More arguments than the local room for their values (max declines them).
  std::vector<term_node*> args{mps_new_constant_term(&w.ir, 0, f)};
  // With the function term in front, the list holds 18 terms: the function and 17 arrays with the
  // values 0 to 16.
  for (int k = 0; k < 17; ++k) args.push_back(array(k));
  _term_list list{args.data(), static_cast<std::uint32_t>(args.size()), static_cast<std::uint32_t>(args.size())};
  EXPECT_EQ(mps_fold_constant_mxarray_function(w.context(), &list), nullptr);
  // Declining leaves the arguments with the test, so they are deleted here.
  for (term_node* a : args) w.drop(a);
  w.drop(f);
}

}  // namespace
