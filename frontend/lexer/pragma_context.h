#pragma once

// Compiler pragmas: `%#` comments that the lexer skips are collected, while a
// parse runs, into records of the translation context's pragma context. The
// narrow lexer collects them; the UTF-16 lexer collects none.

#include <cstdint>

#include <mfe/export.h>

#include "frontend/lexer/lexer.h"

// One collected pragma.
struct _compiler_pragma_T {
  std::uint32_t kind;             // 0-10 keyword index, 11 other comment token, 12 unknown `%#` keyword
  M_token_T<char> token;          // the comment token (length cut to 16 bits)
  std::uint16_t keyword_start;    // offset of the keyword in the token's text (kinds 0-10)
  std::uint16_t keyword_end;      // where the pragma's argument text begins (kinds 0-10)
};

template <class T>
struct _pragma_context_T {
  _memory_context* memory_context;
  std::uint64_t record_count;
  std::uint64_t record_capacity;
  _compiler_pragma_T* records;
  std::uint64_t spare_count;
  LEXER_T<T>* lexer;
  const T* buffer_base;     // text of the current parse; null: collect nothing
  bool use_given_position;  // P-file input: take the position the lexer passes
};

// The recogniser the narrow lexer installs as its comment callback.
void collect_pragma_from_comment(void* context, const unsigned char* text, unsigned long length,
                                 unsigned short code, unsigned long position);

// The records collected since the last extraction, in a new array from the
// context's memory context (owned by the caller); the UTF-16 form returns none.
MFE_API _compiler_pragma_T* mps_extract_pragmas(std::uint64_t* count, std::uint64_t* spare,
                                                _pragma_context_T<char>* context);
MFE_API _compiler_pragma_T* mps_extract_pragmas(std::uint64_t* count, std::uint64_t* spare,
                                                _pragma_context_T<char16_t>* context);
// Releases the record storage and removes the lexer's comment callback; the
// UTF-16 form does nothing.
MFE_API void mps_clear_pragma_context(_pragma_context_T<char>* context);
MFE_API void mps_clear_pragma_context(_pragma_context_T<char16_t>* context);
