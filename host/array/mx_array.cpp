#include <array/mx_array.h>

#include <cstring>
#include <new>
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

// Runs a step that allocates; exhausted memory becomes the host's nomem.
template <class F>
auto or_nomem(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    mxErrMsgId(ORVANT::legacy_two_part::nomem());
  }
}

std::u16string from_utf8(const char* s, std::size_t n) {
  // Lenient, as the host is: a string array can always be made.
  static thread_local fl::i18n::codecvt_string_to_ustring cvt("UTF-8", false);
  return n == 0 ? std::u16string() : cvt(s, n);
}

}  // namespace

namespace matrix::detail::noninlined::mx_array_api {

mxArray_tag* mxCreateStringFromNChars_UTF8(const char* s, std::size_t n) {
  return or_nomem([&] { return new mxArray_tag{mxArray_tag::Kind::chars, from_utf8(s, n), 0}; });
}

mxArray_tag* mxCreateStringFromNChars_UTF16(const char16_t* s, std::size_t n) {
  return or_nomem([&] {
    return new mxArray_tag{mxArray_tag::Kind::chars, n == 0 ? std::u16string() : std::u16string(s, n), 0};
  });
}

}  // namespace matrix::detail::noninlined::mx_array_api

mxArray_tag* mxCreateString(const char* text) {
  const char* s = text != nullptr ? text : "";
  return matrix::detail::noninlined::mx_array_api::mxCreateStringFromNChars_UTF8(s, std::strlen(s));
}

mxArray_tag* mxCreateLogicalScalar(bool value) {
  return or_nomem([&] { return new mxArray_tag{mxArray_tag::Kind::logical, {}, value ? 1.0 : 0.0}; });
}

mxArray_tag* mxCreateDoubleScalar(double value) {
  return or_nomem([&] { return new mxArray_tag{mxArray_tag::Kind::real, {}, value}; });
}

void mxDestroyArray(mxArray_tag* a) { delete a; }

bool mxIsChar(const mxArray_tag* a) { return a != nullptr && a->kind == mxArray_tag::Kind::chars; }

std::size_t mxGetNumberOfElements(const mxArray_tag* a) {
  if (a == nullptr) return 0;
  return a->kind == mxArray_tag::Kind::chars ? a->chars.size() : 1;
}

const char16_t* mxGetChars(const mxArray_tag* a) { return mxIsChar(a) ? a->chars.data() : nullptr; }

bool mxIsLogicalScalarTrue(const mxArray_tag* a) {
  return a != nullptr && a->kind == mxArray_tag::Kind::logical && a->value != 0;
}

char* mxArray2String(const mxArray_tag* a) {
  if (!mxIsChar(a)) return nullptr;
  std::string text;
  try {
    static thread_local fl::i18n::codecvt_ustring_to_string to_utf8("UTF-8", false);
    text = to_utf8(a->chars);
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
