// Folds of double, complex, int and logical scalar constants: IEEE double
// arithmetic and wrapping 32-bit integers.

#include <bit>
#include <cmath>
#include <cstdint>

#include "folding/callbacks/callback_support.h"
#include "folding/scalar/scalar_math.h"

using namespace mps_fold;
namespace qdm = qdm_scalar::detail;

namespace {

// Mask for bit 63, the sign of an IEEE double; flip_sign toggles it without touching exponent or
// mantissa.
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr double kRealMax = 1.7976931348623157e308;
constexpr double kRealMin = 2.2250738585072014e-308;  // the smallest normal double
constexpr int kNameLengthMax = 63;

// Works on the bits because 0 - x would turn 0.0 into +0.0, while negation has to give -0.0.
// Infinities change sign too, and a NaN stays a NaN.
double flip_sign(double x) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) ^ kSignBit); }

using double_op = double (*)(double, double);
using compare_op = bool (*)(double, double);

// Shared path of the real arithmetic folds. Both operands pass through double_of, so an int 3
// arrives as 3.0 and a non-constant operand would read as 0; the result takes the position of the
// left operand.
term_node* binary_double(void* context, _term_list* arguments, double_op op) {
  unsigned long position;
  double l, r;
  mps_binary_double_args_from_term_list(context, arguments, &position, &l, &r);
  return mps_double_term_from_double(context, position, op(l, r));
}

// Same reading as binary_double, but the result is a logical term. The comparisons follow IEEE
// rules: with a NaN on either side only != gives true, and 0.0 equals -0.0.
term_node* compare_double(void* context, _term_list* arguments, compare_op op) {
  unsigned long position;
  double l, r;
  mps_binary_double_args_from_term_list(context, arguments, &position, &l, &r);
  return mps_bool_term_from_bool(context, position, op(l, r));
}

struct complex_pair {
  double re, im;
};
struct complex_operands {
  unsigned long position;
  complex_pair l, r;
};

// Passes null for the text, so no annotation is built here. The folds that keep text call
// joined_text themselves, which lets minus ask for the negated form.
complex_operands complex_args(void* context, _term_list* arguments) {
  complex_operands o;
  mps_binary_complex_args_from_term_list(context, arguments, &o.position, &o.l.re, &o.l.im, &o.r.re, &o.r.im,
                                         nullptr);
  return o;
}

// Compares the real parts only.
term_node* compare_complex(void* context, _term_list* arguments, compare_op op) {
  const complex_operands o = complex_args(context, arguments);
  // With 3+9i and 4 the operator sees 3 and 4, so < gives true whatever the imaginary parts are.
  return mps_bool_term_from_bool(context, o.position, op(o.l.re, o.r.re));
}

// Rounds half away from zero.
double round_half_away(double x) { return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5); }

}  // namespace

term_node* mps_do_fold_b_plus_double(void* c, _term_list* a) {
  return binary_double(c, a, [](double l, double r) { return l + r; });
}
term_node* mps_do_fold_b_minus_double(void* c, _term_list* a) {
  return binary_double(c, a, [](double l, double r) { return l - r; });
}
term_node* mps_do_fold_times_double(void* c, _term_list* a) {
  return binary_double(c, a, [](double l, double r) { return l * r; });
}
term_node* mps_do_fold_divide_double(void* c, _term_list* a) {
  return binary_double(c, a, [](double l, double r) { return l / r; });
}
// Left division divides the right operand by the left one: l = 2 and r = 10 give 5.
term_node* mps_do_fold_l_divide_double(void* c, _term_list* a) {
  return binary_double(c, a, [](double l, double r) { return r / l; });
}
// The result is a real term for all operands; there is no switch to a complex result as in
// mps_do_fold_pow_complex.
term_node* mps_do_fold_pow_double(void* c, _term_list* a) {
  return binary_double(c, a, [](double l, double r) { return qdm::qdmFdlibm_pow(l, r); });
}

