/*
 * Dispatches a builtin call by name to the row that evaluates it, and holds the scalar checks and
 * complex constructors shared by the row functions. A call looks its name up in the scalar table,
 * then in the array table, and runs the row found on the arguments; an unknown name gives the
 * declined result. No state is kept between calls.
 */
#include <array/mx_builtins.h>

#include <cmath>
#include <cstring>

#include <array/mx_builtins_support.h>
#include <array/mx_numeric.h>

namespace mfehost::array {

namespace builtins {

bool is_scalar(const mxArray_tag* a) { return mxGetM(a) == 1 && mxGetN(a) == 1; }

bool real_double_scalar(const mxArray_tag* a, double* value) {
  if (!mxIsDouble(a) || mxIsComplex(a) || !is_scalar(a)) return false;
  *value = mxGetPr(a)[0];
  return true;
}

bool real_scalar_value(const mxArray_tag* a, double* value) {
  if (mxIsComplex(a) || !is_scalar(a)) return false;
  const mxClassID id = mxGetClassID(a);
  if (!(mxIsNumeric(a) || id == mxLOGICAL_CLASS || id == mxCHAR_CLASS)) return false;
  *value = element_value(a, 0);
  if (id == mxINT64_CLASS) return static_cast<double>(*static_cast<const std::int64_t*>(mxGetData(a))) == *value &&
                                   std::fabs(*value) < 0x1p63;
  // A value that a double cannot hold is refused: 2^53 + 1 reads back as 2^53. The range test
  // comes first because the largest uint64 rounds to 2^64, whose conversion back is undefined.
  if (id == mxUINT64_CLASS) return *value < 0x1p64 && static_cast<std::uint64_t>(*value) ==
                                                           *static_cast<const std::uint64_t*>(mxGetData(a));
  return true;
}

mxArray_tag* complex_scalar(double re, double im) {
  mxArray_tag* a = mxCreateDoubleMatrix(1, 1, mxCOMPLEX);
  mxGetPr(a)[0] = re;
  mxGetPi(a)[0] = im;
  return a;
}

// An imaginary part of -0 is dropped too; a NaN one stays complex.
mxArray_tag* maybe_complex_scalar(double re, double im) {
  return im == 0 ? mxCreateDoubleScalar(re) : complex_scalar(re, im);
}

}  // namespace builtins

namespace {

const builtins::row* find(const char* name) {
  if (name == nullptr) return nullptr;
  for (const builtins::rows family : {builtins::scalar_rows(), builtins::array_rows()}) {
    for (std::size_t i = 0; i < family.count; ++i) {
      if (std::strcmp(family.first[i].name, name) == 0) return &family.first[i];
    }
  }
  return nullptr;
}

}  // namespace

builtin_result evaluate_builtin(const char* name, std::size_t count, const mxArray_tag* const* arguments) {
  const builtins::row* r = find(name);
  return r != nullptr ? r->run(count, arguments) : builtin_result{};
}

bool is_evaluated_builtin(const char* name) { return find(name) != nullptr; }

}  // namespace mfehost::array
