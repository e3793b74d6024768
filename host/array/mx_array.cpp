#include "array/mx_array.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "array/mx_errors.h"
#include "fl/i18n.h"

namespace {

// Runs a step that allocates; exhausted memory becomes the host's nomem.
template <class F>
auto or_nomem(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    mxErrMsgId(ORVANT::legacy_two_part::nomem());
  }
}

}  // namespace

namespace matrix::detail::noninlined::mx_array_api {

mxArray_tag* mxCreateStringFromNChars_UTF8(const char* s, std::size_t n) {
  return or_nomem([&] {
    // Lenient, as the host is: a string array can always be made.
    static thread_local fl::i18n::codecvt_string_to_ustring from_utf8("UTF-8", false);
    return new mxArray_tag{n == 0 ? std::u16string() : from_utf8(s, n)};
  });
}

mxArray_tag* mxCreateStringFromNChars_UTF16(const char16_t* s, std::size_t n) {
  return or_nomem([&] { return new mxArray_tag{n == 0 ? std::u16string() : std::u16string(s, n)}; });
}

}  // namespace matrix::detail::noninlined::mx_array_api

void mxDestroyArray(mxArray_tag* a) { delete a; }

bool mxIsChar(const mxArray_tag* a) { return a != nullptr; }
std::size_t mxGetNumberOfElements(const mxArray_tag* a) { return a != nullptr ? a->chars.size() : 0; }
const char16_t* mxGetChars(const mxArray_tag* a) { return a != nullptr ? a->chars.data() : nullptr; }

char* mxArray2String(const mxArray_tag* a) {
  if (a == nullptr) return nullptr;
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

void* mxMalloc(std::size_t n) { return std::malloc(n == 0 ? 1 : n); }
void mxFree(void* p) { std::free(p); }