term_node* mps_do_fold_lt_double(void* c, _term_list* a) {
  return compare_double(c, a, [](double l, double r) { return l < r; });
}
term_node* mps_do_fold_gt_double(void* c, _term_list* a) {
  return compare_double(c, a, [](double l, double r) { return l > r; });
}
term_node* mps_do_fold_le_double(void* c, _term_list* a) {
  return compare_double(c, a, [](double l, double r) { return l <= r; });
}
term_node* mps_do_fold_ge_double(void* c, _term_list* a) {
  return compare_double(c, a, [](double l, double r) { return l >= r; });
}
term_node* mps_do_fold_eq_double(void* c, _term_list* a) {
  return compare_double(c, a, [](double l, double r) { return l == r; });
}
term_node* mps_do_fold_ne_double(void* c, _term_list* a) {
  return compare_double(c, a, [](double l, double r) { return l != r; });
}
// NaN counts as non-zero on both sides.
term_node* mps_do_fold_and_double(void* c, _term_list* a) {
  return compare_double(c, a, [](double l, double r) { return l != 0 && r != 0; });
}
// Both 0.0 and -0.0 count as zero, so two zeros of either sign give false.
term_node* mps_do_fold_or_double(void* c, _term_list* a) {
  return compare_double(c, a, [](double l, double r) { return l != 0 || r != 0; });
}

// Unlike the comparisons this returns a double term, 1.0 or 0.0. A NaN is not equal to zero and so
// gives 0.0, while -0.0 gives 1.0.
term_node* mps_do_fold_not_double(void* context, _term_list* arguments) {
  unsigned long position;
  double x;
  mps_unary_double_args_from_term_list(context, arguments, &position, &x, nullptr);
  return mps_double_term_from_double(context, position, x == 0 ? 1.0 : 0.0);
}

// Negates the value and, if the operand carries a text annotation, negates that text and attaches
// it to the new term, so that value and text keep agreeing.
term_node* mps_do_fold_u_minus_double(void* context, _term_list* arguments) {
  unsigned long position;
  double x;
  _constant_string_annotation* text = nullptr;
  mps_unary_double_args_from_term_list(context, arguments, &position, &x, &text);
  // The reader hands over a fresh copy of the text; the guard takes it at once so that it is
  // released if making the term throws.
  text_guard hold(memory_of(context), text);
  term_node* t = mps_double_term_from_double(context, position, flip_sign(x));
  if (hold.get() != nullptr) {
    // The new term needs its own guard while the annotation calls run, since either may throw. It
    // is given up only after the annotation is attached, and the caller then owns the term.
    term_guard result(ir_of(context), t);
    _constant_string_annotation* negated =
        mps_negate_double_constant_annotation(context_of(context)->common, hold.release());
    mps_set_constant_string_annotation(ir_of(context), context_of(context)->annotations, t, negated);
    result.release();
  }
  return t;
}

// The parts add independently. For 3 + 4i the operands are (3, 0) and (0, 4), so the value is (3,
// 4) and joined_text can combine the two texts; for 3 + 4 it returns null and the result carries
// no text.
term_node* mps_do_fold_b_plus_complex(void* context, _term_list* arguments) {
  const complex_operands o = complex_args(context, arguments);
  return mps_complex_term_from_double_pair(context, o.position, o.l.re + o.r.re, o.l.im + o.r.im,
                                           joined_text(context, arguments, false));
}

// The true flag makes joined_text negate the text of the right operand's part, to match the value:
// 3 - 4i gives (3, -4) with the text of the 4 negated.
term_node* mps_do_fold_b_minus_complex(void* context, _term_list* arguments) {
  const complex_operands o = complex_args(context, arguments);
  return mps_complex_term_from_double_pair(context, o.position, o.l.re - o.r.re, o.l.im - o.r.im,
                                           joined_text(context, arguments, true));
}

// A product's parts do not correspond to a single operand's text, so none is attached; the
// quotients and powers below do the same.
term_node* mps_do_fold_times_complex(void* context, _term_list* arguments) {
  const complex_operands o = complex_args(context, arguments);
  double re, im;
  qdm::complex_times(o.l.re, o.l.im, o.r.re, o.r.im, re, im);
  return mps_complex_term_from_double_pair(context, o.position, re, im, nullptr);
}

