#pragma once

// The P-file reader's tokens as lexer tokens: the narrow lexer reads a P-file
// through these.

#include <mfe/export.h>

#include "frontend/lexer/tokens.h"
#include "frontend/pfile/pread.h"

template <class T>
struct M_token_T;

// The parser token code of a raw kind.
MFE_API unsigned short mtok_convert(unsigned long raw_kind);

// Narrow form: fills `token` from the reader's current token (its text, its
// line as the offset, the text's length, the parser token code, which also
// goes to `code`), then steps on. The UTF-16 form does nothing.
template <class T>
MFE_API void get_next_token_from_pcode_buffer(Pread* reader, M_token_T<T>& token, _M_tokens& code);
