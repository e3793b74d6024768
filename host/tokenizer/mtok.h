#pragma once

// The M tokenizer: cuts M source text into raw tokens (host/tokenizer/mtok_kinds.h)
// that follow one another without gaps, and keeps the scanning state that
// decides what characters mean in context (docs/tokenizer.md gives the rules).

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <tokenizer/mtok_kinds.h>

// Scanning helpers stay inside the library: calls to them are direct and inlinable.
#define MTOK_INTERNAL __attribute__((visibility("hidden")))
#define MTOK_INLINE __attribute__((visibility("hidden"), always_inline)) inline

// The state that callers copy and query: the open brackets (2 bits each,
// innermost in the highest used pair) and a word of counters and flags.
struct lex_state {
  std::uint64_t brackets;
  std::uint32_t bits;
};

template <class T>
class MTOK_T {
 public:
  static_assert(std::is_same_v<T, char> || std::is_same_v<T, char16_t>);
  using uchar_t = std::conditional_t<sizeof(T) == 1, unsigned char, unsigned short>;

  MTOK_T() = default;

  // Starts scanning `text` (`length` characters) from its first character.
  // The flag is accepted and not used.
  void initialize(const uchar_t* text, unsigned long length, bool flag);
  static void initialize_state(lex_state* state);

  // The next raw token, packed; raw kind 0 (length 0) once the text is used up,
  // for as long as it is called.
  unsigned next_token();
  // The same as calling next_token until it gives a kind other than plain
  // white space (mtok::K_WHITE); *skipped receives the length of the white
  // space passed over, which starts at the offset before the call.
  unsigned next_token_skip_white(std::size_t* skipped);

  // Scanning goes on as inside one expression (no command syntax, no shell
  // escape), or as inside an array whose brackets are not written.
  void set_expr_state();
  void set_array_state();

  // Null means the current state.
  bool in_block_comment(const lex_state* state) const;
  static bool is_contin(const lex_state* state);
  static bool are_parens_unbal(const lex_state* state);
  // Writes a NUL-terminated description of at most 135 characters into `out`.
  static void dump_state(char* out, const lex_state* state);

  static bool is_M_id(const uchar_t* text, unsigned long length);
  static bool is_reserved_word(const uchar_t* text, unsigned long length, bool in_class);

  // Length of the text being scanned, in characters.
  std::size_t text_length() const { return length_; }

  // Read by the lexer: the text, the offset of the next token, and the state.
  const uchar_t* text = nullptr;
  std::int32_t offset = 0;
  lex_state state{0, 0};

 private:
  enum class Prev : unsigned char { other, value, anon_close, dot, eq, function_kw, at };
  enum Block : unsigned char { b_function, b_class, b_section_methods, b_section_other, b_control };

  MTOK_INTERNAL unsigned emit(unsigned kind, std::size_t length);
  MTOK_INTERNAL unsigned line_end(std::size_t length);
  MTOK_INLINE unsigned white(const uchar_t* p);
  MTOK_INTERNAL unsigned word(const uchar_t* p);
  __attribute__((visibility("hidden"), noinline)) unsigned first_word(const uchar_t* q, std::size_t n);
  MTOK_INTERNAL unsigned keyword(unsigned kind, std::size_t length);
  MTOK_INTERNAL unsigned number(const uchar_t* p);
  MTOK_INTERNAL unsigned string(const uchar_t* p);
  MTOK_INTERNAL unsigned comment(const uchar_t* p);
  MTOK_INTERNAL unsigned block_line(const uchar_t* p);
  MTOK_INTERNAL unsigned command_word(const uchar_t* p);
  MTOK_INTERNAL unsigned continuation();
  MTOK_INTERNAL unsigned rest_of_line(unsigned kind, const uchar_t* p);
  MTOK_INTERNAL unsigned open_bracket(unsigned kind, unsigned type, bool index = false);
  MTOK_INTERNAL unsigned close_bracket(unsigned kind, unsigned type);
  MTOK_INTERNAL unsigned next();
  MTOK_INTERNAL unsigned dispatch(const uchar_t* p);
  MTOK_INTERNAL unsigned slow_token();
  MTOK_INTERNAL unsigned odd_white(const uchar_t* p, const uchar_t* q);
  MTOK_INTERNAL unsigned white_comma(const uchar_t* q, std::size_t n);
  MTOK_INTERNAL bool special(const uchar_t* p, unsigned* r);
  MTOK_INTERNAL unsigned bad_char(const uchar_t* p);

  MTOK_INTERNAL bool starts_command(const uchar_t* after_word) const;
  MTOK_INTERNAL bool separates_elements(const uchar_t* next) const;
  MTOK_INTERNAL bool starts_element_at_line_start(const uchar_t* next) const;
  MTOK_INLINE bool in_parens() const;
  MTOK_INLINE bool in_array() const;
  MTOK_INTERNAL bool at_top() const;  // outside every bracket and not in array state
  MTOK_INTERNAL const uchar_t* line_stop(const uchar_t* p) const;  // first line end (LF, CR LF, CR) at or after p
  MTOK_INTERNAL std::size_t line_end_length(const uchar_t* q) const;  // 2 for the CR LF at q, else 1
  MTOK_INTERNAL bool line_start_before(const uchar_t* p) const;    // only white space before p on its line
  MTOK_INTERNAL void push_block(Block b);
  MTOK_INTERNAL Block top_block() const { return blocks_[nblocks_ - 1]; }

  // Conditions under which the next token is not scanned the ordinary way;
  // next_token tests them all at once.
  enum : std::uint8_t {
    f_pending_length = 1,  // the rest of an over-long token goes out first
    f_pending_comma = 2,   // an empty comma goes before the next token
    f_contin_rest = 4,     // the rest of the line after `...` is a comment
    f_command = 8,         // inside the words of command syntax
    f_block = 16,          // inside a block comment (its depth is in state.bits)
  };
  bool command() const { return flags_ & f_command; }
  void set_flag(std::uint8_t f, bool on) { flags_ = on ? (flags_ | f) : (flags_ & ~f); }
  // Sets the block-comment depth and keeps f_block in step with it.
  MTOK_INTERNAL void set_block_depth(int d);

  std::size_t length_ = 0;
  const uchar_t* end_ = nullptr;    // text + length_, read by every scan
  unsigned pending_kind_ = 0;       // a token longer than a packed length holds
  std::size_t pending_length_ = 0;  // goes out in pieces
  std::uint8_t flags_ = 0;
  Prev prev_ = Prev::other;         // the last token that was not white space or a comment
  bool white_before_ = false;       // the last token was white space
  bool stmt_start_ = true;
  bool line_start_ = true;          // only white space since the last line end
  bool expr_ = false;
  bool contin_line_ = false;        // the next line end follows a continuation
  bool functions_end_ = false;      // functions of this text are closed by `end`
  int bracket_overflow_ = 0;        // brackets opened beyond the limit
  static constexpr int kMaxBlocks = 64;
  Block blocks_[kMaxBlocks]{};
  int nblocks_ = 0;
  int function_depth_ = 0;
  int statement_depth_ = 0;
};

extern template class MTOK_T<char>;
extern template class MTOK_T<char16_t>;
