#include "frontend/text/location_text.h"

#include "diagnostics/message_ids.h"
#include <fl/i18n.h>
#include <services/services.h>
#include <utility/ut_buffer.h>

#include "frontend/text/text_utils.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

std::string catalogue_text(const resource_core::BaseMsgID& id) {
  return fl::i18n::to_string(fl::i18n::MessageCatalog::get_message(id, fl::i18n::QvLocale::global()));
}

// The name as a narrow message argument.
std::string narrow_name(const char* s, std::size_t n) { return std::string(s, n); }
std::string narrow_name(const char16_t* s, std::size_t n) {
  auto& cvt = m_parser::get_thread_local_cvt<fl::i18n::codecvt_ustring_to_string>(svGetDefaultCharacterSet());
  return cvt(s, n);
}

// Single quotes doubled, so that the name stays one quoted string inside
// the command the link runs.
std::string double_quotes(const std::string& name) {
  std::string out;
  out.reserve(name.size() + 4);
  for (char c : name) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

// The hot form is markup: a file name is outside input and must not be able
// to end the link's attribute or start markup of its own.
std::string markup_escape(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The location text of a line and column.
template <class T>
std::string location_of(bool hot, const T* file_name, unsigned long line, unsigned long column) {
  const std::size_t length = m_parser::strlen(file_name);
  const T* shown = file_name;
  if (hot) {
    const T* cut = m_parser::strrchr(file_name, T('\\'));
    if (cut == nullptr) cut = m_parser::strrchr(file_name, T('/'));
    if (cut != nullptr) shown = cut + 1;
  }
  const auto l = static_cast<long long>(line);
  const auto c = static_cast<long long>(column);
  const std::size_t shown_length = length - static_cast<std::size_t>(shown - file_name);
  std::string plain = catalogue_text(lt::lex_file_line_column(narrow_name(shown, shown_length), l, c));
  plain += '\n';
  if (!hot) return plain;
  // The link escapes its quotes whatever the line and the host's link
  // setting: an unescaped quote would end the file name early in the command
  // that the link runs.
  std::string link = markup_escape(double_quotes(narrow_name(file_name, length)));
  return catalogue_text(lt::lex_hot_file_line_column(link, l, c, markup_escape(plain)));
}

}  // namespace

template <class T>
std::string lex_file_line_column_specifier_fcn(_memory_context*, _message_context*, bool hot, const T* file_name,
                                               const T* text, unsigned long position) {
  if (file_name == nullptr) return std::string();
  if (text == nullptr) return location_of(hot, file_name, position, 0);
  return location_of(hot, file_name, ut_buf_line(text, position), ut_buf_column(text, position));
}

template <class T>
std::string lex_file_line_column_specifier_fcn(_memory_context*, _message_context*, bool hot, const T* file_name,
                                               const T* text, std::size_t length, unsigned long position) {
  if (file_name == nullptr) return std::string();
  if (text == nullptr) return location_of(hot, file_name, position, 0);
  return location_of(hot, file_name, ut_buf_line(text, length, position), ut_buf_column(text, length, position));
}

template <class T>
std::string lex_file_line_column_specifier_fcn(_memory_context*, _message_context*, bool hot, const T* file_name,
                                               LineStarts<T>& lines, const T* text, std::size_t length,
                                               unsigned long position) {
  if (file_name == nullptr) return std::string();
  if (text == nullptr) return location_of(hot, file_name, position, 0);
  const auto place = lines.place(text, length, position);
  return location_of(hot, file_name, static_cast<unsigned long>(place.line), static_cast<unsigned long>(place.column));
}

template std::string lex_file_line_column_specifier_fcn<char>(_memory_context*, _message_context*, bool,
                                                              const char*, const char*, unsigned long);
template std::string lex_file_line_column_specifier_fcn<char16_t>(_memory_context*, _message_context*, bool,
                                                                  const char16_t*, const char16_t*,
                                                                  unsigned long);
template std::string lex_file_line_column_specifier_fcn<char>(_memory_context*, _message_context*, bool,
                                                              const char*, const char*, std::size_t,
                                                              unsigned long);
template std::string lex_file_line_column_specifier_fcn<char16_t>(_memory_context*, _message_context*, bool,
                                                                  const char16_t*, const char16_t*, std::size_t,
                                                                  unsigned long);
template std::string lex_file_line_column_specifier_fcn<char>(_memory_context*, _message_context*, bool,
                                                              const char*, LineStarts<char>&, const char*,
                                                              std::size_t, unsigned long);
template std::string lex_file_line_column_specifier_fcn<char16_t>(_memory_context*, _message_context*, bool,
                                                                  const char16_t*, LineStarts<char16_t>&,
                                                                  const char16_t*, std::size_t, unsigned long);
