// The evaluated builtins of whole arrays: constants without arguments,
// small arrays of zeros, ones, true and false, inquiries of an array's
// class and size, concatenation, transposes and short colon ranges.

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include <array/mx_builtins_support.h>
#include <array/mx_numeric.h>

namespace mfehost::array::builtins {

namespace {

// The bad-vertcat row of the legacy message table that the folder registers
// with the host (facility 0x31, row 99 plus one).
constexpr std::uint32_t kBadVertcatCode = 0x310064;
// Both directions of concatenation raise this ID; only the vertical one adds the legacy code
// above, the horizontal one passes 0.
constexpr const char* kMismatchId = "ORVANT:catenationDimensionMismatch";

// ---- Constants -----------------------------------------------------------------------

template <int Which>  // 0 pi, 1 eps, 2 Inf, 3 NaN, 4 flintmax, 5 realmax, 6 realmin
builtin_result constant(std::size_t count, args_t) {
  // With an argument these names can ask for something else, as eps(x) does, so the call is
  // declined rather than answered with the constant.
  if (count != 0) return declined();
  constexpr double values[] = {3.141592653589793, DBL_EPSILON, HUGE_VAL, std::numeric_limits<double>::quiet_NaN(),
                               0x1p53, DBL_MAX, DBL_MIN};
  return value(mxCreateDoubleScalar(values[Which]));
}

builtin_result imaginary_unit(std::size_t count, args_t) {
  return count == 0 ? value(complex_scalar(0, 1)) : declined();
}

// Without arguments the limit is that of int32, given as an int32 scalar and not as a double; a
// class name as argument is declined.
template <bool Max>
builtin_result int32_limit(std::size_t count, args_t) {
  if (count != 0) return declined();
  mxArray_tag* a = mxCreateNumericMatrix(1, 1, mxINT32_CLASS, mxREAL);
  *static_cast<std::int32_t*>(mxGetData(a)) =
      Max ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
  return value(a);
}

// ---- zeros, ones, true, false ------------------------------------------------------------

// The dimensions that size arguments give: none is 1-by-1, one n is
// n-by-n, two are m-by-n; a negative size is 0. False when a size is not
// an integer or the array would hold more than the host evaluates.
bool size_arguments(std::size_t count, args_t args, std::size_t* m, std::size_t* n) {
  if (count > 2) return false;
  double d[2] = {1, 1};
  for (std::size_t k = 0; k < count; ++k) {
    // NaN fails the comparison with its own truncation; an infinity equals its truncation and is
    // caught by isfinite. Logical and character scalars pass real_scalar_value, so true counts as
    // 1.
    if (!real_scalar_value(args[k], &d[k]) || d[k] != std::trunc(d[k]) || !std::isfinite(d[k])) return false;
    d[k] = d[k] < 0 ? 0 : d[k];
  }
  // Copied after the clamp, so zeros(-3) becomes 0-by-0.
  if (count == 1) d[1] = d[0];
  // The limit is on the product and is inclusive: zeros(16) makes 256 elements and is evaluated,
  // zeros(17) would make 289 and is declined.
  if (d[0] * d[1] > static_cast<double>(kMaxEvaluatedElements)) return false;
  *m = static_cast<std::size_t>(d[0]);
  *n = static_cast<std::size_t>(d[1]);
  return true;
}

template <bool Logical, bool One>
builtin_result filled(std::size_t count, args_t args) {
  std::size_t m = 0;
  std::size_t n = 0;
  if (!size_arguments(count, args, &m, &n)) return declined();
  // Both creators return cleared storage, so zeros and false are finished here and only the One
  // variants write elements.
  mxArray_tag* a = Logical ? mxCreateLogicalMatrix(m, n) : mxCreateDoubleMatrix(m, n, mxREAL);
  if (One) {
    for (std::size_t k = 0; k < m * n; ++k) {
      // mxGetPr gives null for a logical array, and mxGetLogicals serves no other class, so the
      // access has to follow the class created above.
      if (Logical) {
        mxGetLogicals(a)[k] = true;
      } else {
        mxGetPr(a)[k] = 1.0;
      }
    }
  }
  return value(a);
}

// ---- Inquiries ----------------------------------------------------------------------

bool holds(const mxArray_tag* a) { return mxIsNumeric(a) || mxIsLogical(a) || mxIsChar(a); }

// isinteger and isfloat ask about the class, not the value: isinteger of the double 3 is false.
template <int Which>  // 0 isempty, 1 isreal, 2 isnumeric, 3 islogical, 4 ischar, 5 isfloat, 6 isinteger, 7 isscalar
builtin_result predicate(std::size_t count, args_t args) {
  // The count is tested first because args[0] exists only when an argument was given.
  if (count != 1 || !holds(args[0])) return declined();
  const mxArray_tag* a = args[0];
  const mxClassID id = mxGetClassID(a);
  // Every answer is computed and one is picked. The isinteger range relies on the eight integer
  // classes being numbered consecutively, from mxINT8_CLASS (8) to mxUINT64_CLASS (15).
  const bool answers[] = {mxIsEmpty(a),
                          !mxIsComplex(a),
                          mxIsNumeric(a),
                          mxIsLogical(a),
                          mxIsChar(a),
                          id == mxDOUBLE_CLASS || id == mxSINGLE_CLASS,
                          id >= mxINT8_CLASS && id <= mxUINT64_CLASS,
                          is_scalar(a)};
  return value(mxCreateLogicalScalar(answers[Which]));
}

template <int Which>  // 0 numel, 1 length, 2 ndims
builtin_result measure(std::size_t count, args_t args) {
  if (count != 1 || !holds(args[0])) return declined();
  const std::size_t m = mxGetM(args[0]);
  const std::size_t n = mxGetN(args[0]);
  // length is the larger dimension, but 0 for an empty array: 3-by-5 gives 5, 0-by-5 gives 0.
  // ndims is a constant because an array here holds just two dimensions.
  const std::size_t answers[] = {m * n, m == 0 || n == 0 ? 0 : (m > n ? m : n), 2};
  return value(mxCreateDoubleScalar(static_cast<double>(answers[Which])));
}

// size with one output: the row of the two dimensions.
builtin_result size_row(std::size_t count, args_t args) {
  if (count != 1 || !holds(args[0])) return declined();
  mxArray_tag* a = mxCreateDoubleMatrix(1, 2, mxREAL);
  mxGetPr(a)[0] = static_cast<double>(mxGetM(args[0]));
  mxGetPr(a)[1] = static_cast<double>(mxGetN(args[0]));
  return value(a);
}

// ---- Concatenation --------------------------------------------------------------------

// Copies `count` elements from `from` at `source` into `to` at `target`,
// both parts; an element of a logical array into a double one by value.
void copy_elements(mxArray_tag* to, std::size_t target, const mxArray_tag* from, std::size_t source,
                   std::size_t count) {
  // Equal classes have equal element sizes, so a run moves as bytes, its positions scaled from
  // elements. A complex source needs a complex target, which concatenate ensures by making the
  // result complex when any argument is. With a real source, the target's imaginary parts keep the
  // zeros they were created with.
  if (mxGetClassID(to) == mxGetClassID(from)) {
    const std::size_t size = mxGetElementSize(to);
    auto* re = static_cast<unsigned char*>(mxGetData(to));
    std::memcpy(re + target * size, static_cast<const unsigned char*>(mxGetData(from)) + source * size, count * size);
    if (mxIsComplex(from)) {
      auto* im = static_cast<unsigned char*>(mxGetImagData(to));
      std::memcpy(im + target * size, static_cast<const unsigned char*>(mxGetImagData(from)) + source * size,
                  count * size);
    }
    return;
  }
  // Only logical into double gets here, since concatenate declines every other mix of classes.
  for (std::size_t k = 0; k < count; ++k) mxGetPr(to)[target + k] = element_value(from, source + k);
}

// The first loop settles class, complexity and size, and every way to decline or raise the error
// comes before the result is allocated, so those exits leave no array to destroy. The second loop
// only copies. No arguments, or nothing but real [] ones, give a 0-by-0 double.
template <bool Vertical>
builtin_result concatenate(std::size_t count, args_t args) {
  mxClassID id = mxDOUBLE_CLASS;
  bool classed = false;
  bool complex = false;
  bool sized = false;
  std::size_t shared = 0;  // the rows of a horizontal concatenation, the columns of a vertical one
  std::size_t total = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const mxArray_tag* a = args[k];
    if (!holds(a)) return declined();
    const bool bare_empty = mxGetM(a) == 0 && mxGetN(a) == 0;
    const mxClassID c = mxGetClassID(a);
    // [] takes no part, neither in the class nor in the size.
    if (!(bare_empty && c == mxDOUBLE_CLASS)) {
      const bool both_numbers = (c == mxDOUBLE_CLASS || c == mxLOGICAL_CLASS) &&
                                (id == mxDOUBLE_CLASS || id == mxLOGICAL_CLASS);
      // The first class that takes part is adopted as it is. Comparing it with the starting value
      // of `id` instead would decline a leading char and turn a leading logical into double.
      if (!classed) {
        id = c;
        classed = true;
      } else if (c != id) {
        if (!both_numbers) return declined();
        id = mxDOUBLE_CLASS;  // logical with double is double
      }
    }
    complex = complex || mxIsComplex(a);
    // A 0-by-0 array of another class, such as '', has had its say in the class by now but has
    // none in the size. A 1-by-0 array is not skipped: it sets the shared dimension or has to
    // match it.
    if (bare_empty) continue;
    const std::size_t along = Vertical ? mxGetN(a) : mxGetM(a);
    // For [ones(1,2); ones(1,3)] the first array sets `shared` to 2 columns and the second, with
    // 3, raises the error.
    if (sized && along != shared) return error(kMismatchId, Vertical ? kBadVertcatCode : 0);
    shared = along;
    sized = true;
    total += Vertical ? mxGetM(a) : mxGetN(a);
  }
  // Tested after the loop, when the final class is known: a logical next to a complex double has
  // become double and passes, a complex integer does not.
  if (complex && !(id == mxDOUBLE_CLASS || id == mxSINGLE_CLASS)) return declined();
  const std::size_t m = Vertical ? total : shared;
  const std::size_t n = Vertical ? shared : total;
  mxArray_tag* r = nullptr;
  const std::size_t dims[2] = {m, n};
  if (id == mxCHAR_CLASS) {
    r = mxCreateCharArray(2, dims);
  } else if (id == mxLOGICAL_CLASS) {
    r = mxCreateLogicalMatrix(m, n);
  } else {
    r = mxCreateNumericMatrix(m, n, id, complex ? mxCOMPLEX : mxREAL);
  }
  std::size_t at = 0;  // horizontally the next element; vertically the next row
  for (std::size_t k = 0; k < count; ++k) {
    const mxArray_tag* a = args[k];
    // Skipping leaves `at` right: beside non-empty arrays, an empty one has extent 0 along the
    // joined dimension.
    if (mxIsEmpty(a)) continue;
    if (!Vertical) {
      // In column-major order, arrays joined side by side follow each other whole, so each is a
      // single run.
      copy_elements(r, at, a, 0, mxGetNumberOfElements(a));
      at += mxGetNumberOfElements(a);
      continue;
    }
    const std::size_t rows = mxGetM(a);
    // Column j of the argument goes into column j of the result, below the rows already placed.
    // For [1 2; 3 4], m is 2 and the second argument is copied with `at` 1, to elements 1 and 3.
    for (std::size_t j = 0; j < n; ++j) copy_elements(r, j * m + at, a, j * rows, rows);
    at += rows;
  }
  return value(r);
}

// ---- Transposes ------------------------------------------------------------------------

template <bool Conjugate>
builtin_result transposed(std::size_t count, args_t args) {
  if (count != 1 || !holds(args[0])) return declined();
  const mxArray_tag* a = args[0];
  const mxClassID id = mxGetClassID(a);
  if (mxIsComplex(a) && !(id == mxDOUBLE_CLASS || id == mxSINGLE_CLASS)) return declined();
  const std::size_t m = mxGetM(a);
  const std::size_t n = mxGetN(a);
  // The duplicate supplies the class, the complexity and storage of the right size; its elements
  // are all overwritten below. They are read from `a`, because moving them within `r` would
  // overwrite some not yet read. The new dimensions hold the same count, so mxSetDimensions
  // accepts them.
  mxArray_tag* r = mxDuplicateArray(a);
  const std::size_t dims[2] = {n, m};
  mxSetDimensions(r, dims, 2);
  const std::size_t size = mxGetElementSize(a);
  for (int part = 0; part < (mxIsComplex(a) ? 2 : 1); ++part) {
    const auto* from = static_cast<const unsigned char*>(part == 0 ? mxGetData(a) : mxGetImagData(a));
    auto* to = static_cast<unsigned char*>(part == 0 ? mxGetData(r) : mxGetImagData(r));
    for (std::size_t i = 0; i < m; ++i) {
      // Element (i, j) moves to (j, i). In a 2-by-3 array the element in row 0, column 1 goes from
      // index 0 + 1 * 2 = 2 to index 1 + 0 * 3 = 1.
      for (std::size_t j = 0; j < n; ++j) std::memcpy(to + (j + i * n) * size, from + (i + j * m) * size, size);
    }
  }
  if (Conjugate && mxIsComplex(a)) {
    for (std::size_t k = 0; k < m * n; ++k) {
      // mxGetPi serves double arrays only, so single parts are reached as floats through
      // mxGetImagData. A real array skips this step, which makes its ctranspose the same as its
      // transpose.
      if (id == mxDOUBLE_CLASS) {
        mxGetPi(r)[k] = -mxGetPi(r)[k];
      } else {
        static_cast<float*>(mxGetImagData(r))[k] = -static_cast<float*>(mxGetImagData(r))[k];
      }
    }
  }
  return value(r);
}

// ---- Colon ranges -----------------------------------------------------------------------

builtin_result colon(std::size_t count, args_t args) {
  double start = 0;
  double step = 1;
  double limit = 0;
  if (count != 2 && count != 3) return declined();
  // The limit is the last argument in both forms and the step, when given, the middle one. Only
  // real double scalars are taken, so a range over int8 or single values stays a call.
  if (!real_double_scalar(args[0], &start) || !real_double_scalar(args[count - 1], &limit) ||
      (count == 3 && !real_double_scalar(args[1], &step))) {
    return declined();
  }
  const double size = mxColonop_size(mxDOUBLE_CLASS, start, step, limit);
  // Written as a negation so that a NaN size is declined as well. A size of 0 passes and gives a
  // 1-by-0 array.
  if (!(size >= 0) || size > static_cast<double>(kMaxEvaluatedElements)) return declined();
  mxArray_tag* r = mxCreateDoubleMatrix(1, static_cast<std::size_t>(size), mxREAL);
  mxColonop_fill_with_doubles(mxGetPr(r), size, start, step, limit);
  return value(r);
}

// Each number given to a template picks an entry of the `answers` or `values` table inside it, so
// reordering one of those means renumbering here. Names match exactly, case included, hence a row
// each for Inf and inf. This table is searched after the scalar one, so a name present in both
// would run the scalar row.
const row kRows[] = {
    {"pi", constant<0>},
    {"eps", constant<1>},
    {"Inf", constant<2>},
    {"inf", constant<2>},
    {"NaN", constant<3>},
    {"nan", constant<3>},
    {"flintmax", constant<4>},
    {"realmax", constant<5>},
    {"realmin", constant<6>},
    {"i", imaginary_unit},
    {"j", imaginary_unit},
    {"intmax", int32_limit<true>},
    {"intmin", int32_limit<false>},
    {"zeros", filled<false, false>},
    {"ones", filled<false, true>},
    {"false", filled<true, false>},
    {"true", filled<true, true>},
    {"isempty", predicate<0>},
    {"isreal", predicate<1>},
    {"isnumeric", predicate<2>},
    {"islogical", predicate<3>},
    {"ischar", predicate<4>},
    {"isfloat", predicate<5>},
    {"isinteger", predicate<6>},
    {"isscalar", predicate<7>},
    {"numel", measure<0>},
    {"length", measure<1>},
    {"ndims", measure<2>},
    {"size", size_row},
    {"horzcat", concatenate<false>},
    {"vertcat", concatenate<true>},
    {"transpose", transposed<false>},
    {"ctranspose", transposed<true>},
    {"colon", colon},
};

}  // namespace

// The count comes from the table itself, so a new row needs no change here.
rows array_rows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace mfehost::array::builtins
