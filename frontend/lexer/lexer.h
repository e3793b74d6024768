#pragma once

// The lexer: turns the text the parser is given into parser tokens. It wraps
// one tokenizer, maps its raw kinds to token codes, drops white space and
// comments (handing comments to an optional callback), interns names, cuts
// over-long names with a warning and turns `end` after `=` into the value
// `end`. The narrow lexer reads P-files (a file name ending in ".p" or ".P").

#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include <fl/i18n.h>
#include <mfe/export.h>
#include <tokenizer/mtok.h>
#include <utility/ut_memory.h>
#include <utility/ut_message.h>
#include <utility/ut_namehash.h>
#include <utility/ut_warning.h>

#include "frontend/lexer/tokens.h"
#include "frontend/lexer/parser_goal.h"
#include "frontend/text/line_starts.h"

class Pread;
namespace m_ir {
class uchar_bidi_map;
}
template <class T>
struct _pragma_context_T;

// One parser token.
template <class T>
struct M_token_T {
  const T* text;       // its characters: in the caller's text, or the interned name
  std::size_t offset;  // start in the text in characters; for P-file input its line
  std::size_t length;  // in characters (63 for a cut name)
  unsigned short code; // the parser token code
};

template <class T>
class MFE_API LEXER_T {
 public:
  using uchar_t = typename MTOK_T<T>::uchar_t;
  using comment_fcn_t = void (*)(void* data, const uchar_t* text, unsigned long length, unsigned short code,
                                 unsigned long position);
  // What tokenize returns: an array from the memory context (narrow), or a vector.
  using token_array_t = std::conditional_t<std::is_same_v<T, char>, M_token_T<char>*, std::vector<M_token_T<T>>>;

  // Takes the host's current memory and warning contexts.
  LEXER_T();
  LEXER_T(_memory_context* memory, _warning_context* warnings, _namehash_context* names);
  ~LEXER_T();
  LEXER_T(const LEXER_T&) = delete;
  LEXER_T& operator=(const LEXER_T&) = delete;

  void set_buffer(const uchar_t* text, unsigned long length, const T* file_name, ParserGoal goal);
  void reset_buffer(const uchar_t* text, unsigned long length, const T* file_name);
  void initial_lstate(ParserGoal goal);
  void next_token(M_token_T<T>* out);
  void uniquify(M_token_T<T>* token);
  void insert_tok_id();
  void reset_char_buffer();
  void init_symbol_maps();

  static bool is_keyword(const T* word);
  static bool is_keyword_in_class(const T* word);
  bool is_continued() const;
  bool are_parens_unbal() const;
  void dump_state() const;
  const char* token_name(int code) const;
  static const char* tokname(int code);
  [[noreturn]] static void out_of_memory_DEPRECATED();
  void initialize_pragma_context(_pragma_context_T<T>* context, _memory_context* memory);

  // The comment callback (lexer services).
  void set_comment_fcn(comment_fcn_t fcn, void* data);
  void suspend_comment_fcn();
  void resume_comment_fcn();
  void clear_comment_fcn();
  // Every parser token of a text up to and including M_EOI, with the comments
  // and continuations between them; *count receives the number of records.
  token_array_t tokenize(unsigned int* count, const T* file_name, const uchar_t* text, unsigned long length);

  _message_context message_context{};
  _namehash_context* namehash_context = nullptr;
  _memory_context* memory_context = nullptr;
  _warning_context* warning_context = nullptr;
  bool positions_are_lines = false;
  bool comment_fcn_active = false;
  const T* file_name = nullptr;
  MTOK_T<T>* tokenizer = nullptr;
  std::size_t position = 0;
  LineStarts<T> line_starts;  // where the text's lines start, built at its first warning
  bool incomplete_comment_seen = false;
  bool pcode_input = false;
  bool after_eq = false;
  Pread* pcode_reader = nullptr;  // narrow lexer only
  comment_fcn_t comment_fcn = nullptr;
  void* comment_data = nullptr;
  boost::shared_ptr<const std::string> ascii_copy;  // UTF-16 lexer only
  const char* ascii_base = nullptr;                  // UTF-16 lexer only
  boost::shared_ptr<m_ir::uchar_bidi_map> token_map; // UTF-16 lexer only
  fl::i18n::codecvt_ustring_to_string text_cvt{"", true};

