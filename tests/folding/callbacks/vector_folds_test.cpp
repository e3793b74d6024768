// Vectors, colon ranges and concatenations.

#include <cerrno>
#include <cmath>
#include <limits>

#include "tests/folding/callbacks/callback_fixture.h"

namespace {

// Checks the folds that build vectors from scalars or rows, expand colon ranges and finish
// concatenations. The finishing callbacks return lists that start with the dimensions and end with
// an unevaluated maker call, while the maker folds turn such arguments into a vector constant. Row
// data arrives row by row but is stored by columns, so values and their texts have to be
// rearranged together. Invalid shapes show up as "null" when a maker declines and as an error term
// when a finishing callback finds a mismatch.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(CallbackTest, VectorsCollectTheTextsOfTheirElements) {
  EXPECT_EQ(call(mps_do_fold_make_double_vector, {d(1), d(2), d(3)}), "[double 1.0 2.0 3.0]");
  EXPECT_EQ(call(mps_do_fold_make_double_vector, {}), "[double]");
  // One element with a text is enough for the vector to have texts; the others get empty ones,
  // giving "", "" and "3.0". If no element has a text, the vector has none either.
  EXPECT_EQ(call_texts(mps_do_fold_make_double_vector, {d(1), d(2), d(3, "3.0")}), "||3.0");
  EXPECT_EQ(call_texts(mps_do_fold_make_double_vector, {d(1, "1"), d(2), d(3, "3")}), "1||3");
  EXPECT_EQ(call_texts(mps_do_fold_make_double_vector, {d(1), d(2)}), "none");
  EXPECT_EQ(call(mps_do_fold_make_complex_vector, {z(1, 2), z(3, 0)}), "[complex 1+2i 3+0i]");
  // Complex elements take two slots each. The first has no texts and fills both with empty ones,
  // then come "" and "2i".
  EXPECT_EQ(call_texts(mps_do_fold_make_complex_vector, {z(1, 0), z(0, 2, "", "2i")}), "|||2i");
  EXPECT_EQ(call_texts(mps_do_fold_make_complex_vector, {z(1, 0, "1", ""), z(2, 0)}), "1|||");
}

TEST_F(CallbackTest, TransposedVectorsAreColumnMajor) {
  // The arguments are the row count, the column count and then one vector per row. The rows (1 2)
  // and (3 4) are read down the columns: 1, 3, 2, 4.
  EXPECT_EQ(call(mps_do_fold_make_transposed_double_vector, {i(2), i(2), vector({1, 2}), vector({3, 4})}),
            "[double 1.0 3.0 2.0 4.0]");
  EXPECT_EQ(call(mps_do_fold_make_transposed_double_vector,
                 {i(3), i(2), vector({1, 2}), vector({3, 4}), vector({5, 6})}),
            "[double 1.0 3.0 5.0 2.0 4.0 6.0]");
  // Texts move with their values: the first column gives "a" and an empty text, the second "b" and
  // an empty text.
  EXPECT_EQ(call_texts(mps_do_fold_make_transposed_double_vector,
                       {i(2), i(2), vector({1, 2}, {"a", "b"}), vector({3, 4})}),
            "a||b|");
  // A row of the wrong length declines rather than read past it.
  EXPECT_EQ(call(mps_do_fold_make_transposed_double_vector, {i(2), i(2), vector({1, 2}), vector({3})}), "null");
}

TEST_F(CallbackTest, TransposedComplexVectorsKeepEachElementsParts) {
  // [1+2i 3+4i; 5+6i 7+8i] read by rows, stored by columns.
  EXPECT_EQ(call(mps_do_fold_make_transposed_complex_vector,
                 {i(2), i(2), complex_vector({1, 2, 3, 4}), complex_vector({5, 6, 7, 8})}),
            "[complex 1+2i 5+6i 3+4i 7+8i]");
  EXPECT_EQ(call(mps_do_fold_make_transposed_complex_vector,
                 {i(3), i(1), complex_vector({1, -1}), complex_vector({2, -2}), complex_vector({3, -3})}),
            "[complex 1-1i 2-2i 3-3i]");
  // Two texts an element, moved with it; a row without texts gives empty ones.
  EXPECT_EQ(call_texts(mps_do_fold_make_transposed_complex_vector,
                       {i(2), i(2), complex_vector({1, 0, 0, 2}, {"1", "", "", "2i"}), complex_vector({3, 0, 4, 0})}),
            "1|||||2i||");
  // A row of the wrong length or of doubles declines.
  EXPECT_EQ(call(mps_do_fold_make_transposed_complex_vector,
                 {i(2), i(2), complex_vector({1, 2, 3, 4}), complex_vector({5, 6})}),
            "null");
  // Two elements would fit one row of two columns, so it is the kind of the vector alone that
  // makes the fold decline.
  EXPECT_EQ(call(mps_do_fold_make_transposed_complex_vector, {i(1), i(2), vector({1, 2})}), "null");
  // Two rows are announced but one is given, so the number of row arguments is checked as well.
  EXPECT_EQ(call(mps_do_fold_make_transposed_complex_vector, {i(2), i(1), complex_vector({1, 2})}), "null");
}

