// The lexer core: raw tokens to parser tokens, and name interning.
#include "frontend/lexer.h"

#include <boost/make_shared.hpp>
#include <cstring>
#include <memory>
#include <string>

#include "ORVANT/legacy_two_part.h"
#include "array/mx_errors.h"
#include "diagnostics/msgid_exception.h"
#include "fl/scope_guard.h"
#include "frontend/legacy_messages.h"
#include "frontend/location_text.h"
#include "frontend/pfile/pread.h"
#include "ir/uchar_bidi_map.h"
#include "ir/uchar_symbol_table.h"
#include "kobs/is_class.h"
#include "utility/ut_print.h"

template <class T>
bool mps_is_classdef(const T* text, unsigned long length, const T* file_name);

namespace {
// Names longer than this are cut to it, with a warning.
constexpr std::size_t kMaxNameLength = 63;

bool classdef_callback(const char* text, unsigned long length, const char* file_name) {
  return mps_is_classdef<char>(text, length, file_name);
}
}  // namespace

template <class T>
bool mps_is_pfile_name(const T* name) {
  if (!name) return false;
  std::size_t n = 0;
  while (name[n]) ++n;
  return n >= 2 && name[n - 2] == '.' && (name[n - 1] & ~0x20) == 'P';
}

template <class T>
LEXER_T<T>::LEXER_T() : memory_context(utGetMemoryContext()), warning_context(utGetWarningContext()) {
  construct();
}

template <class T>
LEXER_T<T>::LEXER_T(_memory_context* memory, _warning_context* warnings, _namehash_context* names)
    : namehash_context(names), memory_context(memory), warning_context(warnings) {
  construct();
}

template <class T>
void LEXER_T<T>::construct() {
  int status = mps_initialize_lex_messages(memory_context);
  if (status == UT_MSG_NOMEM) out_of_memory_DEPRECATED();
  mps_initialize_flc_message_context(&message_context, memory_context);
  fl::util::scope_guard clear_messages([this] { ut_clear_message_context(&message_context); });
  auto tok = std::make_unique<MTOK_T<T>>();
  MTOK_T<T>::initialize_state(&tok->state);
  if constexpr (std::is_same_v<T, char>) {
    pcode_reader = new Pread();
    kobsSetIsClassFcn(&classdef_callback);
  } else {
    token_map = boost::make_shared<m_ir::uchar_bidi_map>();
  }
  name_cache_.reset(new name_cache_entry[kNameCacheSize]());
  tokenizer = tok.release();
  clear_messages.dismiss();
}

template <class T>
LEXER_T<T>::~LEXER_T() {
  ut_clear_message_context(&message_context);
  delete tokenizer;
  delete pcode_reader;
}

template <class T>
void LEXER_T<T>::start_text(const uchar_t* text, unsigned long length, const T* name) {
  tokenizer->initialize(text, length, false);
  position = 0;
  file_name = name;
  incomplete_comment_seen = false;
  pcode_input = mps_is_pfile_name(name);
  if constexpr (std::is_same_v<T, char>) {
    if (pcode_input) pcode_reader->getData(text, length);
  } else {
    // P-files hold 8-bit text only: the UTF-16 lexer has nothing to read them with.
    if (pcode_input) mxErrMsgId(ORVANT::legacy_two_part::openPfile());
    reset_char_buffer();
  }
}

template <class T>
void LEXER_T<T>::set_buffer(const uchar_t* text, unsigned long length, const T* name, ParserGoal goal) {
  start_text(text, length, name);
  initial_lstate(goal);
}

template <class T>
void LEXER_T<T>::reset_buffer(const uchar_t* text, unsigned long length, const T* name) {
  start_text(text, length, name);
}

template <class T>
void LEXER_T<T>::initial_lstate(ParserGoal goal) {
  if (goal == 2) tokenizer->set_expr_state();
  if (goal == 3) tokenizer->set_array_state();
}

