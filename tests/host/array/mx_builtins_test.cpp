// The builtins the host evaluates for constant folding: what each gives on
// the arguments it takes, and that every other call is declined.

#include <gtest/gtest.h>

#include <array/mx_builtins.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/host/array/array_text.h"

namespace {

using mfehost::array::builtin_result;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

mxArray_tag* d(double v) { return mxCreateDoubleScalar(v); }
mxArray_tag* z(double re, double im) {
  mxArray_tag* a = mxCreateDoubleMatrix(1, 1, mxCOMPLEX);
  mxGetPr(a)[0] = re;
  mxGetPi(a)[0] = im;
  return a;
}
mxArray_tag* b(bool v) { return mxCreateLogicalScalar(v); }
mxArray_tag* s(const char* text) { return mxCreateString(text); }
// A real double matrix of m rows from its elements in column-major order.
mxArray_tag* matrix(std::size_t m, std::size_t n, std::initializer_list<double> values) {
  mxArray_tag* a = mxCreateDoubleMatrix(m, n, mxREAL);
  std::size_t k = 0;
  for (double v : values) mxGetPr(a)[k++] = v;
  return a;
}
template <class T>
mxArray_tag* integer(mxClassID id, T v) {
  mxArray_tag* a = mxCreateNumericMatrix(1, 1, id, mxREAL);
  *static_cast<T*>(mxGetData(a)) = v;
  return a;
}

// The text of what the builtin gives: the array's text, "declined", or
// "error ID CODE".
std::string evaluate(const char* name, std::vector<mxArray_tag*> args) {
  const builtin_result r = mfehost::array::evaluate_builtin(name, args.size(), args.data());
  for (mxArray_tag* a : args) mxDestroyArray(a);
  switch (r.kind) {
    case builtin_result::value: {
      std::string text = array_text(r.array);
      mxDestroyArray(r.array);
      return text;
    }
    case builtin_result::error: return std::string("error ") + r.error_id + " " + std::to_string(r.legacy_code);
    default: return "declined";
  }
}

struct Case {
  const char* name;
  std::function<std::vector<mxArray_tag*>()> args;
  const char* expected;
};

void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(evaluate(c.name, c.args()), c.expected) << c.name;
}

TEST(HostBuiltins, ElementaryFunctionsOfRealDoubles) {
  run({
      {"sin", [] { return std::vector{d(1)}; }, "double 1x1: 0.8414709848078965"},
      {"cos", [] { return std::vector{d(0)}; }, "double 1x1: 1"},
      {"exp", [] { return std::vector{d(1)}; }, "double 1x1: 2.7182818284590451"},
      {"log", [] { return std::vector{d(1)}; }, "double 1x1: 0"},
      {"log", [] { return std::vector{d(-1)}; }, "double 1x1: 0+3.1415926535897931i"},
      {"sqrt", [] { return std::vector{d(2)}; }, "double 1x1: 1.4142135623730951"},
      {"sqrt", [] { return std::vector{d(-4)}; }, "double 1x1: 0+2i"},
      {"asin", [] { return std::vector{d(2)}; }, "declined"},
      {"log10", [] { return std::vector{d(-1)}; }, "declined"},
      {"log2", [] { return std::vector{d(1024)}; }, "double 1x1: 10"},
      {"round", [] { return std::vector{d(-2.5)}; }, "double 1x1: -3"},
      {"fix", [] { return std::vector{d(-2.5)}; }, "double 1x1: -2"},
      {"floor", [] { return std::vector{d(-2.5)}; }, "double 1x1: -3"},
      {"ceil", [] { return std::vector{d(-2.5)}; }, "double 1x1: -2"},
      {"sign", [] { return std::vector{d(-7)}; }, "double 1x1: -1"},
      {"abs", [] { return std::vector{z(3, -4)}; }, "double 1x1: 5"},
      {"real", [] { return std::vector{z(3, -4)}; }, "double 1x1: 3"},
      {"imag", [] { return std::vector{d(3)}; }, "double 1x1: 0"},
      {"conj", [] { return std::vector{z(3, -4)}; }, "double 1x1: 3+4i"},
      {"atan2", [] { return std::vector{d(1), d(1)}; }, "double 1x1: 0.78539816339744828"},
      {"hypot", [] { return std::vector{d(3), d(4)}; }, "double 1x1: 5"},
      {"mod", [] { return std::vector{d(-7), d(3)}; }, "double 1x1: 2"},
      {"rem", [] { return std::vector{d(-7), d(3)}; }, "double 1x1: -1"},
      {"mod", [] { return std::vector{d(5), d(0)}; }, "double 1x1: 5"},
      {"rem", [] { return std::vector{d(5), d(0)}; }, "double 1x1: nan"},
      // Fractions need M's roundoff compensation, which is not guessed.
      {"mod", [] { return std::vector{d(0.3), d(0.1)}; }, "declined"},
      {"max", [] { return std::vector{d(kNaN), d(2)}; }, "double 1x1: 2"},
      {"min", [] { return std::vector{d(1), d(2)}; }, "double 1x1: 1"},
      {"max", [] { return std::vector{d(0.0), d(-0.0)}; }, "declined"},
      // Only doubles, one at a time, of the arguments each takes.
      {"sin", [] { return std::vector{integer<std::int8_t>(mxINT8_CLASS, 1)}; }, "declined"},
      {"sin", [] { return std::vector{matrix(1, 2, {1, 2})}; }, "declined"},
      {"sin", [] { return std::vector{d(1), d(2)}; }, "declined"},
      {"atan2", [] { return std::vector{d(1)}; }, "declined"},
      {"rand", [] { return std::vector<mxArray_tag*>{}; }, "declined"},
      {"my_function", [] { return std::vector{d(1)}; }, "declined"},
  });
}