TEST_F(CallbackTest, ColonRangesExpandUpTo256Elements) {
  EXPECT_EQ(call(mps_do_fold_t_double_vector_colon, {d(1), d(1), d(0)}), "[double]");
  // The next value after 5 would be 7, past the limit of 6, so the range stops short of its limit.
  EXPECT_EQ(call(mps_do_fold_t_double_vector_colon, {d(1), d(2), d(6)}), "[double 1.0 3.0 5.0]");
  // Both ends are exact: the last element is the limit the range reaches.
  EXPECT_EQ(call(mps_do_fold_t_double_vector_colon, {d(0), d(0.1), d(0.3)}),
            "[double 0.0 0.1 0.19999999999999998 0.3]");
  {
    // Exactly 256 elements is the largest range expanded here; the last one, at index 255, must be
    // 256.
    term_node* a[3] = {d(1), d(1), d(256)};
    _term_list list{a, 3, 3};
    term_node* t = mps_do_fold_t_double_vector_colon(w.context(), &list);
    EXPECT_EQ(t->constant->type->element_count, 256u);
    EXPECT_EQ(t->constant->value.elements[255], 256.0);
    w.drop(t);
    for (term_node* x : a) w.drop(x);
  }
  // One element more gives an unexpanded call with the same three arguments. A NaN limit takes the
  // same route because it yields no usable count.
  EXPECT_EQ(call(mps_do_fold_t_double_vector_colon, {d(1), d(1), d(257)}),
            "(\"T-double-vector-colon-big\" 1.0 1.0 257.0)");
  EXPECT_EQ(call(mps_do_fold_t_double_vector_colon, {d(1), d(1), d(kNaN)}),
            "(\"T-double-vector-colon-big\" 1.0 1.0 NaN)");
  // The list form puts the element count, 4, ahead of a colon call that is left unexpanded.
  EXPECT_EQ(call_list(mps_finish_reduce_ternary_colon_double_to_mxarray, {d(1), d(1), d(4)}),
            "[4 (\"T-double-vector-colon\" 1.0 1.0 4.0)]");
}

TEST_F(CallbackTest, ColonCountsPastThirtyTwoBitsSetErrno) {
  auto count = [&](double start, double step, double limit, int* error) {
    _constant* a = mps_new_double_constant(&w.common, start);
    _constant* b = mps_new_double_constant(&w.common, step);
    _constant* c = mps_new_double_constant(&w.common, limit);
    double size = 0;
    // Library calls do not reset errno to zero on success, so it is cleared before the call. It is
    // read straight after, before the drops could change it.
    errno = 0;
    const int k = mps_compute_colon_size(&size, &w.common, a, b, c);
    *error = errno;
    w.drop(a);
    w.drop(b);
    w.drop(c);
    return k;
  };
  int error = 0;
  EXPECT_EQ(count(1, 1, 10, &error), 10);
  EXPECT_EQ(error, 0);
  // The count saturates at the largest int for both a NaN limit and one of 1e10. Only errno tells
  // them apart: EDOM for the undefined count, ERANGE for the one too large.
  EXPECT_EQ(count(1, 1, kNaN, &error), 2147483647);
  EXPECT_EQ(error, EDOM);
  EXPECT_EQ(count(1, 1, 1e10, &error), 2147483647);
  EXPECT_EQ(error, ERANGE);
}

TEST_F(CallbackTest, ColonCallsFoldThroughTheHostOrStayUnexpanded) {
  // The host's colon function makes a short range; a text it does not take.
  EXPECT_EQ(call(mps_fold_colon, {array(1), array(4)}), "[mxArray matrix(1, 4, double) 1.0 2.0 3.0 4.0]");
  // The two-argument form gains an explicit step of 1 when it stays unexpanded, so both forms end
  // as a three-argument call.
  EXPECT_EQ(call(mps_fold_colon, {array(1), array(1000)}), "(_colonobj [mxArray 1.0] [mxArray 1.0] [mxArray 1000.0])");
  EXPECT_EQ(call(mps_fold_colon, {array(1), array(2), array(1000)}),
            "(_colonobj [mxArray 1.0] [mxArray 2.0] [mxArray 1000.0])");
  // The character array is a constant but not a number, and the fold is expected to decline
  // instead of building a call.
  term_node* text = mps_make_constant_reference_term(&w.common, 0, mps_create_mxarray_constant(&w.builtins, mxCreateString("ab")));
  EXPECT_EQ(call(mps_fold_colon, {array(1), text}), "null");
}

