#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fl/i18n.h>
#include <services/services.h>

namespace fl::i18n {

namespace {

// Opens an ICU converter and sets what it does with unconvertible text.
UConverter* open_converter(const std::string& charset, bool strict) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open(charset.c_str(), &status);
  if (U_FAILURE(status) || cnv == nullptr) {
    throw conversion_error("unknown character set '" + charset + "'");
  }
  if (strict) {
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }
  return cnv;
}

std::string resolve(const std::string& charset) {
  return charset.empty() ? svGetDefaultCharacterSet() : charset;
}

}  // namespace

struct codecvt_ustring_to_string::Impl {
  UConverter* cnv;
  ~Impl() { ucnv_close(cnv); }
};

codecvt_ustring_to_string::codecvt_ustring_to_string(const std::string& charset, bool strict)
    : charset_(resolve(charset)), impl_(new Impl{open_converter(charset_, strict)}) {}

codecvt_ustring_to_string::~codecvt_ustring_to_string() = default;

std::string codecvt_ustring_to_string::operator()(const char16_t* s, std::size_t length) const {
  if (length == 0) return {};
  if (length > static_cast<std::size_t>(INT32_MAX) / 4) throw conversion_error("text too long to convert");
  ucnv_resetFromUnicode(impl_->cnv);
  std::string out(UCNV_GET_MAX_BYTES_FOR_STRING(length, ucnv_getMaxCharSize(impl_->cnv)), '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(impl_->cnv, out.data(), static_cast<int32_t>(out.size()),
                              reinterpret_cast<const UChar*>(s), static_cast<int32_t>(length),
                              &status);
  if (U_FAILURE(status)) {
    throw conversion_error("text cannot be represented in character set '" + charset_ + "'");
  }
  out.resize(static_cast<std::size_t>(n));
  return out;
}

struct codecvt_string_to_ustring::Impl {
  UConverter* cnv;
  ~Impl() { ucnv_close(cnv); }
};

codecvt_string_to_ustring::codecvt_string_to_ustring(const std::string& charset, bool strict)
    : charset_(resolve(charset)), impl_(new Impl{open_converter(charset_, strict)}) {}

codecvt_string_to_ustring::~codecvt_string_to_ustring() = default;

std::u16string codecvt_string_to_ustring::operator()(const char* s, std::size_t length) const {
  if (length == 0) return {};
  if (length > static_cast<std::size_t>(INT32_MAX) / 2) throw conversion_error("text too long to convert");
  ucnv_resetToUnicode(impl_->cnv);
  std::u16string out(length * 2 + 2, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(impl_->cnv, reinterpret_cast<UChar*>(out.data()),
                            static_cast<int32_t>(out.size()), s, static_cast<int32_t>(length),
                            &status);
  if (U_FAILURE(status)) {
    throw conversion_error("text is not valid in character set '" + charset_ + "'");
  }
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string codecvt_ustring_to_ascii::operator()(const char16_t* s, std::size_t length) const {
  std::string out(length, '\0');
  char* o = out.data();
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen units at a time: a unit with any bit above the low seven set
  // becomes '?', then the units are packed to bytes (all below 0x80 by then,
  // so the saturating pack keeps them as they are).
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xff80));
  const __m128i question = _mm_set1_epi16('?');
  const __m128i zero = _mm_setzero_si128();
  auto to_ascii = [&](__m128i x) {
    __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(x, high), zero);
    return _mm_or_si128(_mm_and_si128(ascii, x), _mm_andnot_si128(ascii, question));
  };
  for (; length - i >= 16; i += 16) {
    __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_packus_epi16(to_ascii(lo), to_ascii(hi)));
  }
#endif
  for (; i < length; ++i) o[i] = s[i] < 0x80 ? static_cast<char>(s[i]) : '?';
  return out;
}

std::string to_string(const std::u16string& s) {
  // Lenient: a message must always be showable, so unpaired surrogates and
  // characters outside the set become substitution characters.
  thread_local std::string charset;
  thread_local std::unique_ptr<codecvt_ustring_to_string> cvt;
  std::string current = svGetDefaultCharacterSet();
  if (!cvt || charset != current) {
    cvt = std::make_unique<codecvt_ustring_to_string>(current, false);
    charset = current;
  }
  return (*cvt)(s);
}

std::u16string to_ustring(const std::string& s) {
  thread_local std::string charset;
  thread_local std::unique_ptr<codecvt_string_to_ustring> cvt;
  std::string current = svGetDefaultCharacterSet();
  if (!cvt || charset != current) {
    cvt = std::make_unique<codecvt_string_to_ustring>(current, false);
    charset = current;
  }
  return (*cvt)(s);
}

}  // namespace fl::i18n
