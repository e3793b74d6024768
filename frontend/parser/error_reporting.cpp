// Reporting the parser's pending error: where it is placed, its location
// prefix and text, the throwing and the buffer forms and the class system's
// errors.

#include <algorithm>
#include <cstring>

#include <fl/i18n.h>
#include <utility/ut_print.h>

#include "frontend/parser/parser.h"
#include "frontend/text/location_text.h"
#include "frontend/text/text_utils.h"

namespace lt = ORVANT::legacy_two_part;

template <class T>
std::size_t MPARSER_T<T>::get_error_position() {
  if (this->template error_is<lt::m_unterminated_block_comment>()) {
    // The end of the last token, kept within the text.
    std::uint64_t end = current_token.offset + current_token.length;
    if (!this->lexer.positions_are_lines && !this->lexer.pcode_input) {
      end = std::min<std::uint64_t>(end, buffer_length);
    }
    this->error_pos = end;
    return end;
  }
  if (this->template error_is<lt::m_col_array_on_lhs>() || this->template error_is<lt::m_empty_indices>() ||
      this->template error_is<lt::m_no_filter>() || this->template error_is<lt::m_no_dots>() ||
      this->template error_is<lt::m_drange_args>()) {
    return this->error_pos;
  }
  return current_token.offset;
}

template <class T>
std::size_t MPARSER_T<T>::get_error_position(Tree* node) {
  if (!node) return current_token.offset;
  const Tree* leaf = pt_last_leaf<T>(node);
  return leaf ? leaf->leaf.position : current_token.offset;
}

template <class T>
void MPARSER_T<T>::clear_error_mode() {
  this->error_pos = current_token.offset;
  this->error_text = nullptr;
  this->clear_error_code();
}

template <class T>
std::uint64_t MPARSER_T<T>::signal_current_error(const T* text, Tree* node) {
  this->error_pos = get_error_position(node);
  this->error_text = text;
  return this->error_pos;
}

template <class T>
bool MPARSER_T<T>::check_single_lhs(Tree* node) {
  if (!node || !node->is_list_of(Subsref) || node->node.count < 3 || !node->node.children) return false;
  const Tree& subscripts = node->node.children[2];
  if (subscripts.is_interior() && subscripts.node.count > 0) return false;
  if (subscripts.is_leaf()) return false;
  this->error_pos = get_error_position(&node->node.children[1]);
  this->template record_error<lt::m_empty_indices>(nullptr);
  return true;
}

template <class T>
void MPARSER_T<T>::set_incomplete() {
  if (current_token.code == M_EOI && this->error_pos == current_token.offset) {
    this->template record_error<lt::m_incomplete_statement>(nullptr);
  }
}

template <class T>
std::string MPARSER_T<T>::location_of_error() {
  const bool hot = (utPrintfIsHot() & 0xff) != 0;
  // A P-file's positions are line numbers, not offsets into its bytes.
  const T* text = nullptr;
  if (!this->lexer.positions_are_lines && !this->lexer.pcode_input && this->lexer.tokenizer) {
    text = reinterpret_cast<const T*>(this->lexer.tokenizer->text);
  }
  // Counted over the whole text: a NUL in a comment or a string is a
  // character of it.
  return lex_file_line_column_specifier_fcn<T>(this->lexer.memory_context, &this->lexer.message_context, hot,
                                               this->lexer.file_name, text, buffer_length,
                                               static_cast<unsigned long>(this->error_pos));
}

template <class T>
std::string MPARSER_T<T>::text_of_error() {
  const T* text = this->error_text ? this->error_text : string_literals::EMPTY_STR<T>::value;
  if constexpr (std::is_same_v<T, char>) {
    return std::string(text);
  } else {
    return this->lexer.text_cvt(std::u16string(text));
  }
}

template <class T>
void MPARSER_T<T>::issue_error() {
  // Without a pending error there is nothing to report.
  if (!this->pending_error) return;
  const std::string location = location_of_error();
  const std::string text = text_of_error();
  this->pending_error->throwit(location, text);
}

