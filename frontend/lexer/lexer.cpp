// The lexer core: raw tokens to parser tokens, and name interning.
#include "frontend/lexer/lexer.h"

#include <boost/make_shared.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "diagnostics/message_ids.h"
#include <array/mx_errors.h>
#include <fl/scope_guard.h>
#include <ir/uchar_bidi_map.h>
#include <ir/uchar_symbol_table.h>
#include <kobs/is_class.h>
#include <tokenizer/mtok_kinds.h>
#include <utility/ut_print.h>

#include "diagnostics/msgid_exception.h"
#include "frontend/lexer/lexer_services.h"
#include "frontend/lexer/pcode_tokens.h"
#include "frontend/pfile/pread.h"
#include "frontend/text/legacy_messages.h"
#include "frontend/text/location_text.h"

namespace {
// Names longer than this are cut to it, with a warning.
constexpr std::size_t kMaxNameLength = 63;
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
  name_cache_.reset(new name_cache_entry[kNameCacheSize]());
  cache_names_ = namehash_context;
  if constexpr (std::is_same_v<T, char>) {
    pcode_reader = new Pread();  // nothing that can fail comes after it
    kobsSetIsClassFcn(&mps_is_classdef<char>);
  } else {
    token_map = boost::make_shared<m_ir::uchar_bidi_map>();
  }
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
  line_starts.reset();
  position = 0;
  file_name = name;
  incomplete_comment_seen = false;
  pcode_input = mps_is_pfile_name(name);
  if constexpr (std::is_same_v<T, char>) {
    // The cached names belong to the name table they came from: a lexer given
    // another table forgets them.
    if (namehash_context != cache_names_) {
      std::fill_n(name_cache_.get(), kNameCacheSize, name_cache_entry{});
      cache_names_ = namehash_context;
    }
    if (pcode_input) pcode_reader->getData(text, length);
  } else {
    // P-files hold 8-bit text only: the UTF-16 lexer has nothing to read them
    // with. The maps of the text before are dropped first, so that nothing
    // stale is left to look names up in.
    reset_char_buffer();
    if (pcode_input) mxErrMsgId(ORVANT::legacy_two_part::openPfile());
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
  if (goal == kGoalExpression) tokenizer->set_expr_state();
  if (goal == kGoalArray) tokenizer->set_array_state();
}

template <class T>
void LEXER_T<T>::fetch_pcode(M_token_T<T>* out) {
  if constexpr (std::is_same_v<T, char>) {
    _M_tokens code;
    get_next_token_from_pcode_buffer(pcode_reader, *out, code);
  }
}

namespace {
// What next_token does with each token code.
enum lex_action : unsigned char {
  act_deliver,  // hand the token to the parser as it is
  act_name,     // intern its text, then deliver
  act_end,      // `end`: intern; after `=` it is the value `end`
  act_eq,       // `=`: the next token may be the value `end`
  act_eoi,      // the end of the text
  act_white,    // move on
  act_comment,  // offer to the comment callback, move on
  act_dots,     // a continuation: merge its comment and line end, then as a comment
};

constexpr auto make_actions() {
  struct table_t {
    lex_action a[kMTokenCount];
  } t{};
  for (int c = M_START_RESERVED + 1; c < M_MAX_RESERVED; ++c) t.a[c] = act_name;
  t.a[M_ID] = t.a[M_EEND] = t.a[M_ENUMERATION] = act_name;
  t.a[M_SPMD] = act_deliver;  // keeps its text in the caller's buffer
  t.a[M_END] = act_end;
  t.a[M_EQ] = act_eq;
  t.a[M_EOI] = act_eoi;
  t.a[M_MTOK_WHITE] = act_white;
  t.a[M_COMMENT] = t.a[M_BLOCK_COMMENT] = t.a[M_CODEPAD_COMMENT] = t.a[M_VKOK_COMMENT] = act_comment;
  t.a[M_INTERNAL_ERROR] = act_comment;
  t.a[M_DOTDOTDOT] = act_dots;
  return t;
}
constexpr auto kActions = make_actions();

// The token code and the action of each raw kind, in one load for the short
// road of next_token.
struct raw_entry {
  unsigned short code;
  lex_action act;
};
struct raw_table_t {
  raw_entry e[128];
};
raw_table_t make_raw_table() {
  raw_table_t t{};
  for (int k = 0; k < 128; ++k) t.e[k] = raw_entry{kRawKindToToken[k], kActions.a[kRawKindToToken[k]]};
  return t;
}
const raw_table_t kRawEntries = make_raw_table();
}  // namespace

template <class T>
inline void LEXER_T<T>::record_token_start() {
  if constexpr (std::is_same_v<T, char16_t>) {
    if (!ascii_base || position > ascii_copy->size()) return;
    token_map->insert(reinterpret_cast<const char16_t*>(tokenizer->text) + position, ascii_base + position);
  }
}

template <class T>
inline void LEXER_T<T>::take_raw(M_token_T<T>* out, unsigned packed, std::size_t white) {
  // Plain white space only moves the position on; the UTF-16 lexer still
  // records where it started.
  if constexpr (std::is_same_v<T, char16_t>) {
    if (white) record_token_start();
  }
  position += white;
  record_token_start();
  out->text = reinterpret_cast<const T*>(tokenizer->text) + position;
  out->offset = position;
  out->length = mtok::length_of(packed);
  out->code = kRawKindToToken[mtok::kind_of(packed)];
}

template <class T>
[[gnu::always_inline]] inline void LEXER_T<T>::fetch(M_token_T<T>* out) {
  if constexpr (std::is_same_v<T, char>) {
    if (pcode_input) [[unlikely]] {
      fetch_pcode(out);
      return;
    }
  }
  // The tokenizer passes over plain white space in its own loop.
  std::size_t white;
  unsigned packed = tokenizer->next_token_skip_white(&white);
  take_raw(out, packed, white);
}

template <class T>
void LEXER_T<T>::next_token(M_token_T<T>* out) {
  // Most tokens are delivered as they come, or are names to intern: they take
  // this short road. The rest, and P-file input, take the general one.
  if (!pcode_input) [[likely]] {
    std::size_t white;
    unsigned packed = tokenizer->next_token_skip_white(&white);
    raw_entry entry = kRawEntries.e[mtok::kind_of(packed)];
    unsigned short code = entry.code;
    lex_action act = entry.act;
    std::size_t length = mtok::length_of(packed);
    if (act == act_deliver || (act == act_name && length <= kMaxNameLength)) [[likely]] {
      if constexpr (std::is_same_v<T, char16_t>) {
        if (white) record_token_start();
      }
      std::size_t start = position + white;
      position = start;
      record_token_start();
      position = start + length;
      after_eq = false;
      // Names go on in a function of their own, so that this road needs few
      // registers.
      if (act == act_name) return deliver_name(out, start, length, code);
      out->text = reinterpret_cast<const T*>(tokenizer->text) + start;
      out->offset = start;
      out->length = length;
      out->code = code;
      return;
    }
    return next_token_from(out, packed, white);
  }
  return next_token_from(out, 0, 0);
}

// The general road of next_token, entered with the raw token that the short
// road fetched (none for P-file input, where packed is 0).
template <class T>
void LEXER_T<T>::next_token_from(M_token_T<T>* out, unsigned packed, std::size_t white) {
  bool was_after_eq = after_eq;
  after_eq = false;
  bool have = !pcode_input;
  for (;;) {
    if (have) {
      have = false;
      take_raw(out, packed, white);
    } else {
      fetch(out);
    }
    std::size_t fetched = out->length;
    switch (kActions.a[out->code]) {
      case act_deliver:
        break;
      case act_name:
        uniquify(out);
        break;
      case act_white:
        position += fetched;
        after_eq = false;
        continue;
      case act_dots: {
        // A continuation, its comment and its line end make one comment token.
        unsigned more = tokenizer->next_token();
        const unsigned kind = mtok::kind_of(more);
        out->length += mtok::length_of(more);
        if (kind == mtok::K_COMMENT || kind == mtok::K_PRAGMA) out->length += mtok::length_of(tokenizer->next_token());
        fetched = out->length;
      }
        [[fallthrough]];
      case act_comment:
        if (comment_fcn_active && comment_fcn) {
          comment_fcn(comment_data, reinterpret_cast<const uchar_t*>(out->text), out->length, out->code,
                      out->offset);
        }
        position += fetched;
        continue;
      case act_end:
        uniquify(out);
        if (was_after_eq) out->code = M_EEND;
        break;
      case act_eq:
        after_eq = true;
        break;
      case act_eoi:
        if (!incomplete_comment_seen && tokenizer->in_block_comment(nullptr)) {
          std::size_t end = static_cast<std::size_t>(tokenizer->offset);
          if (end > 0 && tokenizer->text[end - 1] == 0) --end;
          out->code = M_INCOMPLETE_COMMENT;
          out->offset = end;
          position = end;
          incomplete_comment_seen = true;
        }
        break;
    }
    position += fetched;
    return;
  }
}

template <class T>
void LEXER_T<T>::uniquify(M_token_T<T>* token) {
  if (pcode_input) [[unlikely]] {
    if constexpr (std::is_same_v<T, char>) token->text = ut_namehash_add(namehash_context, token->text);
    return;
  }
  if (token->length > kMaxNameLength) [[unlikely]] warn_long_name(token);
  intern_token(token);
}

template <class T>
void LEXER_T<T>::warn_long_name(M_token_T<T>* token) {
  std::string location = lex_file_line_column_specifier_fcn<T>(
      memory_context, &message_context, utPrintfIsHot() != 0, file_name, line_starts,
      positions_are_lines ? nullptr : reinterpret_cast<const T*>(tokenizer->text), tokenizer->text_length(),
      position);
  std::string whole, cut;
  if constexpr (std::is_same_v<T, char>) {
    whole.assign(token->text, token->length);
    cut.assign(token->text, kMaxNameLength);
  } else {
    whole = text_cvt(token->text, token->length);
    cut = text_cvt(token->text, kMaxNameLength);
  }
  mxWarningMsgId(ORVANT::legacy_two_part::namelengthmaxexceeded(location, whole, kMaxNameLength, cut));
  token->length = kMaxNameLength;
}

namespace {
// The index of the first NUL among the first `limit` units of text, or limit.
std::size_t first_nul(const char16_t* text, std::size_t limit) {
  std::size_t n = 0;
#if defined(__SSE2__)
  for (; limit - n >= 8; n += 8) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + n));
    unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(x, _mm_setzero_si128())));
    if (m) return n + __builtin_ctz(m) / 2;
  }
