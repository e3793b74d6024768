#include "frontend/lexer/pragma_context.h"

#include <cstring>

#include "diagnostics/message_ids.h"

#include "diagnostics/msgid_exception.h"

namespace {
const char* const pragma_keywords[] = {"external", "function", "inbounds", "ivdep", "zud", "realonly",
                                       "event",    "fixpt",    "ozk",      "codegen", "ok"};
constexpr std::uint32_t kOtherComment = 11;
constexpr std::uint32_t kUnknownPragma = 12;

// Whether `text` (n characters) begins with the lower-case `keyword`, each
// character in either case.
bool begins_with(const unsigned char* text, unsigned long n, const char* keyword) {
  unsigned long i = 0;
  for (; keyword[i]; ++i) {
    if (i >= n) return false;
    unsigned char c = text[i], k = static_cast<unsigned char>(keyword[i]);
    if (c != k && c != k - 'a' + 'A') return false;
  }
  return true;
}
}  // namespace

void collect_pragma_from_comment(void* data, const unsigned char* text, unsigned long length, unsigned short code,
                                 unsigned long position) {
  auto* context = static_cast<_pragma_context_T<char>*>(data);
  if (!context->buffer_base) return;
  std::size_t where = context->use_given_position
                          ? position
                          : static_cast<std::size_t>(reinterpret_cast<const char*>(text) - context->buffer_base);
  _compiler_pragma_T record{};
  if (code == M_COMMENT) {
    if (length < 2 || text[0] != '%' || text[1] != '#') return;
    unsigned long i = 2;
    while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i == length || !((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z'))) return;
    record.kind = kUnknownPragma;
    for (std::uint32_t k = 0; k < std::size(pragma_keywords); ++k) {
      if (begins_with(text + i, length - i, pragma_keywords[k])) {
        record.kind = k;
        record.keyword_start = static_cast<std::uint16_t>(i);
        record.keyword_end = static_cast<std::uint16_t>(i + std::strlen(pragma_keywords[k]));
        break;
      }
    }
  } else if (code == M_DOTDOTDOT || code == M_BLOCK_COMMENT) {
    return;
  } else {
    record.kind = kOtherComment;
  }
  record.token = M_token_T<char>{reinterpret_cast<const char*>(text), where, length & 0xffff, code};
  if (context->record_count == context->record_capacity || !context->records) {
    std::uint64_t capacity = context->record_capacity ? context->record_capacity * 2 : 16;
    void* grown = ut_mem_realloc(context->memory_context, context->records, capacity * sizeof(_compiler_pragma_T));
    if (!grown) mxErrMsgId(ORVANT::legacy_two_part::nomem());
    context->records = static_cast<_compiler_pragma_T*>(grown);
    context->record_capacity = capacity;
  }
  context->records[context->record_count++] = record;
}

template <>
void LEXER_T<char>::initialize_pragma_context(_pragma_context_T<char>* context, _memory_context* memory) {
  context->use_given_position = false;
  context->memory_context = memory;
  context->record_count = 0;
  context->spare_count = 0;
  context->record_capacity = 16;
  context->lexer = this;
  context->buffer_base = nullptr;
  context->records = static_cast<_compiler_pragma_T*>(ut_mem_alloc(memory, 16 * sizeof(_compiler_pragma_T)));
  if (!context->records) mxErrMsgId(ORVANT::legacy_two_part::nomem());
  set_comment_fcn(&collect_pragma_from_comment, context);
}

template <>
void LEXER_T<char16_t>::initialize_pragma_context(_pragma_context_T<char16_t>*, _memory_context*) {}

_compiler_pragma_T* mps_extract_pragmas(std::uint64_t* count, std::uint64_t* spare, _pragma_context_T<char>* context) {
  *count = context->record_count;
  *spare = context->spare_count;
  std::size_t bytes = context->record_count * sizeof(_compiler_pragma_T);
  auto* copy = static_cast<_compiler_pragma_T*>(ut_mem_alloc(context->memory_context, bytes ? bytes : 1));
  if (!copy) mxErrMsgId(ORVANT::legacy_two_part::nomem());
  if (bytes) std::memcpy(copy, context->records, bytes);
  context->record_count = 0;
  context->spare_count = 0;
  return copy;
}

_compiler_pragma_T* mps_extract_pragmas(std::uint64_t* count, std::uint64_t* spare, _pragma_context_T<char16_t>*) {
  *count = 0;
  *spare = 0;
  return nullptr;
}

void mps_clear_pragma_context(_pragma_context_T<char>* context) {
  if (context->records) {
    ut_mem_free(context->memory_context, context->records);
    context->records = nullptr;
  }
  if (context->lexer) context->lexer->clear_comment_fcn();
}

void mps_clear_pragma_context(_pragma_context_T<char16_t>*) {}