template <class T>
void MPARSER_T<T>::issue_error(MessageSink buffer, char* id) {
  if (!this->pending_error) return;
  std::pair<std::u16string, std::string> report;
  {
    const std::string location = location_of_error();
    const std::string text = text_of_error();
    report = this->pending_error->get_error_msg_and_id(location, text);
  }
  if constexpr (std::is_same_v<T, char>) {
    const std::string message = fl::i18n::to_string(report.first);
    ut_bputs(message.c_str(), buffer);
    if (buffer && buffer->pos && buffer->room > 0) {
      *buffer->pos++ = '\0';
      --buffer->room;
    }
  } else {
    buffer.assign(report.first);
  }
  if (id) {
    // The array holds 2048 bytes: a longer name is cut so that it always
    // ends in a NUL.
    constexpr std::size_t kIdBytes = 2048;
    std::strncpy(id, report.second.c_str(), kIdBytes - 1);
    id[kIdBytes - 1] = '\0';
  }
}

template <class T>
bool MPARSER_T<T>::is_pending_error(const fl::except::IMsgIDException& e) const {
  if (!this->pending_error) return false;
  // The raised message ID may carry another identifier (the class system's),
  // but it is built as the pending error's own ID.
  return e.GetBaseMsgIDObj().getName() == this->pending_error->get_error_msg_and_id("", "").second;
}

template <class T>
void MPARSER_T<T>::kobs_err(const char* identifier, const std::u16string& message, Tree* node) {
  this->error_pos = get_error_position(node);
  const std::u16string upto_nul(message.c_str());
  const T* text;
  if constexpr (std::is_same_v<T, char>) {
    text = this->keep_error_text(this->lexer.text_cvt(upto_nul));
  } else {
    text = this->keep_error_text(upto_nul);
  }
  this->template record_error<lt::m_bad_kobs>(text);
  const std::string id_string(identifier);
  const std::string location = location_of_error();
  const std::string narrow = this->lexer.text_cvt(upto_nul);
  const lt::m_bad_kobs id{lt::Arg(location), lt::Arg(narrow)};
  mxErrMsgId<lt::m_bad_kobs>(id_string, id);
}

template <class T>
void MPARSER_T<T>::kobs_err(const resource_core::BaseMsgID& id, Tree* node) {
  const std::string name = id.getName();
  const std::u16string text = fl::i18n::MessageCatalog::get_message(id, fl::i18n::QvLocale::global());
  kobs_err(name.c_str(), text, node);
}

template <class T>
std::string MPARSER_T<T>::stringFromMsgID(const resource_core::BaseMsgID& id) {
  return fl::i18n::to_string(fl::i18n::MessageCatalog::get_message(id, fl::i18n::QvLocale::global()));
}

#define MFE_PARSER_ERRORS_FOR(T)                                                                     \
  template std::size_t MPARSER_T<T>::get_error_position();                                            \
  template std::size_t MPARSER_T<T>::get_error_position(Tree*);                                       \
  template void MPARSER_T<T>::clear_error_mode();                                                     \
  template std::uint64_t MPARSER_T<T>::signal_current_error(const T*, Tree*);                         \
  template bool MPARSER_T<T>::check_single_lhs(Tree*);                                                \
  template void MPARSER_T<T>::set_incomplete();                                                       \
  template std::string MPARSER_T<T>::location_of_error();                                             \
  template std::string MPARSER_T<T>::text_of_error();                                                 \
  template void MPARSER_T<T>::issue_error();                                                          \
  template void MPARSER_T<T>::issue_error(MessageSink, char*);                                        \
  template bool MPARSER_T<T>::is_pending_error(const fl::except::IMsgIDException&) const;             \
  template void MPARSER_T<T>::kobs_err(const char*, const std::u16string&, Tree*);                    \
  template void MPARSER_T<T>::kobs_err(const resource_core::BaseMsgID&, Tree*);                       \
  template std::string MPARSER_T<T>::stringFromMsgID(const resource_core::BaseMsgID&);
MFE_PARSER_ERRORS_FOR(char)
MFE_PARSER_ERRORS_FOR(char16_t)
#undef MFE_PARSER_ERRORS_FOR
