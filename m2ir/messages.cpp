#include "m2ir/messages.h"

#include <utility/ut_print.h>

#include "frontend/text/location_text.h"
#include "frontend/text/text_utils.h"

template <class T>
std::string mir_location_text(_M_to_IR_T<T>* context, unsigned long position) {
  // The source may hold NUL characters (in comments and strings): lines and
  // columns are counted over its whole length. A context given a text
  // without its length counts up to the text's first NUL.
  const T* text = context->is_pcode_file ? nullptr : context->source_text;
  std::size_t length = 0;
  if (text != nullptr) {
    length = context->source_length != 0 ? static_cast<std::size_t>(context->source_length) : m_parser::strlen(text);
  }
  return lex_file_line_column_specifier_fcn<T>(context->memory_context, &context->parser->lexer.message_context,
                                               utPrintfIsHot() != 0, context->file_name, context->line_starts, text,
                                               length, position);
}

std::string mir_narrow_argument(const char16_t* name) {
  if (name == nullptr) return std::string();
  return m_parser::to_cstring<char16_t>(name).get();
}

ORVANT::legacy_two_part::Arg mir_name_argument(const char16_t* name) {
  return name != nullptr ? std::u16string(name) : std::u16string();
}

template std::string mir_location_text<char>(_M_to_IR_T<char>*, unsigned long);
template std::string mir_location_text<char16_t>(_M_to_IR_T<char16_t>*, unsigned long);