TEST_F(CallbackTest, ConcatenationsFinishWithTheirDimensions) {
  // A row of scalars gives its column count and the call that makes the vector.
  EXPECT_EQ(call_list(mps_finish_percolate_double_horzcat, {d(1), d(2)}), "[2 (\"make-double-vector\" 1.0 2.0)]");
  EXPECT_EQ(call_list(mps_finish_percolate_complex_horzcat, {z(1, 1)}), "[1 (\"make-complex-vector\" 1+1i)]");
  // Scalars stacked vertically give the row count and a column count of 1. A single column needs
  // no reordering, so the plain vector maker is enough.
  EXPECT_EQ(call_list(mps_finish_percolate_double_singleton_vertcat, {d(1), d(2)}),
            "[2 1 (\"make-double-vector\" 1.0 2.0)]");
  // The leading 2 is the column count, and the row count comes from the number of vectors that
  // follow. Both are repeated inside the maker call, rows first.
  EXPECT_EQ(call_list(mps_finish_percolate_double_vertcat, {i(2), vector({1, 2}), vector({3, 4})}),
            "[2 2 (\"make-transposed-double-vector\" 2 2 [double 1.0 2.0] [double 3.0 4.0])]");
  // The second row has three elements against two columns, so the whole result is a single error
  // term with no dimensions before it.
  EXPECT_EQ(call_list(mps_finish_percolate_double_vertcat, {i(2), vector({1, 2}), vector({3, 4, 5})}),
            "[(error 'ORVANT:catenationDimensionMismatch' 3211364)]");
  // A row that is no constant is not compared.
  EXPECT_EQ(call_list(mps_finish_percolate_double_vertcat, {i(2), vector({1, 2}), w.read(w.var("a"))}),
            "[2 2 (\"make-transposed-double-vector\" 2 2 [double 1.0 2.0] (@ a))]");
}

TEST_F(CallbackTest, ComplexVerticalConcatenationsFinishWithTheirDimensions) {
  EXPECT_EQ(call_list(mps_finish_percolate_complex_singleton_vertcat, {z(1, 2), z(3, -4), z(0, 1)}),
            "[3 1 (\"make-complex-vector\" 1+2i 3-4i 0+1i)]");
  // The column count is that of complex elements, not of their parts.
  EXPECT_EQ(call_list(mps_finish_percolate_complex_vertcat,
                      {i(2), complex_vector({1, 2, 3, 4}), complex_vector({5, 6, 7, 8})}),
            "[2 2 (\"make-transposed-complex-vector\" 2 2 [complex 1+2i 3+4i] [complex 5+6i 7+8i])]");
  // One column and three rows keep the two counts distinct: the input starts with 1, and the
  // output starts with 3 and then 1.
  EXPECT_EQ(call_list(mps_finish_percolate_complex_vertcat,
                      {i(1), complex_vector({1, 2}), complex_vector({3, 4}), complex_vector({5, 6})}),
            "[3 1 (\"make-transposed-complex-vector\" 3 1 [complex 1+2i] [complex 3+4i] [complex 5+6i])]");
  // Two doubles make one complex element and six make three, so the second row is once too short
  // and once too long for the two columns.
  for (std::initializer_list<double> other : {std::initializer_list<double>{5, 6}, {5, 6, 7, 8, 9, 10}}) {
    EXPECT_EQ(call_list(mps_finish_percolate_complex_vertcat, {i(2), complex_vector({1, 2, 3, 4}), complex_vector(other)}),
              "[(error 'ORVANT:catenationDimensionMismatch' 3211364)]");
  }
  // The length of the second row is unknown here, so the dimensions rest on the given column count
  // and the number of rows.
  EXPECT_EQ(call_list(mps_finish_percolate_complex_vertcat, {i(2), complex_vector({1, 2, 3, 4}), w.read(w.var("a"))}),
            "[2 2 (\"make-transposed-complex-vector\" 2 2 [complex 1+2i 3+4i] (@ a))]");
}

}  // namespace
