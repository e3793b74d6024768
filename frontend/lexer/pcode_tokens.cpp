#include "frontend/lexer/pcode_tokens.h"

#include <cstring>

#include "frontend/lexer/lexer.h"
#include "frontend/pfile/pread.h"

unsigned short mtok_convert(unsigned long raw_kind) { return kRawKindToToken[raw_kind & 127]; }

template <class T>
void get_next_token_from_pcode_buffer(Pread* reader, M_token_T<T>& token, _M_tokens& code) {
  if constexpr (std::is_same_v<T, char>) {
    token.text = reader->getSpelling();
    token.offset = static_cast<std::size_t>(reader->getLine());
    code = static_cast<_M_tokens>(mtok_convert(reader->getRawKind()));
    token.code = code;
    token.length = std::strlen(token.text);
    reader->step();
  }
}

template MFE_API void get_next_token_from_pcode_buffer<char>(Pread*, M_token_T<char>&, _M_tokens&);
template MFE_API void get_next_token_from_pcode_buffer<char16_t>(Pread*, M_token_T<char16_t>&, _M_tokens&);