TEST(HostBuiltins, ConversionsBetweenClasses) {
  run({
      {"int8", [] { return std::vector{d(300)}; }, "int8 1x1: 127"},
      {"int8", [] { return std::vector{d(-2.5)}; }, "int8 1x1: -3"},
      {"uint8", [] { return std::vector{d(-1)}; }, "uint8 1x1: 0"},
      {"int32", [] { return std::vector{d(kNaN)}; }, "int32 1x1: 0"},
      {"int64", [] { return std::vector{d(1e300)}; }, "int64 1x1: 9223372036854775807"},
      {"uint64", [] { return std::vector{d(kInf)}; }, "uint64 1x1: 18446744073709551615"},
      {"int16", [] { return std::vector{s("A")}; }, "int16 1x1: 65"},
      {"double", [] { return std::vector{integer<std::uint16_t>(mxUINT16_CLASS, 40000)}; }, "double 1x1: 40000"},
      {"double", [] { return std::vector{z(1, 2)}; }, "double 1x1: 1+2i"},
      {"single", [] { return std::vector{d(0.1)}; }, "single 1x1: 0.10000000149011612"},
      {"logical", [] { return std::vector{d(-2)}; }, "logical 1x1: 1"},
      {"logical", [] { return std::vector{d(kNaN)}; }, "declined"},
      {"logical", [] { return std::vector{s("a")}; }, "declined"},
      {"int8", [] { return std::vector{z(1, 2)}; }, "declined"},
      {"isnan", [] { return std::vector{z(1, kNaN)}; }, "logical 1x1: 1"},
      {"isinf", [] { return std::vector{d(-kInf)}; }, "logical 1x1: 1"},
      {"isfinite", [] { return std::vector{integer<std::int32_t>(mxINT32_CLASS, 3)}; }, "logical 1x1: 1"},
  });
}

TEST(HostBuiltins, ConstantsAndArraysOfZerosAndOnes) {
  run({
      {"pi", [] { return std::vector<mxArray_tag*>{}; }, "double 1x1: 3.1415926535897931"},
      {"eps", [] { return std::vector<mxArray_tag*>{}; }, "double 1x1: 2.2204460492503131e-16"},
      {"NaN", [] { return std::vector<mxArray_tag*>{}; }, "double 1x1: nan"},
      {"Inf", [] { return std::vector<mxArray_tag*>{}; }, "double 1x1: inf"},
      {"i", [] { return std::vector<mxArray_tag*>{}; }, "double 1x1: 0+1i"},
      {"intmax", [] { return std::vector<mxArray_tag*>{}; }, "int32 1x1: 2147483647"},
      {"true", [] { return std::vector<mxArray_tag*>{}; }, "logical 1x1: 1"},
      {"false", [] { return std::vector{d(1), d(2)}; }, "logical 1x2: 0 0"},
      {"zeros", [] { return std::vector{d(2)}; }, "double 2x2: 0 0 0 0"},
      {"ones", [] { return std::vector{d(2), d(-1)}; }, "double 2x0:"},
      {"ones", [] { return std::vector{d(1), d(3)}; }, "double 1x3: 1 1 1"},
      {"zeros", [] { return std::vector{d(17)}; }, "declined"},
      {"zeros", [] { return std::vector{d(1.5)}; }, "declined"},
      {"pi", [] { return std::vector{d(1)}; }, "declined"},
  });
}