term_node* mps_do_fold_divide_complex(void* context, _term_list* arguments) {
  const complex_operands o = complex_args(context, arguments);
  double re, im;
  qdm::locComplexRdivide<double>(o.l.re, o.l.im, o.r.re, o.r.im, re, im);
  return mps_complex_term_from_double_pair(context, o.position, re, im, nullptr);
}

// The same division as mps_do_fold_divide_complex with the operands swapped, so the left operand
// is the divisor.
term_node* mps_do_fold_l_divide_complex(void* context, _term_list* arguments) {
  const complex_operands o = complex_args(context, arguments);
  double re, im;
  qdm::locComplexRdivide<double>(o.r.re, o.r.im, o.l.re, o.l.im, re, im);
  return mps_complex_term_from_double_pair(context, o.position, re, im, nullptr);
}

// Chooses between three methods: plain multiplication for an exponent of exactly 2, the real power
// where the result is real, and the general complex power for the rest.
term_node* mps_do_fold_pow_complex(void* context, _term_list* arguments) {
  const complex_operands o = complex_args(context, arguments);
  const double a = o.l.re, b = o.l.im, c = o.r.re, d = o.r.im;
  // The branches with a real result write only re and rely on im already being zero.
  double re = 0, im = 0.0;
  if (c == 2 && d == 0) {
    if (b != 0) {
      // (1+2i)^2 gives re = 1 - 4 = -3 and im = 2 + 2 = 4.
      re = a * a - b * b;
      im = a * b + a * b;
      // Infinite or overflowing parts can give Inf - Inf, which is NaN: a = b = Inf does so for
      // re. The helper then recomputes the product, taking a+bi as both factors.
      if (std::isnan(re) || std::isnan(im)) qdm::internalComplexTimesHelper<double>(a, b, a, b, re, im);
    } else {
      re = a * a;
    }
  } else if (b == 0 && d == 0 &&
             !(a < 0 && std::isfinite(a) && std::isfinite(c) && round_half_away(c) != c)) {
    // Reached with two real operands, unless a finite negative base meets a finite fractional
    // exponent. (-2)^3 comes here because rounding 3 leaves it unchanged; (-8)^0.5 does not, since
    // 0.5 rounds to 1 and the result is not real. Infinite or NaN exponents come here as well.
    re = qdm::qdmFdlibm_pow(a, c);
  } else {
    qdm::locComplexPower<double>(a, b, c, d, re, im);
  }
  return mps_complex_term_from_double_pair(context, o.position, re, im, nullptr);
}

term_node* mps_do_fold_lt_complex(void* c, _term_list* a) {
  return compare_complex(c, a, [](double l, double r) { return l < r; });
}
term_node* mps_do_fold_gt_complex(void* c, _term_list* a) {
  return compare_complex(c, a, [](double l, double r) { return l > r; });
}
term_node* mps_do_fold_le_complex(void* c, _term_list* a) {
  return compare_complex(c, a, [](double l, double r) { return l <= r; });
}
term_node* mps_do_fold_ge_complex(void* c, _term_list* a) {
  return compare_complex(c, a, [](double l, double r) { return l >= r; });
}

// Unlike the ordering comparisons, equality looks at both parts. A NaN in either part gives false.
term_node* mps_do_fold_eq_complex(void* context, _term_list* arguments) {
  const complex_operands o = complex_args(context, arguments);
  return mps_bool_term_from_bool(context, o.position, o.l.re == o.r.re && o.l.im == o.r.im);
}

// The exact opposite of mps_do_fold_eq_complex, also for NaN: one differing or NaN part is enough
// for true.
term_node* mps_do_fold_ne_complex(void* context, _term_list* arguments) {
  const complex_operands o = complex_args(context, arguments);
  return mps_bool_term_from_bool(context, o.position, o.l.re != o.r.re || o.l.im != o.r.im);
}