#endif
  while (n < limit && text[n]) ++n;
  return n;
}

// Unaligned loads of the bytes of a name.
inline std::uint64_t load64(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline std::uint32_t load32(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// A hash of the n bytes at p from at most four loads: the first and last
// eight (or four) bytes and the length. Names that agree there but differ in
// the middle share a cache slot; the cache compares them in full.
inline std::uint32_t name_hash(const unsigned char* p, std::size_t n) {
  std::uint64_t a, b;
  if (n >= 8) {
    a = load64(p);
    b = load64(p + n - 8);
    if (n > 16) a ^= load64(p + 8) * 0x9e3779b97f4a7c15ull;
  } else if (n >= 4) {
    a = load32(p);
    b = load32(p + n - 4);
  } else {
    a = n ? p[0] | (std::uint64_t{p[n / 2]} << 8) | (std::uint64_t{p[n - 1]} << 16) : 0;
    b = 0;
  }
  std::uint64_t h = (a ^ (b * 0xff51afd7ed558ccdull) ^ n) * 0xc4ceb9fe1a85ec53ull;
  return static_cast<std::uint32_t>(h >> 32);
}

// Whether the n bytes at p and q are the same.
inline bool same_bytes(const unsigned char* p, const unsigned char* q, std::size_t n) {
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      if (load64(p + i) != load64(q + i)) return false;
    }
    return load64(p + n - 8) == load64(q + n - 8);
  }
  if (n >= 4) return load32(p) == load32(q) && load32(p + n - 4) == load32(q + n - 4);
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != q[i]) return false;
  }
  return true;
}
}  // namespace

