// The folds of double, complex, int and logical scalar constants.

#include <bit>
#include <cmath>
#include <limits>

#include "tests/folding/callbacks/callback_fixture.h"

namespace {

// Checks the arithmetic, comparison and logical folds on scalar constants, mainly through tables
// of operands and expected printed text. Each table row becomes one call through the fixture, with
// a trace label that names the failing row. Further tests look at what printed values cannot show:
// the bits of a NaN, the texts kept from the source and the position of a result. Those that need
// the term itself call the callback on a local list and drop the result and the arguments
// themselves.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The operands l and r are passed as the first and second argument, an order that matters for
// subtraction, division and powers.
struct binary_case {
  const char* what;
  fold_callback f;
  double l, r;
  const char* expected;
};

TEST_F(CallbackTest, DoubleFoldsFollowIeee) {
  const binary_case cases[] = {
      {"1 + 2", mps_do_fold_b_plus_double, 1, 2, "3.0"},
      {"1 - 3", mps_do_fold_b_minus_double, 1, 3, "-2.0"},
      {"Inf * 0", mps_do_fold_times_double, kInf, 0, "NaN"},
      {"1 / 0", mps_do_fold_divide_double, 1, 0, "Inf"},
      {"0 / 0", mps_do_fold_divide_double, 0, 0, "NaN"},
      {"2 \\ 6", mps_do_fold_l_divide_double, 2, 6, "3.0"},
      {"2 ^ 10", mps_do_fold_pow_double, 2, 10, "1024.0"},
      {"NaN ^ 0", mps_do_fold_pow_double, kNaN, 0, "NaN"},
      {"NaN < 1", mps_do_fold_lt_double, kNaN, 1, "false"},
      {"NaN > 1", mps_do_fold_gt_double, kNaN, 1, "false"},
      {"1 <= 1", mps_do_fold_le_double, 1, 1, "true"},
      {"NaN >= NaN", mps_do_fold_ge_double, kNaN, kNaN, "false"},
      {"NaN == NaN", mps_do_fold_eq_double, kNaN, kNaN, "false"},
      {"NaN ~= NaN", mps_do_fold_ne_double, kNaN, kNaN, "true"},
      {"NaN & 2", mps_do_fold_and_double, kNaN, 2, "true"},
      {"0 & NaN", mps_do_fold_and_double, 0, kNaN, "false"},
      {"0 | NaN", mps_do_fold_or_double, 0, kNaN, "true"},
      {"0 | 0", mps_do_fold_or_double, 0, 0, "false"},
  };
  for (const binary_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(call(c.f, {d(c.l), d(c.r)}), c.expected);
  }
  // Not gives a double, not a logical.
  EXPECT_EQ(call(mps_do_fold_not_double, {d(0)}), "1.0");
  // NaN is nonzero, so its negation as a logical is 0.
  EXPECT_EQ(call(mps_do_fold_not_double, {d(kNaN)}), "0.0");
  // The sign of zero must flip. Computing 0 - x would give +0.0 instead.
  EXPECT_EQ(call(mps_do_fold_u_minus_double, {d(0)}), "-0.0");
}

TEST_F(CallbackTest, NegationFlipsTheSignBitOfNaN) {
  // This NaN carries the payload 1. A NaN never equals itself, so the result is compared by its
  // bits: only the top bit may change, from 0x7ff8 to 0xfff8 at the front, and the payload must
  // survive.
  term_node* nan = d(std::bit_cast<double>(std::uint64_t{0x7ff8000000000001}));
  _term_list list{&nan, 1, 1};
  term_node* t = mps_do_fold_u_minus_double(w.context(), &list);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(t->constant->value.double_value), 0xfff8000000000001u);
  w.drop(t);
  w.drop(nan);
}

TEST_F(CallbackTest, IntegerFoldsWrapAt32Bits) {
  // Signed overflow is undefined in C++, so the fold has to wrap by other means than a plain int
  // addition.
  EXPECT_EQ(call(mps_fold_plus_int, {i(2147483647), i(1)}), "-2147483648");
  // The smallest int is written as a difference because 2147483648 does not fit an int, and
  // negating that literal would give a wider type.
  EXPECT_EQ(call(mps_fold_minus_int, {i(-2147483647 - 1), i(1)}), "2147483647");
  EXPECT_EQ(call(mps_fold_eq_int, {i(3), i(3)}), "true");
  EXPECT_EQ(call(mps_fold_eq_int, {i(3), i(4)}), "false");
}

