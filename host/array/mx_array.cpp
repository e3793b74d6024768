#include <array/mx_array.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include <array/mx_errors.h>
#include <fl/i18n.h>
#include <fl/msgid_error.h>
#include <utility/ut_memory.h>

namespace {

constexpr const char* kCatalog = "mfehost:array";

const fl::i18n::CatalogRow kRows[] = {
    {kCatalog, "maxlhs", "Too many output arguments."},
    {kCatalog, "maxrhs", "Too many input arguments."},
    {kCatalog, "minrhs", "Not enough input arguments."},
    {kCatalog, "numbered", "Host array error %1%."},
};

const bool registered = [] {
  fl::i18n::MessageCatalog::register_rows(kRows, sizeof kRows / sizeof kRows[0]);
  return true;
}();

[[noreturn]] void raise(const char* key, std::vector<resource_core::MsgArg> args = {}) {
  fl::except::HostMsgIDError e(resource_core::BaseMsgID(kCatalog, key, std::move(args)));
  matrix::detail::do_legacy_mx_error(e);
  throw e;
}

[[noreturn]] void raise_nomem() { mxErrMsgId(ORVANT::legacy_two_part::nomem()); }

struct class_row {
  mxClassID id;
  const char* name;
  std::size_t size;  // bytes per element of one part; 0 for classes the stand-in does not hold
};
constexpr class_row kClasses[] = {
    {mxUNKNOWN_CLASS, "unknown", 0}, {mxCELL_CLASS, "cell", 0},      {mxSTRUCT_CLASS, "struct", 0},
    {mxLOGICAL_CLASS, "logical", 1}, {mxCHAR_CLASS, "char", 2},      {mxVOID_CLASS, "void", 0},
    {mxDOUBLE_CLASS, "double", 8},   {mxSINGLE_CLASS, "single", 4},  {mxINT8_CLASS, "int8", 1},
    {mxUINT8_CLASS, "uint8", 1},     {mxINT16_CLASS, "int16", 2},    {mxUINT16_CLASS, "uint16", 2},
    {mxINT32_CLASS, "int32", 4},     {mxUINT32_CLASS, "uint32", 4},  {mxINT64_CLASS, "int64", 8},
    {mxUINT64_CLASS, "uint64", 8},
};

const class_row& row_of(mxClassID id) {
  const auto i = static_cast<std::size_t>(id);
  return i < sizeof kClasses / sizeof kClasses[0] ? kClasses[i] : kClasses[0];
}

bool is_numeric_class(mxClassID id) { return id >= mxDOUBLE_CLASS && id <= mxUINT64_CLASS; }

// Bytes of one part of m-by-n elements of `size` bytes; nomem past size_t.
std::size_t part_bytes(std::size_t m, std::size_t n, std::size_t size) {
  std::size_t elements = 0;
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(m, n, &elements) || __builtin_mul_overflow(elements, size, &bytes)) raise_nomem();
  return bytes;
}

// The bytes of the block of an array whose storage takes `total` bytes.
std::size_t block_bytes(std::size_t total) {
  std::size_t block = sizeof(mxArray_tag);
  if (total > sizeof mxArray_tag::small && __builtin_add_overflow(block, total, &block)) raise_nomem();
  return block;
}

// The record of an m-by-n array of `id` in `memory` (block_bytes of its
// storage), its storage not yet written.
mxArray_tag* place(void* memory, std::size_t m, std::size_t n, mxClassID id, bool complex, std::size_t total) {
  auto* a = new (memory) mxArray_tag;
  a->class_id = id;
  a->complex = complex;
  a->storage_follows = total > sizeof mxArray_tag::small;
  a->m = m;
  a->n = n;
  return a;
}

// A new m-by-n array of `id` in one block: the record, then its storage
// when that does not fit the record's own. The elements are zero unless
// `zeroed` is false, when the caller writes every one of them.
mxArray_tag* make(std::size_t m, std::size_t n, mxClassID id, bool complex, bool zeroed = true) {
  const std::size_t part = part_bytes(m, n, row_of(id).size);
  std::size_t total = part;
  if (complex && __builtin_add_overflow(part, part, &total)) raise_nomem();
  void* memory = ::operator new(block_bytes(total), std::nothrow);
  if (memory == nullptr) raise_nomem();
  mxArray_tag* a = place(memory, m, n, id, complex, total);
  if (a->storage_follows && zeroed) std::memset(a->storage(), 0, total);
  return a;
}

std::size_t part_size(const mxArray_tag* a) { return a->m * a->n * row_of(a->class_id).size; }