template <class T>
void LEXER_T<T>::fetch(M_token_T<T>* out) {
  if constexpr (std::is_same_v<T, char>) {
    if (pcode_input) {
      out->text = pcode_reader->getSpelling();
      out->offset = static_cast<std::size_t>(pcode_reader->getLine());
      out->code = kRawKindToToken[pcode_reader->getRawKind() & 0x7f];
      out->length = std::strlen(out->text);
      pcode_reader->step();
      return;
    }
  }
  unsigned packed = tokenizer->next_token();
  out->text = reinterpret_cast<const T*>(tokenizer->text) + position;
  out->offset = position;
  out->length = packed >> 8;
  out->code = kRawKindToToken[packed & 0x7f];
  insert_tok_id();
}

template <class T>
void LEXER_T<T>::next_token(M_token_T<T>* out) {
  bool was_after_eq = after_eq;
  after_eq = false;
  for (;;) {
    fetch(out);
    std::size_t fetched = out->length;
    switch (out->code) {
      case M_MTOK_WHITE:
        position += fetched;
        after_eq = false;
        continue;
      case M_DOTDOTDOT: {
        // A continuation, its comment and its line end make one comment token.
        unsigned packed = tokenizer->next_token();
        unsigned kind = packed & 0x7f;
        out->length += packed >> 8;
        if (kind == 105 || kind == 110) out->length += tokenizer->next_token() >> 8;
        fetched = out->length;
      }
        [[fallthrough]];
      case M_COMMENT:
      case M_BLOCK_COMMENT:
      case M_CODEPAD_COMMENT:
      case M_VKOK_COMMENT:
      case M_INTERNAL_ERROR:
        if (comment_fcn_active && comment_fcn) {
          comment_fcn(comment_data, reinterpret_cast<const uchar_t*>(out->text), out->length, out->code,
                      out->offset);
        }
        position += fetched;
        continue;
      case M_END:
        uniquify(out);
        if (was_after_eq) out->code = M_EEND;
        break;
      case M_EQ:
        after_eq = true;
        break;
      case M_SPMD:
        break;
      case M_EOI:
        if (!incomplete_comment_seen && tokenizer->in_block_comment(nullptr)) {
          std::size_t end = static_cast<std::size_t>(tokenizer->offset);
          if (end > 0 && tokenizer->text[end - 1] == 0) --end;
          out->code = M_INCOMPLETE_COMMENT;
          out->offset = end;
          position = end;
          incomplete_comment_seen = true;
        }
        break;
      default:
        if (out->code == M_ID || out->code == M_EEND || out->code == M_ENUMERATION ||
            (out->code > M_START_RESERVED && out->code < M_MAX_RESERVED)) {
          uniquify(out);
        }
        break;
    }
    position += fetched;
    return;
  }
}

template <class T>
void LEXER_T<T>::uniquify(M_token_T<T>* token) {
  if constexpr (std::is_same_v<T, char>) {
    if (pcode_input) {
      token->text = ut_namehash_add(namehash_context, token->text);
      return;
    }
  } else {
    if (pcode_input) return;
  }
  std::size_t n = token->length < kMaxNameLength ? token->length : kMaxNameLength;
  if (token->length > kMaxNameLength) {
    std::string location = lex_file_line_column_specifier_fcn<T>(
        memory_context, &message_context, utPrintfIsHot() != 0, file_name,
        positions_are_lines ? nullptr : reinterpret_cast<const T*>(tokenizer->text), position);
    std::string whole, cut;
    if constexpr (std::is_same_v<T, char>) {
      whole.assign(token->text, token->length);
      cut.assign(token->text, n);
    } else {
      whole = text_cvt(token->text, token->length);
      cut = text_cvt(token->text, n);
    }
    mxWarningMsgId(ORVANT::legacy_two_part::namelengthmaxexceeded(location, whole, kMaxNameLength, cut));
    token->length = kMaxNameLength;
  }
  token->text = intern(token->text, n);
}