TEST_F(CallbackTest, ComplexFolds) {
  // The operands are a + bi and c + ddi, passed in that order.
  struct complex_case {
    const char* what;
    fold_callback f;
    double a, b, c, dd;
    const char* expected;
  };
  // Operands with zero imaginary parts are expected to follow real arithmetic. The full product of
  // Inf+0i and 0+0i would have the imaginary part Inf*0 + 0*0 = NaN, but 0 is expected. Likewise
  // (-8)^3 has no imaginary residue. A negative base with a fractional exponent goes complex:
  // (-8)^(1/3) is 2(cos 60° + i sin 60°), or about 1+1.732i. An infinite negative base is the
  // exception and gives the real power.
  const complex_case cases[] = {
      {"(1+2i) + (3-1i)", mps_do_fold_b_plus_complex, 1, 2, 3, -1, "4+1i"},
      {"(1+2i) - (3-1i)", mps_do_fold_b_minus_complex, 1, 2, 3, -1, "-2+3i"},
      {"Inf * 0 keeps a zero imaginary part", mps_do_fold_times_complex, kInf, 0, 0, 0, "NaN+0i"},
      {"(1+2i)(3+4i)", mps_do_fold_times_complex, 1, 2, 3, 4, "-5+10i"},
      {"1 / 2i", mps_do_fold_divide_complex, 1, 0, 0, 2, "0-0.5i"},
      {"2i \\ 1", mps_do_fold_l_divide_complex, 0, 2, 1, 0, "0-0.5i"},
      {"(-8)^3 is real", mps_do_fold_pow_complex, -8, 0, 3, 0, "-512+0i"},
      {"(-8)^(1/3) is complex", mps_do_fold_pow_complex, -8, 0, 1.0 / 3, 0, "1+1.732050807568877i"},
      {"(-Inf)^0.5 is the real power", mps_do_fold_pow_complex, -kInf, 0, 0.5, 0, "Inf+0i"},
      {"(1+1i)^2", mps_do_fold_pow_complex, 1, 1, 2, 0, "0+2i"},
      {"1+5i < 2-5i compares real parts", mps_do_fold_lt_complex, 1, 5, 2, -5, "true"},
      {"1+5i > 2-5i", mps_do_fold_gt_complex, 1, 5, 2, -5, "false"},
      {"1+1i <= 1-1i", mps_do_fold_le_complex, 1, 1, 1, -1, "true"},
      {"1+1i >= 2", mps_do_fold_ge_complex, 1, 1, 2, 0, "false"},
      {"1+1i == 1+1i", mps_do_fold_eq_complex, 1, 1, 1, 1, "true"},
      {"1+1i ~= 1-1i", mps_do_fold_ne_complex, 1, 1, 1, -1, "true"},
  };
  for (const complex_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(call(c.f, {z(c.a, c.b), z(c.c, c.dd)}), c.expected);
  }
  // Both parts change sign even when they are zero, and the conjugate likewise turns +0 into -0 in
  // the imaginary part.
  EXPECT_EQ(call(mps_do_fold_u_minus_complex, {z(0, 0)}), "-0-0i");
  EXPECT_EQ(call(mps_do_fold_complex_conjugate, {z(1, 0)}), "1-0i");
}

TEST_F(CallbackTest, FoldsKeepTheTextsOfWhatWasWritten) {
  // Texts survive a sum when one operand supplies the real part and the other the imaginary part,
  // in either order. Subtraction puts a minus before the second operand's text, giving "-4i".
  EXPECT_EQ(call_texts(mps_do_fold_b_plus_complex, {z(3, 0, "3", ""), z(0, 4, "", "4i")}), "3|4i");
  EXPECT_EQ(call_texts(mps_do_fold_b_plus_complex, {z(0, 4, "", "4i"), z(3, 0, "3", "")}), "3|4i");
  EXPECT_EQ(call_texts(mps_do_fold_b_minus_complex, {z(3, 0, "3", ""), z(0, 4, "", "4i")}), "3|-4i");
  // Both operands have a real part, so the sum 3 was never written in the source and no text fits
  // it.
  EXPECT_EQ(call_texts(mps_do_fold_b_plus_complex, {z(1, 1, "1", "1i"), z(2, 0, "2", "")}), "none");
  EXPECT_EQ(call_texts(mps_do_fold_u_minus_double, {d(2.5, "2.5")}), "-2.5");
  EXPECT_EQ(call_texts(mps_do_fold_u_minus_complex, {z(3, 4, "3", "4i")}), "-3|-4i");
  // Unlike unary minus, the conjugate drops the texts even though its real part is unchanged.
  EXPECT_EQ(call_texts(mps_do_fold_complex_conjugate, {z(3, 4, "3", "4i")}), "none");
  EXPECT_EQ(call_texts(mps_do_fold_times_double, {d(2, "2"), d(3, "3")}), "none");
}

TEST_F(CallbackTest, NamedConstantsHaveNoPosition) {
  term_node* x = d(1);
  // The argument gets a position so that a callback copying it would be caught; the results must
  // have position 0.
  mps_set_position(x, 17);
  _term_list list{&x, 1, 1};
  for (fold_callback f : {mps_do_fold_const_real_max, mps_do_fold_const_real_min, mps_do_fold_const_namelengthmax}) {
    term_node* t = f(w.context(), &list);
    EXPECT_EQ(mps_position(t), 0u);
    w.drop(t);
  }
  w.drop(x);
  // These callbacks also have to work on an empty argument list.
  EXPECT_EQ(call(mps_do_fold_const_real_max, {}), "1.7976931348623157e+308");
  EXPECT_EQ(call(mps_do_fold_const_real_min, {}), "2.2250738585072014e-308");
  EXPECT_EQ(call(mps_do_fold_const_namelengthmax, {}), "63");
  // A result takes the first argument's position.
  x = d(1);
  mps_set_position(x, 9);
  term_node* y = d(2);
  term_node* pair[2] = {x, y};
  _term_list two{pair, 2, 2};
  term_node* t = mps_do_fold_b_plus_double(w.context(), &two);
  // Only the first argument was given a position here, so 9 can have come from nowhere else.
  EXPECT_EQ(mps_position(t), 9u);
  w.drop(t);
  w.drop(x);
  w.drop(y);
}

}  // namespace