mxArray_tag* char_row(const char16_t* s, std::size_t n) {
  mxArray_tag* a = make(n == 0 ? 0 : 1, n, mxCHAR_CLASS, false, false);
  if (n != 0) std::memcpy(a->storage(), s, 2 * n);
  return a;
}

std::u16string from_utf8(const char* s, std::size_t n) {
  // Lenient, as the host is: a string array can always be made.
  static thread_local fl::i18n::codecvt_string_to_ustring cvt("UTF-8", false);
  return cvt(s, n);
}

}  // namespace

namespace matrix::detail::noninlined::mx_array_api {

mxArray_tag* mxCreateStringFromNChars_UTF8(const char* s, std::size_t n) {
  // ASCII text, most literals, widens byte by byte into the new array.
  const auto* bytes = reinterpret_cast<const unsigned char*>(s);
  if (std::all_of(bytes, bytes + n, [](unsigned char b) { return b < 0x80; })) {
    mxArray_tag* a = make(n == 0 ? 0 : 1, n, mxCHAR_CLASS, false, false);
    std::copy(bytes, bytes + n, reinterpret_cast<char16_t*>(a->storage()));
    return a;
  }
  std::u16string chars;
  try {
    chars = from_utf8(s, n);
  } catch (const std::bad_alloc&) {
    raise_nomem();
  }
  return char_row(chars.data(), chars.size());
}

mxArray_tag* mxCreateStringFromNChars_UTF16(const char16_t* s, std::size_t n) { return char_row(s, n); }

}  // namespace matrix::detail::noninlined::mx_array_api

mxArray_tag* mxCreateString(const char* text) {
  const char* s = text != nullptr ? text : "";
  return matrix::detail::noninlined::mx_array_api::mxCreateStringFromNChars_UTF8(s, std::strlen(s));
}

mxArray_tag* mxCreateLogicalScalar(bool value) {
  mxArray_tag* a = make(1, 1, mxLOGICAL_CLASS, false);
  a->storage()[0] = value ? 1 : 0;
  return a;
}

mxArray_tag* mxCreateDoubleScalar(double value) {
  mxArray_tag* a = make(1, 1, mxDOUBLE_CLASS, false);
  std::memcpy(a->storage(), &value, sizeof value);
  return a;
}

mxArray_tag* mxCreateNumericMatrix(std::size_t m, std::size_t n, mxClassID class_id, mxComplexity complexity) {
  if (!is_numeric_class(class_id)) return nullptr;
  return make(m, n, class_id, complexity == mxCOMPLEX);
}

mxArray_tag* mxCreateDoubleMatrix(std::size_t m, std::size_t n, mxComplexity complexity) {
  return make(m, n, mxDOUBLE_CLASS, complexity == mxCOMPLEX);
}

mxArray_tag* mxCreateLogicalMatrix(std::size_t m, std::size_t n) { return make(m, n, mxLOGICAL_CLASS, false); }

mxArray_tag* mxCreateCharArray(std::size_t ndim, const std::size_t* dims) {
  if (ndim > 2) return nullptr;
  const std::size_t m = ndim >= 1 ? dims[0] : 1;
  const std::size_t n = ndim >= 2 ? dims[1] : 1;
  return make(m, n, mxCHAR_CLASS, false);
}

mxArray_tag* mxDuplicateArray(const mxArray_tag* a) {
  if (a == nullptr) return nullptr;
  mxArray_tag* b = make(a->m, a->n, a->class_id, a->complex, false);
  const std::size_t bytes = part_size(a) * (a->complex ? 2 : 1);
  if (bytes != 0) std::memcpy(b->storage(), a->storage(), bytes);
  return b;
}

void mxDestroyArray(mxArray_tag* a) {
  if (a == nullptr) return;
  a->~mxArray_tag();
  ::operator delete(a);
}

mxClassID mxGetClassID(const mxArray_tag* a) { return a != nullptr ? a->class_id : mxUNKNOWN_CLASS; }
const char* mxGetClassName(const mxArray_tag* a) { return row_of(mxGetClassID(a)).name; }
std::size_t mxGetM(const mxArray_tag* a) { return a != nullptr ? a->m : 0; }
std::size_t mxGetN(const mxArray_tag* a) { return a != nullptr ? a->n : 0; }
std::size_t mxGetNumberOfElements(const mxArray_tag* a) { return a != nullptr ? a->m * a->n : 0; }
std::size_t mxGetElementSize(const mxArray_tag* a) { return row_of(mxGetClassID(a)).size; }
bool mxIsEmpty(const mxArray_tag* a) { return mxGetNumberOfElements(a) == 0; }
bool mxIsComplex(const mxArray_tag* a) { return a != nullptr && a->complex; }
bool mxIsNumeric(const mxArray_tag* a) { return a != nullptr && is_numeric_class(a->class_id); }
bool mxIsLogical(const mxArray_tag* a) { return mxGetClassID(a) == mxLOGICAL_CLASS; }
bool mxIsDouble(const mxArray_tag* a) { return mxGetClassID(a) == mxDOUBLE_CLASS; }
bool mxIsChar(const mxArray_tag* a) { return mxGetClassID(a) == mxCHAR_CLASS; }