template <class T>
const T* LEXER_T<T>::intern(const T* text, std::size_t n) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) hash = (hash ^ static_cast<std::uint16_t>(text[i])) * 16777619u;
  name_cache_entry& e = name_cache_[hash & (kNameCacheSize - 1)];
  if (e.name && e.hash == hash && e.length == n && std::char_traits<T>::compare(e.name, text, n) == 0) {
    return e.name;
  }
  const T* interned;
  if constexpr (std::is_same_v<T, char>) {
    char name[kMaxNameLength + 1];
    std::memcpy(name, text, n);
    name[n] = 0;
    interned = ut_namehash_add(namehash_context, name);
  } else {
    interned = m_ir::get_uchar_global_symbol_table()->insert_symbol(text, n);
  }
  e = name_cache_entry{interned, static_cast<std::uint32_t>(n), hash};
  return interned;
}

template <class T>
void LEXER_T<T>::insert_tok_id() {
  if constexpr (std::is_same_v<T, char16_t>) {
    if (!ascii_base || position > ascii_copy->size()) return;
    token_map->insert(reinterpret_cast<const char16_t*>(tokenizer->text) + position, ascii_base + position);
  }
}

template <class T>
void LEXER_T<T>::init_symbol_maps() {
  if constexpr (std::is_same_v<T, char16_t>) {
    token_map->clear();
    ascii_copy.reset();
    ascii_base = nullptr;
  }
}

template <class T>
void LEXER_T<T>::reset_char_buffer() {
  if constexpr (std::is_same_v<T, char16_t>) {
    init_symbol_maps();
    if (pcode_input || !tokenizer->text) return;
    const auto* text = reinterpret_cast<const char16_t*>(tokenizer->text);
    // The copy holds the text up to its first NUL, within the length given.
    std::size_t limit = tokenizer->text_length(), n = 0;
    while (n < limit && text[n]) ++n;
    ascii_copy = boost::make_shared<const std::string>(fl::i18n::codecvt_ustring_to_ascii()(text, n));
    ascii_base = ascii_copy->c_str();
    token_map->insert(text, ascii_base);
  }
}

template <class T>
bool LEXER_T<T>::is_keyword(const T* word) {
  std::size_t n = 0;
  while (word[n]) ++n;
  return MTOK_T<T>::is_reserved_word(reinterpret_cast<const uchar_t*>(word), n, false);
}

template <class T>
bool LEXER_T<T>::is_keyword_in_class(const T* word) {
  std::size_t n = 0;
  while (word[n]) ++n;
  return MTOK_T<T>::is_reserved_word(reinterpret_cast<const uchar_t*>(word), n, true);
}

template <class T>
bool LEXER_T<T>::is_continued() const {
  lex_state copy = tokenizer->state;
  return MTOK_T<T>::is_contin(&copy);
}

template <class T>
bool LEXER_T<T>::are_parens_unbal() const {
  lex_state copy = tokenizer->state;
  return MTOK_T<T>::are_parens_unbal(&copy);
}

template <class T>
void LEXER_T<T>::dump_state() const {
  char text[136];
  lex_state copy = tokenizer->state;
  MTOK_T<T>::dump_state(text, &copy);
  utPrintf("\n                   %s", text);
}

template <class T>
const char* LEXER_T<T>::token_name(int code) const {
  return code >= 0 && code < kMTokenCount ? lex_ts_token_names[code] : "";
}

template <class T>
const char* LEXER_T<T>::tokname(int code) {
  return code >= 0 && code < kMTokenCount ? pt_token_names[code] : "";
}

template <class T>
void LEXER_T<T>::out_of_memory_DEPRECATED() {
  mxErrMsgId(ORVANT::legacy_two_part::nomem());
}

template bool mps_is_pfile_name(const char*);
template bool mps_is_pfile_name(const char16_t*);
template class LEXER_T<char>;
template class LEXER_T<char16_t>;
