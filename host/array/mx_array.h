#pragma once

#include <cstddef>
#include <string>

// The host array type, as far as the front end needs it: character arrays
// (1-by-n) made from 8-bit or UTF-16 text, read back as text, destroyed.
// Characters are held as UTF-16 units, as the host holds them.
struct mxArray_tag {
  std::u16string chars;
};

namespace matrix::detail::noninlined::mx_array_api {
// A 1-by-n character array from n characters of UTF-8 text (bytes that are
// not UTF-8 become U+FFFD) or of UTF-16 text. Embedded NULs are kept. Raises
// nomem when memory runs out.
mxArray_tag* mxCreateStringFromNChars_UTF8(const char* s, std::size_t n);
mxArray_tag* mxCreateStringFromNChars_UTF16(const char16_t* s, std::size_t n);
}  // namespace matrix::detail::noninlined::mx_array_api

// Destroys an array; null does nothing.
void mxDestroyArray(mxArray_tag* a);

// Whether the array is a character array (every array here is; null is not).
bool mxIsChar(const mxArray_tag* a);
std::size_t mxGetNumberOfElements(const mxArray_tag* a);
// The array's UTF-16 characters (mxGetNumberOfElements of them).
const char16_t* mxGetChars(const mxArray_tag* a);

// The array's text as NUL-terminated UTF-8 in a block from mxMalloc, to be
// released with mxFree; null for a null array or when memory runs out.
char* mxArray2String(const mxArray_tag* a);

void* mxMalloc(std::size_t n);
void mxFree(void* p);
