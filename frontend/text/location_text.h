#pragma once

// The location prefix of every message about source text: the file, line and
// column of a source position, in a plain form or, when the host prints hot
// links, in a clickable-link form.

#include <string>

#include <mfe/export.h>
#include "frontend/text/line_starts.h"
#include <utility/ut_memory.h>
#include <utility/ut_message.h>

// The location of `position` (in characters) of `text` in `file_name`; when
// `text` is null, `position` is the line itself and the column is 0. A null
// file name gives the empty string. The plain form ends in one line break.
// In the hot form the shown name is the file name after its last backslash
// (or else its last slash), and the link carries the whole name with every
// single quote doubled. The two contexts are accepted and not used.
template <class T>
std::string lex_file_line_column_specifier_fcn(_memory_context* memory, _message_context* messages, bool hot,
                                               const T* file_name, const T* text, unsigned long position);

// The same for a text of `length` characters that may hold NUL characters:
// lines and columns are counted over the whole length.
template <class T>
std::string lex_file_line_column_specifier_fcn(_memory_context* memory, _message_context* messages, bool hot,
                                               const T* file_name, const T* text, std::size_t length,
                                               unsigned long position);

// The same again, placed through `lines`, an index of `text` that the caller
// keeps for all the messages of one text (a null text: `position` is the line).
template <class T>
std::string lex_file_line_column_specifier_fcn(_memory_context* memory, _message_context* messages, bool hot,
                                               const T* file_name, LineStarts<T>& lines, const T* text,
                                               std::size_t length, unsigned long position);

extern template MFE_API std::string lex_file_line_column_specifier_fcn<char>(_memory_context*, _message_context*, bool,
                                                                     const char*, const char*, unsigned long);
extern template MFE_API std::string lex_file_line_column_specifier_fcn<char16_t>(_memory_context*, _message_context*,
                                                                         bool, const char16_t*, const char16_t*,
                                                                         unsigned long);
extern template MFE_API std::string lex_file_line_column_specifier_fcn<char>(_memory_context*, _message_context*,
                                                                             bool, const char*, const char*,
                                                                             std::size_t, unsigned long);
extern template MFE_API std::string lex_file_line_column_specifier_fcn<char16_t>(_memory_context*,
                                                                                 _message_context*, bool,
                                                                                 const char16_t*,
                                                                                 const char16_t*, std::size_t,
                                                                                 unsigned long);
extern template MFE_API std::string lex_file_line_column_specifier_fcn<char>(_memory_context*, _message_context*,
                                                                             bool, const char*, LineStarts<char>&,
                                                                             const char*, std::size_t,
                                                                             unsigned long);
extern template MFE_API std::string lex_file_line_column_specifier_fcn<char16_t>(
    _memory_context*, _message_context*, bool, const char16_t*, LineStarts<char16_t>&, const char16_t*, std::size_t,
    unsigned long);
