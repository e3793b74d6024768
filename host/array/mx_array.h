#pragma once

// The host array type, as far as the front end needs it: two-dimensional
// arrays of the numeric classes (double, single, the eight integer
// classes), logical and character arrays, real or complex, empty or not;
// created, inspected, reshaped, copied and destroyed. Elements are stored
// in column-major order; characters as UTF-16 units, logicals as bytes of 0
// or 1. Also the host's argument-count and numbered errors.

#include <cstddef>
#include <memory>

// The class numbers of the host's arrays.
enum mxClassID : int {
  mxUNKNOWN_CLASS = 0,
  mxCELL_CLASS = 1,
  mxSTRUCT_CLASS = 2,
  mxLOGICAL_CLASS = 3,
  mxCHAR_CLASS = 4,
  mxVOID_CLASS = 5,
  mxDOUBLE_CLASS = 6,
  mxSINGLE_CLASS = 7,
  mxINT8_CLASS = 8,
  mxUINT8_CLASS = 9,
  mxINT16_CLASS = 10,
  mxUINT16_CLASS = 11,
  mxINT32_CLASS = 12,
  mxUINT32_CLASS = 13,
  mxINT64_CLASS = 14,
  mxUINT64_CLASS = 15,
};

enum mxComplexity : int { mxREAL = 0, mxCOMPLEX = 1 };

// One array, made only by the functions below. Its storage holds the real
// parts of its elements, then (for a complex array) the imaginary parts; a
// scalar, real or complex, keeps them in `small`. Larger storage follows the
// record in the same block, so that an array is one allocation.
struct mxArray_tag {
  mxClassID class_id = mxDOUBLE_CLASS;
  bool complex = false;
  bool storage_follows = false;            // the storage lies right after the record
  std::size_t m = 0;
  std::size_t n = 0;
  alignas(8) unsigned char small[16] = {};

  mxArray_tag() = default;
  mxArray_tag(const mxArray_tag&) = delete;
  mxArray_tag& operator=(const mxArray_tag&) = delete;

  unsigned char* storage() { return storage_follows ? reinterpret_cast<unsigned char*>(this + 1) : small; }
  const unsigned char* storage() const {
    return storage_follows ? reinterpret_cast<const unsigned char*>(this + 1) : small;
  }
};

namespace matrix::detail::noninlined::mx_array_api {
// A 1-by-n character array from n characters of UTF-8 text (bytes that are
// not UTF-8 become U+FFFD) or of UTF-16 text; no characters give the 0-by-0
// character array. Embedded NULs are kept. Raises nomem when memory runs out.
mxArray_tag* mxCreateStringFromNChars_UTF8(const char* s, std::size_t n);
mxArray_tag* mxCreateStringFromNChars_UTF16(const char16_t* s, std::size_t n);
}  // namespace matrix::detail::noninlined::mx_array_api

// A character array from NUL-terminated UTF-8 text (null gives an empty one).
mxArray_tag* mxCreateString(const char* text);
mxArray_tag* mxCreateLogicalScalar(bool value);
mxArray_tag* mxCreateDoubleScalar(double value);
// An m-by-n array of zeros of a numeric class (double, single, integer),
// real or complex; null for any other class. Raises nomem when memory runs
// out or the size cannot be held.
mxArray_tag* mxCreateNumericMatrix(std::size_t m, std::size_t n, mxClassID class_id, mxComplexity complexity);
mxArray_tag* mxCreateDoubleMatrix(std::size_t m, std::size_t n, mxComplexity complexity);
// An m-by-n logical array of false.
mxArray_tag* mxCreateLogicalMatrix(std::size_t m, std::size_t n);
// A character array of NUL characters with the given dimensions; only two
// dimensions are held (`ndim` above 2 gives null, fewer count as 1).
mxArray_tag* mxCreateCharArray(std::size_t ndim, const std::size_t* dims);
// A new array equal to `a` (null for null).
mxArray_tag* mxDuplicateArray(const mxArray_tag* a);

// Destroys an array; null does nothing.
void mxDestroyArray(mxArray_tag* a);

// Inspection; every function answers null with false, 0 or null.
mxClassID mxGetClassID(const mxArray_tag* a);
// "double", "int8", "logical", "char", ...; "unknown" for null.
const char* mxGetClassName(const mxArray_tag* a);
std::size_t mxGetM(const mxArray_tag* a);
std::size_t mxGetN(const mxArray_tag* a);
std::size_t mxGetNumberOfElements(const mxArray_tag* a);
// Bytes per element of one part (real or imaginary).
std::size_t mxGetElementSize(const mxArray_tag* a);
bool mxIsEmpty(const mxArray_tag* a);
bool mxIsComplex(const mxArray_tag* a);
bool mxIsNumeric(const mxArray_tag* a);
bool mxIsLogical(const mxArray_tag* a);
bool mxIsDouble(const mxArray_tag* a);
// Whether the array is a character array (null is not).
bool mxIsChar(const mxArray_tag* a);
// True only for a logical scalar whose value is true.
bool mxIsLogicalScalarTrue(const mxArray_tag* a);

// The real parts and the imaginary parts (null for a real array).
void* mxGetData(const mxArray_tag* a);
void* mxGetImagData(const mxArray_tag* a);
// The same for double arrays only (null for other classes).
double* mxGetPr(const mxArray_tag* a);
double* mxGetPi(const mxArray_tag* a);
// The array's UTF-16 characters (mxGetNumberOfElements of them), for a
// character array only.
const char16_t* mxGetChars(const mxArray_tag* a);
// The logical values (bytes of 0 or 1), for a logical array only.
bool* mxGetLogicals(const mxArray_tag* a);

// Gives the array new dimensions holding the same number of elements:
// returns 0, or 1 (and changes nothing) when the counts differ or `ndim`
// is above 2.
int mxSetDimensions(mxArray_tag* a, const std::size_t* dims, std::size_t ndim);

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

namespace mfehost::array {

// A character row whose block belongs to the caller (a pool of its own):
// the bytes that a 1-by-n row takes, record and storage, and the row made
// in `block` (that many bytes, aligned for the record) from n ASCII bytes
// or UTF-16 units; no units give the 0-by-0 character array. Such an array
// is never given to mxDestroyArray: the block's owner ends it with
// end_placed_array and takes the block back.
std::size_t char_row_bytes(std::size_t n);
mxArray_tag* place_char_row(void* block, const char* ascii, std::size_t n);
mxArray_tag* place_char_row(void* block, const char16_t* units, std::size_t n);
void end_placed_array(mxArray_tag* a);

// Whether two arrays are the same: class, complexity, size and every byte
// of their elements (so 0 and -0 differ, and equal NaNs are the same).
bool same_array(const mxArray_tag* a, const mxArray_tag* b);

// The class of a class name that mxGetClassName gives ("double", "int8",
// ...), or mxUNKNOWN_CLASS.
mxClassID class_of_name(const char* name);

}  // namespace mfehost::array