template <class T>
void LEXER_T<T>::intern_token(M_token_T<T>* token) {
  // Two entries per hash, the one used last first. A name found in the cache
  // costs no call; one that is not goes on in a function of its own, so that
  // the hit needs no saved registers.
  const auto* bytes = reinterpret_cast<const unsigned char*>(token->text);
  const std::size_t n = token->length;
  std::uint32_t hash = name_hash(bytes, n * sizeof(T));
  name_cache_entry* pair = &name_cache_[hash & (kNameCacheSize - 2)];
  for (int way = 0; way < 2; ++way) {
    const name_cache_entry& e = pair[way];
    if (e.name && e.hash == hash && e.length == n &&
        same_bytes(reinterpret_cast<const unsigned char*>(e.name), bytes, n * sizeof(T))) [[likely]] {
      token->text = e.name;
      return;
    }
  }
  return intern_miss(token, pair, hash);
}

template <class T>
void LEXER_T<T>::intern_miss(M_token_T<T>* token, name_cache_entry* pair, std::uint32_t hash) {
  const T* interned = intern_shared(token->text, token->length);
  pair[1] = pair[0];
  pair[0] = name_cache_entry{interned, static_cast<std::uint32_t>(token->length), hash};
  token->text = interned;
}

template <class T>
const T* LEXER_T<T>::intern_shared(const T* text, std::size_t n) {
  if constexpr (std::is_same_v<T, char>) {
    return ut_namehash_add_n(namehash_context, text, n);
  } else {
    return m_ir::get_uchar_global_symbol_table()->insert_symbol(text, n);
  }
}

template <class T>
void LEXER_T<T>::deliver_name(M_token_T<T>* out, std::size_t start, std::size_t length, unsigned short code) {
  out->text = reinterpret_cast<const T*>(tokenizer->text) + start;
  out->offset = start;
  out->length = length;
  out->code = code;
  intern_token(out);
}

template <class T>
void LEXER_T<T>::insert_tok_id() {
  record_token_start();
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
    std::size_t n = first_nul(text, tokenizer->text_length());
    ascii_copy = boost::make_shared<const std::string>(fl::i18n::codecvt_ustring_to_ascii()(text, n));
    ascii_base = ascii_copy->c_str();
    // Token starts are recorded in text order at the same offset on both
    // sides: room for the whole text spares the map its regrowth.
    token_map->reserve(n);
    token_map->insert(text, ascii_base);
  }
}

namespace {
template <class T>
bool reserved(const T* word, bool in_class) {
  if (!word) return false;
  std::size_t n = 0;
  while (word[n]) ++n;
  return MTOK_T<T>::is_reserved_word(reinterpret_cast<const typename MTOK_T<T>::uchar_t*>(word), n, in_class);
}
}  // namespace

template <class T>
bool LEXER_T<T>::is_keyword(const T* word) {
  return reserved(word, false);
}

template <class T>
bool LEXER_T<T>::is_keyword_in_class(const T* word) {
  return reserved(word, true);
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
