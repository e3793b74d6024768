#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace resource_core {
class BaseMsgID;
}

namespace fl::i18n {

// A locale of the message catalogue. Only one locale is built in.
class QvLocale {
 public:
  explicit QvLocale(std::string name = "en_US") : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  // The process-wide locale every catalogue lookup uses.
  static const QvLocale& global();

 private:
  std::string name_;
};

// One catalogue text: the message named "catalog:key", with positional
// placeholders %1% .. %N% for its arguments and %% for a per-cent sign.
struct CatalogRow {
  const char* catalog;
  const char* key;
  const char* text;
};

// The host message catalogue. Texts are registered by the components that own
// them; a lookup fills a text's placeholders with the message's arguments.
// Arguments are only ever substituted, never interpreted as a format.
class MessageCatalog {
 public:
  static std::u16string get_message(const resource_core::BaseMsgID& id, const QvLocale& locale);
  // The text template registered for "catalog:key", or null.
  static const char* find_template(const std::string& name);
  // Adds rows (kept by pointer; they must live for the process). Thread-safe.
  static void register_rows(const CatalogRow* rows, std::size_t count);
};

// Fills %1% .. %N% of a template with the given 8-bit arguments; %% gives a
// per-cent sign. A placeholder without an argument is left as it stands.
std::string fill_template(const std::string& templ, const std::string* args, std::size_t count);

// UTF-16 to 8-bit text in the default character set, and back.
std::string to_string(const std::u16string& s);
std::u16string to_ustring(const std::string& s);

// Converts UTF-16 text to a named 8-bit character set. An empty name means the
// host's default character set. With `strict`, text that the target set
// cannot represent throws a conversion error; without it, such characters are
// replaced by the set's substitution character.
class codecvt_ustring_to_string {
 public:
  codecvt_ustring_to_string(const std::string& charset, bool strict);
  ~codecvt_ustring_to_string();
  codecvt_ustring_to_string(const codecvt_ustring_to_string&) = delete;
  codecvt_ustring_to_string& operator=(const codecvt_ustring_to_string&) = delete;

  std::string operator()(const char16_t* s, std::size_t length) const;
  std::string operator()(const std::u16string& s) const { return (*this)(s.data(), s.size()); }
  const std::string& charset() const { return charset_; }

 private:
  struct Impl;
  std::string charset_;
  std::unique_ptr<Impl> impl_;
};

// Converts 8-bit text in a named character set to UTF-16; see above.
class codecvt_string_to_ustring {
 public:
  codecvt_string_to_ustring(const std::string& charset, bool strict);
  ~codecvt_string_to_ustring();
  codecvt_string_to_ustring(const codecvt_string_to_ustring&) = delete;
  codecvt_string_to_ustring& operator=(const codecvt_string_to_ustring&) = delete;

  std::u16string operator()(const char* s, std::size_t length) const;
  std::u16string operator()(const std::string& s) const { return (*this)(s.data(), s.size()); }
  const std::string& charset() const { return charset_; }

 private:
  struct Impl;
  std::string charset_;
  std::unique_ptr<Impl> impl_;
};

// Converts UTF-16 text to ASCII, one byte per UTF-16 unit, so that offsets in
// the two texts agree; units outside ASCII become '?'.
class codecvt_ustring_to_ascii {
 public:
  std::string operator()(const char16_t* s, std::size_t length) const;
};

// Thrown by the converters for text they cannot convert.
class conversion_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace fl::i18n