bool mxIsLogicalScalarTrue(const mxArray_tag* a) {
  return mxIsLogical(a) && mxGetNumberOfElements(a) == 1 && a->storage()[0] != 0;
}

void* mxGetData(const mxArray_tag* a) {
  return a != nullptr ? const_cast<unsigned char*>(a->storage()) : nullptr;
}

void* mxGetImagData(const mxArray_tag* a) {
  return mxIsComplex(a) ? const_cast<unsigned char*>(a->storage()) + part_size(a) : nullptr;
}

double* mxGetPr(const mxArray_tag* a) { return mxIsDouble(a) ? static_cast<double*>(mxGetData(a)) : nullptr; }
double* mxGetPi(const mxArray_tag* a) { return mxIsDouble(a) ? static_cast<double*>(mxGetImagData(a)) : nullptr; }

const char16_t* mxGetChars(const mxArray_tag* a) {
  return mxIsChar(a) ? static_cast<const char16_t*>(mxGetData(a)) : nullptr;
}

bool* mxGetLogicals(const mxArray_tag* a) { return mxIsLogical(a) ? static_cast<bool*>(mxGetData(a)) : nullptr; }

int mxSetDimensions(mxArray_tag* a, const std::size_t* dims, std::size_t ndim) {
  if (a == nullptr || ndim > 2) return 1;
  const std::size_t m = ndim >= 1 ? dims[0] : 1;
  const std::size_t n = ndim >= 2 ? dims[1] : 1;
  std::size_t count = 0;
  if (__builtin_mul_overflow(m, n, &count) || count != a->m * a->n) return 1;
  a->m = m;
  a->n = n;
  return 0;
}

char* mxArray2String(const mxArray_tag* a) {
  if (!mxIsChar(a)) return nullptr;
  std::string text;
  try {
    static thread_local fl::i18n::codecvt_ustring_to_string to_utf8("UTF-8", false);
    text = to_utf8(std::u16string(mxGetChars(a), mxGetNumberOfElements(a)));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  auto* out = static_cast<char*>(mxMalloc(text.size() + 1));
  if (out == nullptr) return nullptr;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

void* mxMalloc(std::size_t n) { return utMalloc(n == 0 ? 1 : n); }
void mxFree(void* p) { utFree(p); }

void mxErrMsg(int number) { raise("numbered", {static_cast<long long>(number)}); }

namespace matrix::detail {
void error_maxlhs() { raise("maxlhs"); }
void error_maxrhs() { raise("maxrhs"); }
void error_minrhs() { raise("minrhs"); }
}  // namespace matrix::detail

namespace mfehost::array {

bool same_array(const mxArray_tag* a, const mxArray_tag* b) {
  if (a->class_id != b->class_id || a->complex != b->complex || a->m != b->m || a->n != b->n) return false;
  const std::size_t bytes = part_size(a) * (a->complex ? 2 : 1);
  return bytes == 0 || std::memcmp(a->storage(), b->storage(), bytes) == 0;
}

std::size_t char_row_bytes(std::size_t n) { return block_bytes(part_bytes(1, n, sizeof(char16_t))); }

mxArray_tag* place_char_row(void* block, const char* ascii, std::size_t n) {
  mxArray_tag* a = place(block, n == 0 ? 0 : 1, n, mxCHAR_CLASS, false, 2 * n);
  const auto* bytes = reinterpret_cast<const unsigned char*>(ascii);
  std::copy(bytes, bytes + n, reinterpret_cast<char16_t*>(a->storage()));
  return a;
}

mxArray_tag* place_char_row(void* block, const char16_t* units, std::size_t n) {
  mxArray_tag* a = place(block, n == 0 ? 0 : 1, n, mxCHAR_CLASS, false, 2 * n);
  if (n != 0) std::memcpy(a->storage(), units, 2 * n);
  return a;
}

void end_placed_array(mxArray_tag* a) { a->~mxArray_tag(); }

mxClassID class_of_name(const char* name) {
  for (const class_row& r : kClasses) {
    if (r.size != 0 && std::strcmp(r.name, name) == 0) return r.id;
  }
  return mxUNKNOWN_CLASS;
}

}  // namespace mfehost::array