// Flips the sign of both parts, zeros included, so 2+0i becomes -2-0i. The text, if there is one,
// is split into its parts, negated and joined again.
term_node* mps_do_fold_u_minus_complex(void* context, _term_list* arguments) {
  unsigned long position;
  double re, im;
  _constant_string_annotation* copy = nullptr;
  mps_unary_complex_args_from_term_list(context, arguments, &position, &re, &im, &copy);
  _memory_context* memory = memory_of(context);
  text_guard whole(memory, copy);
  // Stays empty when the operand has no annotation, and the result is then made without text.
  text_guard text(memory, nullptr);
  if (whole.get() != nullptr) {
    // One text per part that has one, each negated, joined real first.
    _common_context* common = context_of(context)->common;
    // These pointers refer to storage inside whole, which therefore has to stay alive until both
    // strings have been copied below.
    const char* parts[2] = {text_at(whole.get(), 0), text_at(whole.get(), 1)};
    text_guard re_text(memory, parts[0] ? mps_new_constant_annotation_from_string(memory, parts[0]) : nullptr);
    text_guard im_text(memory, parts[1] ? mps_new_constant_annotation_from_string(memory, parts[1]) : nullptr);
    // Ownership of the old text goes into the negate call, and the guard takes whatever comes
    // back.
    if (re_text.get()) re_text.reset(mps_negate_double_constant_annotation(common, re_text.release()));
    if (im_text.get()) im_text.reset(mps_negate_double_constant_annotation(common, im_text.release()));
    // The pieces are passed with get, so their guards still own and free them; only the combined
    // annotation goes on to the result.
    text.reset(mps_combine_constant_string_annotation(memory, re_text.get(), im_text.get()));
  }
  return mps_complex_term_from_double_pair(context, position, flip_sign(re), flip_sign(im), text.release());
}

// Only the imaginary sign changes, also when that part is zero: 5+0i becomes 5-0i. The operand's
// text is not requested and the result has none.
term_node* mps_do_fold_complex_conjugate(void* context, _term_list* arguments) {
  unsigned long position;
  double re, im;
  mps_unary_complex_args_from_term_list(context, arguments, &position, &re, &im, nullptr);
  return mps_complex_term_from_double_pair(context, position, re, flip_sign(im), nullptr);
}

// Integers wrap at 32 bits: the sums are taken unsigned.
term_node* mps_fold_plus_int(void* context, _term_list* arguments) {
  int l, r;
  unsigned long position;
  mps_two_ints_from_term_list(&l, &r, &position, context, arguments);
  // Signed overflow would be undefined behaviour, whereas unsigned addition is modulo 2^32.
  // 2147483647 + 1 becomes 0x80000000, which converts back to -2147483648.
  const auto sum = static_cast<std::uint32_t>(l) + static_cast<std::uint32_t>(r);
  return mps_int_term_from_int(context, position, static_cast<std::int32_t>(sum));
}

term_node* mps_fold_minus_int(void* context, _term_list* arguments) {
  int l, r;
  unsigned long position;
  mps_two_ints_from_term_list(&l, &r, &position, context, arguments);
  // Wraps in the other direction: -2147483648 - 1 gives 2147483647.
  const auto difference = static_cast<std::uint32_t>(l) - static_cast<std::uint32_t>(r);
  return mps_int_term_from_int(context, position, static_cast<std::int32_t>(difference));
}

// Wraps one of the two shared logical constants in a new term instead of going through
// mps_bool_term_from_bool.
term_node* mps_fold_eq_int(void* context, _term_list* arguments) {
  int l, r;
  unsigned long position;
  mps_two_ints_from_term_list(&l, &r, &position, context, arguments);
  _common_context* common = context_of(context)->common;
  return mps_new_canonicalized_constant_term(context_of(context)->engine, common->ir, position,
                                             l == r ? common->true_constant : common->false_constant);
}

// The argument list is ignored here and in the two folds below. With no operand to take a position
// from, the term gets position 0.
term_node* mps_do_fold_const_real_max(void* context, _term_list*) {
  return mps_double_term_from_double(context, 0, kRealMax);
}
term_node* mps_do_fold_const_real_min(void* context, _term_list*) {
  return mps_double_term_from_double(context, 0, kRealMin);
}
// Gives an int term, while the two real limits above give double terms.
term_node* mps_do_fold_const_namelengthmax(void* context, _term_list*) {
  return mps_int_term_from_int(context, 0, kNameLengthMax);
}
