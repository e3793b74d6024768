#include "frontend/text/text_utils.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <boost/functional/hash.hpp>
#include <boost/numeric/conversion/cast.hpp>
#include <boost/thread/once.hpp>
#include <boost/thread/tss.hpp>
#include <boost/unordered_map.hpp>
#include <boost/unordered_set.hpp>
#include <memory>
#include <mutex>

#include "frontend/text/string_literals.h"

namespace m_parser {

namespace {

// A count of a limited UTF-16 operation as ICU takes it.
int32_t limited(unsigned long n) { return boost::numeric_cast<int32_t>(n); }

const char16_t* or_empty(const char16_t* s) {
  return s != nullptr ? s : string_literals::EMPTY_STR<char16_t>::value;
}
const char* or_empty(const char* s) { return s != nullptr ? s : ""; }

}  // namespace

unsigned long strlen(const char16_t* s) { return static_cast<unsigned long>(u_strlen(s)); }
char16_t* strcpy(char16_t* d, const char16_t* s) { return u_strcpy(d, s); }
char16_t* strncpy(char16_t* d, const char16_t* s, unsigned long n) { return u_strncpy(d, s, limited(n)); }
char16_t* strcat(char16_t* d, const char16_t* s) { return u_strcat(d, s); }
int strcmp(const char16_t* a, const char16_t* b) { return u_strcmp(a, b); }
int strncmp(const char16_t* a, const char16_t* b, unsigned long n) { return u_strncmp(a, b, limited(n)); }

int strncmp(const char* a, const char16_t* b, unsigned long n) {
  int32_t count = limited(n);
  std::u16string wide = fl::i18n::to_ustring(a);
  return u_strncmp(wide.c_str(), b, count);
}

const char16_t* strchr(const char16_t* s, char16_t c) { return u_strchr(s, c); }
char16_t* strchr(char16_t* s, char16_t c) { return u_strchr(s, c); }
const char16_t* strrchr(const char16_t* s, char16_t c) { return u_strrchr(s, c); }
char16_t* strrchr(char16_t* s, char16_t c) { return u_strrchr(s, c); }

char16_t* strtok_r(char16_t* s, const char16_t* delims, char16_t** save) { return u_strtok_r(s, delims, save); }

int utStrncmp(const char* a, const char* b, unsigned long n) { return ::strncmp(or_empty(a), or_empty(b), n); }

int utStrncmp(const char16_t* a, const char16_t* b, unsigned long n) {
  return u_strncmp(or_empty(a), or_empty(b), limited(n));
}

int utStrncmpi(const char* a, const char* b, unsigned long n) {
  if (n == 0) return 0;
  return ::strncasecmp(or_empty(a), or_empty(b), n);
}

int utStrncmpi(const char16_t* a, const char16_t* b, unsigned long n) {
  return u_strncasecmp(or_empty(a), or_empty(b), limited(n), U_FOLD_CASE_DEFAULT);
}

// --- Per-thread converters ----------------------------------------------------

namespace {

// One thread's converters of one class, by character-set name.
template <class Cvt>
struct ustring_string_cvt_helper {
  boost::unordered_map<std::string, std::unique_ptr<Cvt>, boost::hash<std::string>> converters;
};

// The thread-specific slot of one converter class, made once per process and
// never destroyed (threads may end after static destruction has begun).
template <class Cvt>
struct cvt_slot {
  static boost::once_flag once;
  static boost::thread_specific_ptr<ustring_string_cvt_helper<Cvt>>* slot;
  static void create() { slot = new boost::thread_specific_ptr<ustring_string_cvt_helper<Cvt>>(); }
};
template <class Cvt>
boost::once_flag cvt_slot<Cvt>::once = BOOST_ONCE_INIT;
template <class Cvt>
boost::thread_specific_ptr<ustring_string_cvt_helper<Cvt>>* cvt_slot<Cvt>::slot = nullptr;

}  // namespace

template <class Cvt>
Cvt& get_thread_local_cvt(const std::string& charset) {
  boost::call_once(cvt_slot<Cvt>::once, &cvt_slot<Cvt>::create);
  auto& slot = *cvt_slot<Cvt>::slot;
  if (slot.get() == nullptr) {
    // The slot's own bookkeeping may fail to allocate; the cache is owned
    // here until the slot has taken it.
    auto cache = std::make_unique<ustring_string_cvt_helper<Cvt>>();
    slot.reset(cache.get());
    cache.release();
  }
  auto& converters = slot->converters;
  auto it = converters.find(charset);
  if (it == converters.end() || !it->second) {
    // Build the converter before touching the map, so a failure leaves the
    // cache as it was.
    auto cvt = std::make_unique<Cvt>(charset, true);
    it = converters.insert_or_assign(charset, std::move(cvt)).first;
  }
  return *it->second;
}

template fl::i18n::codecvt_ustring_to_string& get_thread_local_cvt<fl::i18n::codecvt_ustring_to_string>(
    const std::string&);
template fl::i18n::codecvt_string_to_ustring& get_thread_local_cvt<fl::i18n::codecvt_string_to_ustring>(
    const std::string&);

// --- Adapters -------------------------------------------------------------------

namespace {

fl::i18n::codecvt_ustring_to_string& converter_or_default(ustring_converter cvt) {
  return cvt ? *cvt : get_thread_local_cvt<fl::i18n::codecvt_ustring_to_string>(std::string());
}

}  // namespace

to_cstring<char16_t>::to_cstring(const char16_t* s, ustring_converter cvt) {
  if (s == nullptr) return;
  text_ = converter_or_default(cvt)(s, strlen(s));
  p_ = text_.c_str();
}

c_str_array<char16_t>::c_str_array(const char16_t** strings, unsigned long n, ustring_converter cvt)
    : given_(strings != nullptr) {
  if (strings == nullptr) return;
  auto& convert = converter_or_default(cvt);
  texts_.reserve(n);
  for (unsigned long i = 0; i < n; ++i) {
    texts_.push_back(strings[i] != nullptr ? convert(strings[i], strlen(strings[i])) : std::string());
  }
  // Pointers are taken once every text is in place.
  pointers_.reserve(n);
  for (unsigned long i = 0; i < n; ++i) pointers_.push_back(strings[i] != nullptr ? texts_[i].c_str() : nullptr);
}

// --- Interned UTF-16 strings ------------------------------------------------

namespace {

boost::once_flag cached_set_once = BOOST_ONCE_INIT;
boost::unordered_set<std::u16string>* cached_set = nullptr;
std::mutex cached_set_mutex;

void create_cached_set() {
  cached_set = new boost::unordered_set<std::u16string>();
  cached_set->max_load_factor(1.0f);
}

}  // namespace

const char16_t* get_cached_str(const std::u16string& s) {
  boost::call_once(cached_set_once, &create_cached_set);
  std::lock_guard lock(cached_set_mutex);
  return cached_set->insert(s).first->c_str();
}

}  // namespace m_parser