 private:
#define MFE_LEXER_INTERNAL __attribute__((visibility("hidden")))
  MFE_LEXER_INTERNAL void construct();
  MFE_LEXER_INTERNAL void start_text(const uchar_t* text, unsigned long length, const T* file_name);
  // Fetches the next raw token other than white space into out.
  MFE_LEXER_INTERNAL void fetch(M_token_T<T>* out);
  MFE_LEXER_INTERNAL void fetch_pcode(M_token_T<T>* out);
  // Fills out with the raw token `packed` that the tokenizer gave after
  // `white` units of white space.
  __attribute__((visibility("hidden"), always_inline)) inline void take_raw(M_token_T<T>* out, unsigned packed,
                                                                             std::size_t white);
  // insert_tok_id, inlined into the token loop (UTF-16: one pair per token).
  __attribute__((visibility("hidden"), always_inline)) inline void record_token_start();
  MFE_LEXER_INTERNAL void next_token_from(M_token_T<T>* out, unsigned packed, std::size_t white);
  __attribute__((visibility("hidden"), noinline)) void deliver_name(M_token_T<T>* out, std::size_t start,
                                                                    std::size_t length, unsigned short code);
  struct name_cache_entry;
  // Replaces the text of a name token by its interned copy: from the cache
  // of recent names, or else (intern_miss) from the shared table.
  __attribute__((visibility("hidden"), always_inline)) inline void intern_token(M_token_T<T>* token);
  __attribute__((visibility("hidden"), noinline)) void intern_miss(M_token_T<T>* token, name_cache_entry* pair,
                                                                   std::uint32_t hash);
  __attribute__((visibility("hidden"), noinline)) const T* intern_shared(const T* name, std::size_t n);
  // Warns that a name is longer than 63 characters and cuts its length.
  MFE_LEXER_INTERNAL void warn_long_name(M_token_T<T>* token);
#undef MFE_LEXER_INTERNAL

  // Recently interned names, so that most names skip the shared, locked table.
  // Interned names outlive the lexer, so an entry never dangles.
  struct name_cache_entry {
    const T* name;
    std::uint32_t length;
    std::uint32_t hash;
  };
  static constexpr std::size_t kNameCacheSize = 4096;
  std::unique_ptr<name_cache_entry[]> name_cache_;
  _namehash_context* cache_names_ = nullptr;  // narrow: the table the cached names come from
};

// The narrow lexer collects pragmas; the UTF-16 lexer's form does nothing
// (frontend/lexer/pragma_context.cpp).
template <>
void LEXER_T<char>::initialize_pragma_context(_pragma_context_T<char>* context, _memory_context* memory);
template <>
void LEXER_T<char16_t>::initialize_pragma_context(_pragma_context_T<char16_t>* context, _memory_context* memory);

// tokenize differs by width in what it returns (frontend/lexer/lexer_services.cpp).
template <>
M_token_T<char>* LEXER_T<char>::tokenize(unsigned int* count, const char* file_name, const unsigned char* text,
                                         unsigned long length);
template <>
std::vector<M_token_T<char16_t>> LEXER_T<char16_t>::tokenize(unsigned int* count, const char16_t* file_name,
                                                             const unsigned short* text, unsigned long length);

// Whether a file name selects P-file input: its last two characters are a dot
// and p or P.
template <class T>
bool mps_is_pfile_name(const T* file_name);

extern template class LEXER_T<char>;
extern template class LEXER_T<char16_t>;
