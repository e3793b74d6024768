#pragma once

// One name for every operation on NUL-terminated strings over both character
// types, so that a template over T can call m_parser::strlen(s) whether s is
// narrow or UTF-16. Narrow operations are those of the C library, UTF-16 ones
// those of ICU. Beside them: adapters that hand UTF-16 text to interfaces that
// want narrow text, per-thread converters, and interned UTF-16 strings.

#include <boost/optional.hpp>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include <fl/i18n.h>

namespace m_parser {

// --- String operations ------------------------------------------------------
// The UTF-16 forms that take a count (marked "limited") need the count to fit
// a 32-bit signed int; a larger count throws boost::numeric::positive_overflow
// before any text is touched.

inline unsigned long strlen(const char* s) { return ::strlen(s); }
unsigned long strlen(const char16_t* s);

inline char* strcpy(char* d, const char* s) { return ::strcpy(d, s); }
char16_t* strcpy(char16_t* d, const char16_t* s);

inline char* strncpy(char* d, const char* s, unsigned long n) { return ::strncpy(d, s, n); }
char16_t* strncpy(char16_t* d, const char16_t* s, unsigned long n);  // limited

inline char* strcat(char* d, const char* s) { return ::strcat(d, s); }
char16_t* strcat(char16_t* d, const char16_t* s);

inline int strcmp(const char* a, const char* b) { return ::strcmp(a, b); }
int strcmp(const char16_t* a, const char16_t* b);

inline int strncmp(const char* a, const char* b, unsigned long n) { return ::strncmp(a, b, n); }
int strncmp(const char16_t* a, const char16_t* b, unsigned long n);  // limited
// Narrow a (in the default character set) against UTF-16 b.
int strncmp(const char* a, const char16_t* b, unsigned long n);  // limited

inline const char* strchr(const char* s, char c) { return ::strchr(s, c); }
inline char* strchr(char* s, char c) { return ::strchr(s, c); }
const char16_t* strchr(const char16_t* s, char16_t c);
char16_t* strchr(char16_t* s, char16_t c);

inline const char* strrchr(const char* s, char c) { return ::strrchr(s, c); }
inline char* strrchr(char* s, char c) { return ::strrchr(s, c); }
const char16_t* strrchr(const char16_t* s, char16_t c);
char16_t* strrchr(char16_t* s, char16_t c);

inline char* strtok_r(char* s, const char* delims, char** save) { return ::strtok_r(s, delims, save); }
char16_t* strtok_r(char16_t* s, const char16_t* delims, char16_t** save);

// Compare at most n characters; a null pointer counts as the empty string.
int utStrncmp(const char* a, const char* b, unsigned long n);
int utStrncmp(const char16_t* a, const char16_t* b, unsigned long n);  // limited
// The same, ignoring case (default case folding for UTF-16).
int utStrncmpi(const char* a, const char* b, unsigned long n);
int utStrncmpi(const char16_t* a, const char16_t* b, unsigned long n);  // limited

// --- Adapters to narrow text --------------------------------------------------

using ustring_converter = boost::optional<fl::i18n::codecvt_ustring_to_string&>;

// The calling thread's converter of character set `charset` (empty: the
// host's default set), created on first use and kept until the thread ends.
// The reference must be used only by the thread that asked for it.
template <class Cvt>
Cvt& get_thread_local_cvt(const std::string& charset);

extern template fl::i18n::codecvt_ustring_to_string& get_thread_local_cvt<fl::i18n::codecvt_ustring_to_string>(
    const std::string&);
extern template fl::i18n::codecvt_string_to_ustring& get_thread_local_cvt<fl::i18n::codecvt_string_to_ustring>(
    const std::string&);

// A narrow NUL-terminated view of a text: the text itself when narrow; for
// UTF-16, its conversion through the given converter (without one, the
// thread's converter to the default character set). A null text stays null.
template <class T>
class to_cstring;

template <>
class to_cstring<char> {
 public:
  explicit to_cstring(const char* s, ustring_converter = boost::none) : s_(s) {}
  const char* get() const { return s_; }

 private:
  const char* s_;
};

template <>
class to_cstring<char16_t> {
 public:
  explicit to_cstring(const char16_t* s, ustring_converter cvt = boost::none);
  to_cstring(const to_cstring&) = delete;
  to_cstring& operator=(const to_cstring&) = delete;
  // Valid while this object lives.
  const char* get() const { return p_; }

 private:
  std::string text_;
  const char* p_ = nullptr;
};

// An array of n narrow NUL-terminated texts, converted as by to_cstring.
template <class T>
class c_str_array;

template <>
class c_str_array<char> {
 public:
  c_str_array(const char** strings, unsigned long, ustring_converter = boost::none) : strings_(strings) {}
  const char** data() const { return strings_; }

 private:
  const char** strings_;
};

template <>
class c_str_array<char16_t> {
 public:
  c_str_array(const char16_t** strings, unsigned long n, ustring_converter cvt = boost::none);
  c_str_array(const c_str_array&) = delete;
  c_str_array& operator=(const c_str_array&) = delete;
  // Valid while this object lives; null when the given array was null.
  const char** data() { return given_ ? pointers_.data() : nullptr; }

 private:
  bool given_;
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
};

// --- Interned UTF-16 strings ------------------------------------------------

// The characters of the process-wide copy of s, inserted on first use; equal
// strings give the same pointer for the life of the process. Thread-safe.
const char16_t* get_cached_str(const std::u16string& s);

}  // namespace m_parser
