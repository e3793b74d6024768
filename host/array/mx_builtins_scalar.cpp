// The evaluated builtins of scalars: elementary functions of a real double
// (with the complex results of log and sqrt of a negative number), the
// parts of a complex double, functions of two real doubles, conversions
// between classes and predicates of an element.
//
// What M defines in a way this host would have to guess (the roundoff
// compensation of mod and rem on fractions, the sign of a zero chosen by
// max and min) is declined rather than guessed.

#include <cmath>
#include <cstdint>
#include <limits>

#include <array/mx_builtins_support.h>
#include <array/mx_numeric.h>

namespace mfehost::array::builtins {

namespace {

constexpr double kPi = 3.141592653589793;

using unary_fn = double (*)(double);

template <unary_fn F>
builtin_result real_unary(std::size_t count, args_t args) {
  double x = 0;
  if (count != 1 || !real_double_scalar(args[0], &x)) return declined();
  return value(mxCreateDoubleScalar(F(x)));
}

// The functions of the math library, by their double overloads.
double sin_of(double x) { return std::sin(x); }
double cos_of(double x) { return std::cos(x); }
double tan_of(double x) { return std::tan(x); }
double atan_of(double x) { return std::atan(x); }
double sinh_of(double x) { return std::sinh(x); }
double cosh_of(double x) { return std::cosh(x); }
double tanh_of(double x) { return std::tanh(x); }
double exp_of(double x) { return std::exp(x); }
double floor_of(double x) { return std::floor(x); }
double ceil_of(double x) { return std::ceil(x); }
double round_of(double x) { return std::round(x); }  // halves away from zero, as M rounds
double fix_of(double x) { return std::trunc(x); }
double log_of(double x) { return std::log(x); }
double sqrt_of(double x) { return std::sqrt(x); }
double asin_of(double x) { return std::asin(x); }
double acos_of(double x) { return std::acos(x); }
double log2_of(double x) { return std::log2(x); }
double log10_of(double x) { return std::log10(x); }
double sign_of(double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : x; }

// A function of a real double defined for x >= 0 (and NaN) whose value at a
// negative x is the complex number of `negative`.
template <unary_fn F, void (*Negative)(double, double*, double*)>
builtin_result with_complex_branch(std::size_t count, args_t args) {
  double x = 0;
  if (count != 1 || !real_double_scalar(args[0], &x)) return declined();
  if (!(x < 0)) return value(mxCreateDoubleScalar(F(x)));
  double re = 0;
  double im = 0;
  Negative(x, &re, &im);
  return value(complex_scalar(re, im));
}
void log_of_negative(double x, double* re, double* im) {
  *re = std::log(-x);
  *im = kPi;
}
void sqrt_of_negative(double x, double* re, double* im) {
  *re = 0;
  *im = std::sqrt(-x);
}

// A function of a real double within its real domain (and NaN): [-1, 1]
// when `Unit`, else x >= 0. Outside, its value is complex, which is declined.
template <unary_fn F, bool Unit>
builtin_result within(std::size_t count, args_t args) {
  double x = 0;
  if (count != 1 || !real_double_scalar(args[0], &x) || x < (Unit ? -1 : 0) || (Unit && x > 1)) return declined();
  return value(mxCreateDoubleScalar(F(x)));
}

// The parts of a real or complex double scalar.
bool double_scalar(const mxArray_tag* a, double* re, double* im) {
  if (!mxIsDouble(a) || !is_scalar(a)) return false;
  *re = mxGetPr(a)[0];
  *im = mxIsComplex(a) ? mxGetPi(a)[0] : 0.0;
  return true;
}

template <int Part>  // 0 real, 1 imaginary, 2 the conjugate, 3 the magnitude
builtin_result complex_part(std::size_t count, args_t args) {
  double re = 0;
  double im = 0;
  if (count != 1 || !double_scalar(args[0], &re, &im)) return declined();
  switch (Part) {
    case 0: return value(mxCreateDoubleScalar(re));
    case 1: return value(mxCreateDoubleScalar(im));
    case 2: return value(mxIsComplex(args[0]) ? complex_scalar(re, -im) : mxCreateDoubleScalar(re));
    default: return value(mxCreateDoubleScalar(mxIsComplex(args[0]) ? std::hypot(re, im) : std::fabs(re)));
  }
}

using binary_fn = bool (*)(double, double, double*);

template <binary_fn F>
builtin_result real_binary(std::size_t count, args_t args) {
  double x = 0;
  double y = 0;
  double r = 0;
  if (count != 2 || !real_double_scalar(args[0], &x) || !real_double_scalar(args[1], &y) || !F(x, y, &r)) {
    return declined();
  }
  return value(mxCreateDoubleScalar(r));
}

bool atan2_of(double y, double x, double* r) { return *r = std::atan2(y, x), true; }
bool hypot_of(double x, double y, double* r) { return *r = std::hypot(x, y), true; }

// Integers a double holds exactly, where fmod is exact and M's mod and rem
// need no compensation for roundoff.
bool exact_integer(double x) { return std::fabs(x) <= 0x1p53 && x == std::trunc(x); }

bool rem_of(double x, double y, double* r) {
  if (!exact_integer(x) || !exact_integer(y)) return false;
  *r = y == 0 ? std::numeric_limits<double>::quiet_NaN() : std::fmod(x, y);
  return true;
}

bool mod_of(double x, double y, double* r) {
  if (!exact_integer(x) || !exact_integer(y)) return false;
  if (y == 0) return *r = x, true;
  double m = std::fmod(x, y);
  if (m != 0 && (m < 0) != (y < 0)) m += y;
  *r = m == 0 ? 0.0 : m;
  return true;
}

// max and min ignore NaN; two zeros of different signs are declined.
template <bool Max>
bool extreme_of(double x, double y, double* r) {
  if (std::isnan(x)) return *r = y, true;
  if (std::isnan(y)) return *r = x, true;
  if (x == y && std::signbit(x) != std::signbit(y)) return false;
  *r = Max ? (x >= y ? x : y) : (x <= y ? x : y);
  return true;
}

// ---- Conversions -----------------------------------------------------------------

template <class T>
T saturated(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::round(x);  // halves away from zero
  if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  // The largest value of a 64-bit type rounds up to a power of two as a double.
  if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}

template <class T, mxClassID Id>
builtin_result to_integer(std::size_t count, args_t args) {
  double x = 0;
  if (count != 1 || !real_scalar_value(args[0], &x)) return declined();
  if (mxGetClassID(args[0]) == Id) return value(mxDuplicateArray(args[0]));
  mxArray_tag* a = mxCreateNumericMatrix(1, 1, Id, mxREAL);
  *static_cast<T*>(mxGetData(a)) = saturated<T>(x);
  return value(a);
}

template <mxClassID Id>
void store_float(void* to, double v) {
  if constexpr (Id == mxDOUBLE_CLASS) {
    *static_cast<double*>(to) = v;
  } else {
    *static_cast<float*>(to) = static_cast<float>(v);
  }
}

// double and single keep a complex value complex.
template <mxClassID Id>
builtin_result to_float(std::size_t count, args_t args) {
  if (count != 1) return declined();
  const mxArray_tag* x = args[0];
  double re = 0;
  double im = 0;
  if (mxIsComplex(x)) {
    if (!is_scalar(x) || !(mxIsDouble(x) || mxGetClassID(x) == mxSINGLE_CLASS)) return declined();
    re = element_value(x, 0);
    im = element_value(x, 0, true);
  } else if (!real_scalar_value(x, &re)) {
    return declined();
  }
  mxArray_tag* a = mxCreateNumericMatrix(1, 1, Id, mxIsComplex(x) ? mxCOMPLEX : mxREAL);
  store_float<Id>(mxGetData(a), re);
  if (mxIsComplex(x)) store_float<Id>(mxGetImagData(a), im);
  return value(a);
}

// logical of NaN is an error in M: declined.
builtin_result to_logical(std::size_t count, args_t args) {
  double x = 0;
  if (count != 1 || !real_scalar_value(args[0], &x) || std::isnan(x) || mxIsChar(args[0])) return declined();
  return value(mxCreateLogicalScalar(x != 0));
}

// ---- Predicates of one element -----------------------------------------------------

template <int Test>  // 0 NaN, 1 infinite, 2 finite
builtin_result element_test(std::size_t count, args_t args) {
  if (count != 1 || !is_scalar(args[0])) return declined();
  const mxArray_tag* x = args[0];
  if (!(mxIsNumeric(x) || mxIsLogical(x) || mxIsChar(x))) return declined();
  const double re = element_value(x, 0);
  const double im = element_value(x, 0, true);
  bool r = false;
  switch (Test) {
    case 0: r = std::isnan(re) || std::isnan(im); break;
    case 1: r = std::isinf(re) || std::isinf(im); break;
    default: r = std::isfinite(re) && std::isfinite(im); break;
  }
  return value(mxCreateLogicalScalar(r));
}

const row kRows[] = {
    {"sin", real_unary<sin_of>},
    {"cos", real_unary<cos_of>},
    {"tan", real_unary<tan_of>},
    {"atan", real_unary<atan_of>},
    {"sinh", real_unary<sinh_of>},
    {"cosh", real_unary<cosh_of>},
    {"tanh", real_unary<tanh_of>},
    {"exp", real_unary<exp_of>},
    {"floor", real_unary<floor_of>},
    {"ceil", real_unary<ceil_of>},
    {"round", real_unary<round_of>},
    {"fix", real_unary<fix_of>},
    {"sign", real_unary<sign_of>},
    {"log", with_complex_branch<log_of, log_of_negative>},
    {"sqrt", with_complex_branch<sqrt_of, sqrt_of_negative>},
    {"asin", within<asin_of, true>},
    {"acos", within<acos_of, true>},
    {"log2", within<log2_of, false>},
    {"log10", within<log10_of, false>},
    {"real", complex_part<0>},
    {"imag", complex_part<1>},
    {"conj", complex_part<2>},
    {"abs", complex_part<3>},
    {"atan2", real_binary<atan2_of>},
    {"hypot", real_binary<hypot_of>},
    {"rem", real_binary<rem_of>},
    {"mod", real_binary<mod_of>},
    {"max", real_binary<extreme_of<true>>},
    {"min", real_binary<extreme_of<false>>},
    {"double", to_float<mxDOUBLE_CLASS>},
    {"single", to_float<mxSINGLE_CLASS>},
    {"logical", to_logical},
    {"int8", to_integer<std::int8_t, mxINT8_CLASS>},
    {"uint8", to_integer<std::uint8_t, mxUINT8_CLASS>},
    {"int16", to_integer<std::int16_t, mxINT16_CLASS>},
    {"uint16", to_integer<std::uint16_t, mxUINT16_CLASS>},
    {"int32", to_integer<std::int32_t, mxINT32_CLASS>},
    {"uint32", to_integer<std::uint32_t, mxUINT32_CLASS>},
    {"int64", to_integer<std::int64_t, mxINT64_CLASS>},
    {"uint64", to_integer<std::uint64_t, mxUINT64_CLASS>},
    {"isnan", element_test<0>},
    {"isinf", element_test<1>},
    {"isfinite", element_test<2>},
};

}  // namespace

rows scalar_rows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace mfehost::array::builtins