TEST(HostBuiltins, InquiriesOfArrays) {
  run({
      {"isempty", [] { return std::vector{mxCreateDoubleMatrix(0, 3, mxREAL)}; }, "logical 1x1: 1"},
      {"isreal", [] { return std::vector{z(1, 0)}; }, "logical 1x1: 0"},
      {"ischar", [] { return std::vector{s("ab")}; }, "logical 1x1: 1"},
      {"isinteger", [] { return std::vector{integer<std::uint8_t>(mxUINT8_CLASS, 1)}; }, "logical 1x1: 1"},
      {"isfloat", [] { return std::vector{b(true)}; }, "logical 1x1: 0"},
      {"isscalar", [] { return std::vector{matrix(1, 2, {1, 2})}; }, "logical 1x1: 0"},
      {"numel", [] { return std::vector{matrix(2, 3, {1, 2, 3, 4, 5, 6})}; }, "double 1x1: 6"},
      {"length", [] { return std::vector{matrix(2, 3, {1, 2, 3, 4, 5, 6})}; }, "double 1x1: 3"},
      {"length", [] { return std::vector{mxCreateDoubleMatrix(0, 3, mxREAL)}; }, "double 1x1: 0"},
      {"ndims", [] { return std::vector{s("ab")}; }, "double 1x1: 2"},
      {"size", [] { return std::vector{matrix(2, 3, {1, 2, 3, 4, 5, 6})}; }, "double 1x2: 2 3"},
  });
}

TEST(HostBuiltins, ConcatenationTransposeAndColon) {
  run({
      {"horzcat", [] { return std::vector{d(1), matrix(1, 2, {2, 3})}; }, "double 1x3: 1 2 3"},
      {"vertcat", [] { return std::vector{matrix(1, 2, {1, 2}), matrix(1, 2, {3, 4})}; }, "double 2x2: 1 3 2 4"},
      {"vertcat", [] { return std::vector{matrix(2, 2, {1, 2, 3, 4}), matrix(1, 2, {5, 6})}; },
       "double 3x2: 1 2 5 3 4 6"},
      {"horzcat", [] { return std::vector{b(true), d(2)}; }, "double 1x2: 1 2"},
      {"horzcat", [] { return std::vector{d(1), z(0, 1)}; }, "double 1x2: 1+0i 0+1i"},
      {"horzcat", [] { return std::vector{s("ab"), s("c")}; }, "char 1x3: 'abc'"},
      {"horzcat", [] { return std::vector{mxCreateDoubleMatrix(0, 0, mxREAL), s("c")}; }, "char 1x1: 'c'"},
      {"vertcat", [] { return std::vector{mxCreateDoubleMatrix(0, 0, mxREAL), mxCreateDoubleMatrix(0, 0, mxREAL)}; },
       "double 0x0:"},
      {"horzcat", [] { return std::vector<mxArray_tag*>{}; }, "double 0x0:"},
      {"vertcat", [] { return std::vector{matrix(1, 2, {1, 2}), matrix(1, 3, {3, 4, 5})}; },
       "error ORVANT:catenationDimensionMismatch 3211364"},
      {"horzcat", [] { return std::vector{matrix(2, 1, {1, 2}), d(3)}; }, "error ORVANT:catenationDimensionMismatch 0"},
      {"horzcat", [] { return std::vector{s("a"), d(66)}; }, "declined"},
      {"horzcat", [] { return std::vector{integer<std::int8_t>(mxINT8_CLASS, 1), d(2)}; }, "declined"},
      {"ctranspose", [] { return std::vector{matrix(2, 3, {1, 2, 3, 4, 5, 6})}; }, "double 3x2: 1 3 5 2 4 6"},
      {"ctranspose", [] { return std::vector{z(1, 2)}; }, "double 1x1: 1-2i"},
      {"transpose", [] { return std::vector{z(1, 2)}; }, "double 1x1: 1+2i"},
      {"transpose", [] { return std::vector{s("ab")}; }, "char 2x1: 'ab'"},
      {"colon", [] { return std::vector{d(1), d(4)}; }, "double 1x4: 1 2 3 4"},
      {"colon", [] { return std::vector{d(10), d(-5), d(0)}; }, "double 1x3: 10 5 0"},
      {"colon", [] { return std::vector{d(1), d(0)}; }, "double 1x0:"},
      {"colon", [] { return std::vector{d(1), d(257)}; }, "declined"},
      {"colon", [] { return std::vector{d(1), d(kNaN)}; }, "declined"},
      {"colon", [] { return std::vector{integer<std::int32_t>(mxINT32_CLASS, 1), d(3)}; }, "declined"},
  });
}

}  // namespace
