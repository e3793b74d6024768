// Lexer services: the comment callback, tokenize, identifier and
// class-definition tests.
#include "frontend/lexer/lexer_services.h"

#include <limits>

#include "diagnostics/message_ids.h"
#include <fl/scope_guard.h>

#include "diagnostics/msgid_exception.h"

namespace {

// The token collection of the narrow tokenize.
struct narrow_tokens {
  std::size_t capacity;
  std::size_t count;
  LEXER_T<char>* lexer;
  M_token_T<char>* records;
};

struct wide_tokens {
  LEXER_T<char16_t>* lexer;
  std::vector<M_token_T<char16_t>> records;
};

void append(narrow_tokens& c, const M_token_T<char>& token) {
  if (c.count == c.capacity) {
    if (c.capacity > std::numeric_limits<std::size_t>::max() / (2 * sizeof(M_token_T<char>))) {
      mxErrMsgId(ORVANT::legacy_two_part::nomem());
    }
    void* grown = ut_mem_realloc(c.lexer->memory_context, c.records, 2 * c.capacity * sizeof(M_token_T<char>));
    if (!grown) mxErrMsgId(ORVANT::legacy_two_part::nomem());
    c.records = static_cast<M_token_T<char>*>(grown);
    c.capacity *= 2;
  }
  c.records[c.count++] = token;
}

void append(wide_tokens& c, const M_token_T<char16_t>& token) { c.records.push_back(token); }

template <class T, class Collection>
M_token_T<T> comment_token(const Collection& c, const typename LEXER_T<T>::uchar_t* text, unsigned long length,
                           unsigned short code, unsigned long position) {
  const LEXER_T<T>* lexer = c.lexer;
  // P-file token texts do not lie in the source text: their position is the line.
  std::size_t offset = lexer->pcode_input ? position : static_cast<std::size_t>(text - lexer->tokenizer->text);
  // The whole length is kept, however long the comment.
  return M_token_T<T>{reinterpret_cast<const T*>(text), offset, length, code};
}

// Runs the lexer over a text with the collection's comment callback installed,
// appending every token up to and including M_EOI.
template <class T, class Collection>
void collect_tokens(LEXER_T<T>& lexer, Collection& c, const typename LEXER_T<T>::uchar_t* text,
                    unsigned long length, const T* name) {
  lexer.reset_buffer(text, length, name);
  lexer.set_comment_fcn(&mps_comment_tokens<T>, &c);
  M_token_T<T> token;
  do {
    lexer.next_token(&token);
    append(c, token);
  } while (token.code != M_EOI);
}

}  // namespace

template <>
void mps_comment_tokens<char>(void* data, const unsigned char* text, unsigned long length, unsigned short code,
                              unsigned long position) {
  auto& c = *static_cast<narrow_tokens*>(data);
  append(c, comment_token<char>(c, text, length, code, position));
}

template <>
void mps_comment_tokens<char16_t>(void* data, const unsigned short* text, unsigned long length, unsigned short code,
                                  unsigned long position) {
  auto& c = *static_cast<wide_tokens*>(data);
  append(c, comment_token<char16_t>(c, text, length, code, position));
}

template <class T>
void LEXER_T<T>::set_comment_fcn(comment_fcn_t fcn, void* data) {
  comment_fcn = fcn;
  comment_data = data;
  comment_fcn_active = true;
}

template <class T>
void LEXER_T<T>::suspend_comment_fcn() {
  comment_fcn_active = false;
}

template <class T>
void LEXER_T<T>::resume_comment_fcn() {
  comment_fcn_active = true;
}

template <class T>
void LEXER_T<T>::clear_comment_fcn() {
  comment_fcn_active = false;
  comment_fcn = nullptr;
  comment_data = nullptr;
}

template <>
M_token_T<char>* LEXER_T<char>::tokenize(unsigned int* count, const char* name, const unsigned char* text,
                                         unsigned long length) {
  narrow_tokens c{length / 10 + 1, 0, this, nullptr};
  if (c.capacity > std::numeric_limits<std::size_t>::max() / sizeof(M_token_T<char>)) {
    mxErrMsgId(ORVANT::legacy_two_part::nomem());
  }
  c.records = static_cast<M_token_T<char>*>(ut_mem_alloc(memory_context, c.capacity * sizeof(M_token_T<char>)));
  if (!c.records) mxErrMsgId(ORVANT::legacy_two_part::nomem());
  fl::util::scope_guard release([&] {
    ut_mem_free(memory_context, c.records);
    clear_comment_fcn();
  });
  collect_tokens(*this, c, text, length, name);
  release.dismiss();
  clear_comment_fcn();
  *count = static_cast<unsigned int>(c.count);
  return c.records;
}

template <>
std::vector<M_token_T<char16_t>> LEXER_T<char16_t>::tokenize(unsigned int* count, const char16_t* name,
                                                             const unsigned short* text, unsigned long length) {
  wide_tokens c{this, {}};
  fl::util::scope_guard release([&] { clear_comment_fcn(); });
  collect_tokens(*this, c, text, length, name);
  *count = static_cast<unsigned int>(c.records.size());
  return std::move(c.records);
}

template <class T>
bool mps_is_valid_M_id(LEXER_T<T>*, const typename LEXER_T<T>::uchar_t* name, unsigned long length) {
  return MTOK_T<T>::is_M_id(name, length);
}

template <class T>
int mps_is_valid_M_id(LEXER_T<T>*, const typename LEXER_T<T>::uchar_t* name) {
  if (!name) return 0;
  unsigned long n = 0;
  while (name[n]) ++n;
  return MTOK_T<T>::is_M_id(name, n) ? 1 : 0;
}

template <class T>
bool mps_is_classdef(const T* text, unsigned long length, const T* file_name) {
  LEXER_T<T> lexer;
  lexer.reset_buffer(reinterpret_cast<const typename LEXER_T<T>::uchar_t*>(text), length, file_name);
  M_token_T<T> token;
  do {
    lexer.next_token(&token);
  } while (token.code == M_COMMA || token.code == M_SEMI || token.code == M_EOL);
  return token.code == M_CLASSDEF;
}

#define MFE_LEXER_SERVICES(T)                                                                               \
  template void LEXER_T<T>::set_comment_fcn(comment_fcn_t, void*);                                          \
  template void LEXER_T<T>::suspend_comment_fcn();                                                          \
  template void LEXER_T<T>::resume_comment_fcn();                                                           \
  template void LEXER_T<T>::clear_comment_fcn();                                                            \
  template bool mps_is_valid_M_id<T>(LEXER_T<T>*, const LEXER_T<T>::uchar_t*, unsigned long);               \
  template int mps_is_valid_M_id<T>(LEXER_T<T>*, const LEXER_T<T>::uchar_t*);                               \
  template bool mps_is_classdef<T>(const T*, unsigned long, const T*);
MFE_LEXER_SERVICES(char)
MFE_LEXER_SERVICES(char16_t)
