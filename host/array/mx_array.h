#pragma once

// The host array type, as far as the front end needs it: character arrays
// (1-by-n) made from 8-bit or UTF-16 text, logical and double scalars; created,
// inspected and destroyed. Characters are held as UTF-16 units, as the host
// holds them. Also the host's argument-count and numbered errors.

#include <cstddef>
#include <string>

struct mxArray_tag {
  enum class Kind { chars, logical, real } kind = Kind::chars;
  std::u16string chars;
  double value = 0;
};

namespace matrix::detail::noninlined::mx_array_api {
// A 1-by-n character array from n characters of UTF-8 text (bytes that are
// not UTF-8 become U+FFFD) or of UTF-16 text. Embedded NULs are kept. Raises
// nomem when memory runs out.
mxArray_tag* mxCreateStringFromNChars_UTF8(const char* s, std::size_t n);
mxArray_tag* mxCreateStringFromNChars_UTF16(const char16_t* s, std::size_t n);
}  // namespace matrix::detail::noninlined::mx_array_api

// A character array from NUL-terminated UTF-8 text (null gives an empty one).
mxArray_tag* mxCreateString(const char* text);
mxArray_tag* mxCreateLogicalScalar(bool value);
mxArray_tag* mxCreateDoubleScalar(double value);

// Destroys an array; null does nothing.
void mxDestroyArray(mxArray_tag* a);

// Whether the array is a character array (null is not).
bool mxIsChar(const mxArray_tag* a);
std::size_t mxGetNumberOfElements(const mxArray_tag* a);
// The array's UTF-16 characters (mxGetNumberOfElements of them).
const char16_t* mxGetChars(const mxArray_tag* a);
// True only for a logical scalar whose value is true.
bool mxIsLogicalScalarTrue(const mxArray_tag* a);

// A character array's text as NUL-terminated UTF-8 in a block from mxMalloc,
// to be released with mxFree; null for a null array, any other kind of array,
// or when memory runs out.
char* mxArray2String(const mxArray_tag* a);

void* mxMalloc(std::size_t n);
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
