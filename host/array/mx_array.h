#pragma once

// The host array library's arrays, as far as the front end's builtin gateways
// use them: character arrays, logical scalars and double scalars, created,
// inspected and destroyed; and the host's argument-count and numbered errors.

#include <string>

struct mxArray_tag;

mxArray_tag* mxCreateString(const char* text);
mxArray_tag* mxCreateLogicalScalar(bool value);
mxArray_tag* mxCreateDoubleScalar(double value);
void mxDestroyArray(mxArray_tag* array);

// A NUL-terminated copy of a character array's text, to be released with
// mxFree; null for any other array (or a null one).
char* mxArray2String(const mxArray_tag* array);
// True only for a logical scalar whose value is true.
bool mxIsLogicalScalarTrue(const mxArray_tag* array);
void mxFree(void* p);

// The host's numbered errors (15: an argument must be a string; 39: a size
// beyond what the host's integers hold, and so on). Never returns.
[[noreturn]] void mxErrMsg(int number);

namespace matrix::detail {
// Too many outputs, too many inputs, too few inputs for a builtin.
[[noreturn]] void error_maxlhs();
[[noreturn]] void error_maxrhs();
[[noreturn]] void error_minrhs();
}  // namespace matrix::detail
