// The scanner of the M tokenizer. Every token is found by looking at the
// characters from the current offset on and at the state left by the tokens
// before it; nothing is ever rescanned except a bounded look past the white
// space after a statement's first word (command syntax) and after an array
// element (whether the space separates elements).
#include <climits>
#include <cstring>

#include <tokenizer/mtok.h>
#include <tokenizer/mtok_chars.h>
#include <tokenizer/mtok_words.h>

using namespace mtok;
namespace sb = mtok::state_bits;
namespace ch = mtok::chars;

template <class T>
void MTOK_T<T>::initialize(const uchar_t* t, unsigned long length, bool) {
  text = t;
  // Offsets are 32-bit: a longer text is scanned up to that limit.
  length_ = t ? (length > static_cast<unsigned long>(INT32_MAX) ? INT32_MAX : length) : 0;
  end_ = t + length_;
  offset = 0;
  initialize_state(&state);
  pending_kind_ = 0;
  pending_length_ = 0;
  flags_ = 0;
  prev_ = Prev::other;
  white_before_ = false;
  stmt_start_ = true;
  line_start_ = true;
  expr_ = false;
  contin_line_ = false;
  functions_end_ = false;
  bracket_overflow_ = 0;
  nblocks_ = 0;
  function_depth_ = 0;
  statement_depth_ = 0;
}

template <class T>
void MTOK_T<T>::set_expr_state() {
  expr_ = true;
  stmt_start_ = false;
}

template <class T>
void MTOK_T<T>::set_array_state() {
  sb::set_array(state);
  stmt_start_ = false;
}

template <class T>
bool MTOK_T<T>::in_parens() const {
  int d = sb::depth(state);
  if (d == 0) return false;
  unsigned b = sb::innermost(state);
  return b == sb::paren || b == sb::anon || (b == sb::curly && sb::index_brace_at(state, d - 1));
}

template <class T>
bool MTOK_T<T>::in_array() const {
  int d = sb::depth(state);
  if (d == 0) return sb::array(state);
  unsigned b = sb::innermost(state);
  return b == sb::square || (b == sb::curly && !sb::index_brace_at(state, d - 1));
}

template <class T>
bool MTOK_T<T>::at_top() const {
  return sb::depth(state) == 0 && !sb::array(state) && bracket_overflow_ == 0;
}

template <class T>
auto MTOK_T<T>::line_stop(const uchar_t* p) const -> const uchar_t* {
  return ch::find_line_end(p, end_);
}

template <class T>
std::size_t MTOK_T<T>::line_end_length(const uchar_t* q) const {
  return q + 1 < end_ && q[0] == '\r' && q[1] == '\n' ? 2 : 1;
}

template <class T>
unsigned MTOK_T<T>::emit(unsigned kind, std::size_t length) {
  if (length > kMaxTokenLength) {
    pending_kind_ = kind;
    pending_length_ = length - kMaxTokenLength;
    flags_ |= f_pending_length;
    length = kMaxTokenLength;
  }
  offset += static_cast<std::int32_t>(length);
  white_before_ = false;  // white() sets it again after its own token
  return kind | static_cast<unsigned>(length << 8);
}

// One switch over the character decides the token; every branch keeps the
// state that its kind of token changes.
template <class T>
unsigned MTOK_T<T>::dispatch(const uchar_t* p) {
  const uchar_t* end = end_;
  uchar_t c = p[0];
  // The most frequent starts first, by plain tests: the kind of token that
  // comes next is hard to predict, and each jump through a table is a guess.
  if (c == ' ') return white(p);
  if (static_cast<unsigned>((c | 0x20) - 'a') < 26) {
    line_start_ = false;
    sb::set_contin(state, false);
    return word(p);
  }
  if (c == '\n') return line_end(1);
  if (c >= 128) [[unlikely]] return bad_char(p);
  ch::cls k = ch::table.c[c];
  if (k > ch::symbol) {
    switch (c) {
      case '\r':
        // CR LF, or a lone CR (old line ends), which ends a line as LF does.
        return line_end(line_end_length(p));
      case '\t':
        return white(p);
      case '\f':
      case '\v':
        return odd_white(p, p);
      case 0:
        // A NUL that ends the text is its terminator: the end of the text.
        if (p + 1 == end) {
          offset += 1;
          return K_EOI | (1u << 8);
        }
        return bad_char(p);
      default:  // digits
        line_start_ = false;
        sb::set_contin(state, false);
        return number(p);
    }
  }
  if (c == '%') {
    line_start_ = false;
    return comment(p);
  }
  line_start_ = false;
  sb::set_contin(state, false);
  // The character after, read only by the operators that may have two.
  auto next_is = [&](uchar_t want) { return p + 1 < end && p[1] == want; };
  Prev before = prev_;
  bool white_before = white_before_;
  bool stmt_start = stmt_start_;
  stmt_start_ = false;
  prev_ = Prev::other;
  switch (c) {
    case '\'': {
      // Transpose right after a value; otherwise a string. Inside [] and {},
      // white space before the quote makes it a string.
      bool transpose = before == Prev::value && !(white_before && in_array());
      if (transpose) {
        prev_ = Prev::value;
        return emit(K_TRANSPOSE, 1);
      }
      return string(p);
    }
    case '.':
      switch (p + 1 < end ? p[1] : 0) {
        case '*': return emit(K_DOTMUL, 2);
        case '/': return emit(K_DOTDIV, 2);
        case '\\': return emit(K_DOTSLASH, 2);
        case '^': return emit(K_DOTHAT, 2);
        case '\'':
          prev_ = Prev::value;
          return emit(K_DOT_TRANSPOSE, 2);
        case '.':
          stmt_start_ = stmt_start;
          prev_ = before;
          if (p + 2 < end && p[2] == '.') return continuation();
          return emit(K_BAD_DOTS, 2);
        default:
          if (p + 1 < end && ch::is_digit(p[1])) return number(p);
          prev_ = Prev::dot;
          return emit(K_DOT, 1);
      }
    case '+': return emit(K_ADD, 1);
    case '-': return emit(K_SUB, 1);
    case '*': return emit(K_MUL, 1);
    case '/': return emit(K_DIV, 1);
    case '\\': return emit(K_SLASH, 1);
    case '^': return emit(K_HAT, 1);
    case ':': return emit(K_COLON, 1);
    case '&': return next_is('&') ? emit(K_ANDAND, 2) : emit(K_AND, 1);
    case '|': return next_is('|') ? emit(K_OROR, 2) : emit(K_OR, 1);
    case '<': return next_is('=') ? emit(K_LTEQ, 2) : emit(K_LT, 1);
    case '>': return next_is('=') ? emit(K_GTEQ, 2) : emit(K_GT, 1);
    case '=':
      if (next_is('=')) return emit(K_EQEQ, 2);
      prev_ = Prev::eq;
      return emit(K_EQ, 1);
    case '~': return next_is('=') ? emit(K_NOTEQ, 2) : emit(K_NOT, 1);
    case '!':
      if (next_is('=')) return emit(K_BANG_EQ, 2);
      if (stmt_start && at_top() && !expr_) return rest_of_line(K_SHELL_ESCAPE, p);
      return emit(K_BAD_CHAR, 1);
    case '@':
      prev_ = Prev::at;
      return emit(K_AT, 1);
    case '?': return emit(K_QUEST, 1);
    case ';':
      if (in_parens()) return emit(K_SEMI_ERR, 1);
      stmt_start_ = at_top() && !expr_;
      return emit(K_SEMI, 1);
    case ',':
      stmt_start_ = at_top() && !expr_;
      return emit(K_COMMA, 1);
    case '(':
      return open_bracket(K_LRB, before == Prev::at ? sb::anon : sb::paren);
    case '[': return open_bracket(K_LSB, sb::square);
    case '{':
      // A brace right after a value indexes it, and white space inside
      // means nothing, as in parentheses; inside [] and {}, white space
      // before the brace makes it a new cell-array element.
      return open_bracket(K_LCB, sb::curly, before == Prev::value && !(white_before && in_array()));
    case ')': return close_bracket(K_RRB, sb::paren);
    case ']': return close_bracket(K_RSB, sb::square);
    case '}': return close_bracket(K_RCB, sb::curly);
    default:
      return emit(K_BAD_CHAR, 1);
  }
}

template <class T>
[[gnu::always_inline]] inline unsigned MTOK_T<T>::next() {
  // Pieces of long tokens, pending commas, block comments, continuations and
  // command words all take the slow road; one test rules them out.
  if (flags_ != 0) [[unlikely]] return slow_token();
  if (static_cast<std::size_t>(offset) >= length_) [[unlikely]] return K_EOI;
  return dispatch(text + offset);
}

template <class T>
unsigned MTOK_T<T>::next_token() {
  return next();
}

template <class T>
unsigned MTOK_T<T>::next_token_skip_white(std::size_t* skipped) {
  std::size_t n = 0;
  for (;;) {
    unsigned r = next();
    if (kind_of(r) != K_WHITE) {
      *skipped = n;
      return r;
    }
    n += r >> 8;
  }
}

template <class T>
unsigned MTOK_T<T>::slow_token() {
  if (flags_ & f_pending_length) {
    std::size_t n = pending_length_ > kMaxTokenLength ? kMaxTokenLength : pending_length_;
    pending_length_ -= n;
    if (pending_length_ == 0) flags_ &= ~f_pending_length;
    offset += static_cast<std::int32_t>(n);
    return pending_kind_ | static_cast<unsigned>(n << 8);
  }
  if (flags_ & f_pending_comma) {
    flags_ &= ~f_pending_comma;
    prev_ = Prev::other;
    white_before_ = false;
    return K_COMMA;
  }
  if (static_cast<std::size_t>(offset) >= length_) return K_EOI;
  const uchar_t* p = text + offset;
  if ((state.bits & sb::kBlockDepthMask) && line_start_) return block_line(p);
  if (flags_ & (f_contin_rest | f_command)) {
    unsigned r;
    if (special(p, &r)) return r;
  }
  return dispatch(p);
}

// After a continuation, and in the words of command syntax. Returns false
// when the character is scanned as anywhere else.
template <class T>
bool MTOK_T<T>::special(const uchar_t* p, unsigned* r) {
  uchar_t c = *p;
  bool line_ends = c == '\n' || c == '\r';
  if (flags_ & f_contin_rest) {
    flags_ &= ~f_contin_rest;
    if (!line_ends) {
      *r = rest_of_line(K_COMMENT, p);
      return true;
    }
  }
  if (!command() || line_ends || ch::is_blank(c) || (c == 0 && offset + 1 == static_cast<std::int32_t>(length_))) {
    return false;
  }
  line_start_ = false;
  if (c != '%') sb::set_contin(state, false);
  if (c == ';' || c == ',') {
    flags_ &= ~f_command;
    return false;
  }
  if (c == '%') {
    *r = comment(p);
  } else if (c == '.' && length_ - offset >= 3 && p[1] == '.' && p[2] == '.') {
    *r = continuation();
  } else {
    *r = command_word(p);
  }
  return true;
}

template <class T>
unsigned MTOK_T<T>::bad_char(const uchar_t* p) {
  // Not in M's input set. A UTF-8 sequence or a UTF-16 surrogate pair is one token.
  uchar_t c = *p;
  std::size_t n = 1;
  std::size_t left = length_ - offset;
  if constexpr (sizeof(uchar_t) == 1) {
    if (c >= 0xc0) {
      while (n < left && n < 4 && (p[n] & 0xc0) == 0x80) ++n;
    }
  } else {
    if (c >= 0xd800 && c < 0xdc00 && left > 1 && p[1] >= 0xdc00 && p[1] < 0xe000) n = 2;
  }
  line_start_ = false;
  sb::set_contin(state, false);
  prev_ = Prev::other;
  stmt_start_ = false;
  return emit(K_BAD_CHAR, n);
}

template <class T>
unsigned MTOK_T<T>::line_end(std::size_t length) {
  line_start_ = true;
  unsigned kind = length == 2 ? K_CRLF_LINE_END : K_LINE_END;
  if (!contin_line_ && (state.bits & sb::kInBracketsOrArray) == 0 && bracket_overflow_ == 0) {
    // The common case: outside every bracket, the statement ends.
    state.bits &= ~sb::kContinBit;
    prev_ = Prev::other;
    stmt_start_ = !expr_;
    flags_ &= ~f_command;
    offset += static_cast<std::int32_t>(length);
    white_before_ = false;
    return kind | static_cast<unsigned>(length << 8);
  }
  if (contin_line_) {
    // The statement goes on: nothing changes but the line. An array element
    // that starts the next line at its first column is still a new element:
    // an empty comma token stands between them.
    contin_line_ = false;
    const uchar_t* next = text + offset + length;
    set_flag(f_pending_comma, starts_element_at_line_start(next));
    return emit(K_CONTIN_LINE_END, length);
  }
  sb::set_contin(state, false);
  if (in_parens()) return emit(K_EOL_ERR, length);
  prev_ = Prev::other;
  if (at_top()) {
    stmt_start_ = !expr_;
    flags_ &= ~f_command;
  }
  return emit(kind, length);
}

// Blanks and tabs, the common white space: one run, then the token.
template <class T>
unsigned MTOK_T<T>::white(const uchar_t* p) {
  const uchar_t* end = end_;
  const uchar_t* q = p + 1;
  // Most white space between tokens is one blank; longer runs are scanned.
  if (q < end && (*q == ' ' || *q == '\t')) {
    const uchar_t* lim = static_cast<std::size_t>(end - p) > kMaxTokenLength ? p + kMaxTokenLength : end;
    q = ch::skip_blanks(q + 1, lim);
  }
  if (q < end && ch::is_odd_white(*q)) [[unlikely]] return odd_white(p, q);
  std::size_t n = static_cast<std::size_t>(q - p);
  // Inside [] and {}, white space between two elements separates them.
  // (Only inside brackets or in array state: bracket depth or array bit set.)
  // The bracket test goes first: it changes seldom, so it predicts well.
  if ((state.bits & sb::kInBracketsOrArray) != 0 && prev_ == Prev::value && q < end) [[unlikely]] return white_comma(q, n);
  offset += static_cast<std::int32_t>(n);
  white_before_ = true;
  return K_WHITE | static_cast<unsigned>(n << 8);
}

// White space that holds form feeds or vertical tabs; q is where
// the scan of its blanks stopped.
template <class T>
unsigned MTOK_T<T>::odd_white(const uchar_t* p, const uchar_t* q) {
  const uchar_t* end = end_;
  std::size_t max = length_ - offset;
  if (max > kMaxTokenLength) max = kMaxTokenLength;
  bool odd = false;
  while (static_cast<std::size_t>(q - p) < max) {
    uchar_t c = *q;
    if (c == ' ' || c == '\t') {
      ++q;
    } else if (c == '\f' || c == '\v') {
      odd = true;
      ++q;
    } else {
      break;
    }
  }
  std::size_t n = static_cast<std::size_t>(q - p);
  if (q < end && prev_ == Prev::value) {
    unsigned r = white_comma(q, n);
    if (kind_of(r) == K_COMMA || !odd) return r;
    return (r & ~kKindMask) | K_ODD_WHITE;
  }
  unsigned r = emit(odd ? K_ODD_WHITE : K_WHITE, n);
  white_before_ = true;
  return r;
}

// White space of n characters after a value, before the character at q.
template <class T>
unsigned MTOK_T<T>::white_comma(const uchar_t* q, std::size_t n) {
  bool comma = !command() && in_array() && separates_elements(q);
  unsigned r = emit(comma ? K_COMMA : K_WHITE, n);
  if (comma) prev_ = Prev::other;
  white_before_ = true;
  return r;
}

// Whether the token at `next`, at the very start of a line that goes on a
// statement, starts a new array element after the value before it (an empty
// comma goes between them).
template <class T>
bool MTOK_T<T>::starts_element_at_line_start(const uchar_t* next) const {
  return !command() && prev_ == Prev::value && in_array() && next < end_ && !ch::is_blank(*next) &&
         separates_elements(next);
}

// Whether the token starting at `q`, after white space that follows an array
// element, starts a new element: `[1 -2]` and `[a 'x']` yes, `[1 - 2]` and
// `[a == b]` no.
template <class T>
bool MTOK_T<T>::separates_elements(const uchar_t* q) const {
  const uchar_t* end = end_;
  uchar_t c = *q;
  uchar_t next = q + 1 < end ? q[1] : 0;
  switch (ch::of(c)) {
    case ch::letter:
    case ch::digit:
      return true;
    case ch::symbol:
      break;
    default:
      return false;
  }
  switch (c) {
    case '\'':
    case '(':
    case '[':
    case '{':
    case '@':
    case '?':
      return true;
    case '.':
      return ch::is_digit(next);
    case '+':
    case '-':
      // A continuation right after the sign is white space after it: the
      // sign is binary, as in `[a - ...`.
      if (next == '.' && q + 3 < end && q[2] == '.' && q[3] == '.') return false;
      return q + 1 < end && !ch::is_blank(next) && ch::of(next) != ch::newline && ch::of(next) != ch::cr &&
             next != '=';
    case '~':
      return next != '=';
    default:
      return false;
  }
}

template <class T>
unsigned MTOK_T<T>::word(const uchar_t* p) {
  const uchar_t* end = end_;
  const uchar_t* q = ch::skip_word(p + 1, end);
  std::size_t n = static_cast<std::size_t>(q - p);
  bool after_dot = prev_ == Prev::dot && !white_before_;
  if (!after_dot) {
    if (const Reserved* r = reserved_lookup(p, n)) {
      if (!r->class_only || (nblocks_ > 0 && top_block() == b_class)) return keyword(r->kind, n);
    }
  }
  if (stmt_start_) [[unlikely]] return first_word(q, n);
  prev_ = Prev::value;
  flags_ &= ~f_command;
  return emit(K_ID, n);
}

// A name that starts a statement, n characters ending before q: it may begin
// command syntax.
template <class T>
unsigned MTOK_T<T>::first_word(const uchar_t* q, std::size_t n) {
  const uchar_t* end = end_;
  bool command = at_top() && !expr_ && q < end && ch::is_blank(*q) &&
                 !(nblocks_ > 0 && top_block() == b_section_other) && starts_command(q);
  stmt_start_ = false;
  prev_ = Prev::value;
  set_flag(f_command, command);
  return emit(K_ID, n);
}

// Command syntax: the first word of a statement, white space, and then a word
// that is not `=`, `(`, or an operator followed by white space or a number.
template <class T>
bool MTOK_T<T>::starts_command(const uchar_t* q) const {
  const uchar_t* end = end_;
  while (q < end && ch::is_blank(*q)) ++q;
  if (q == end) return false;
  auto at = [&](std::size_t i) -> uchar_t { return q + i < end ? q[i] : 0; };
  uchar_t c = *q;
  switch (c) {
    case '\n':
    case '\r':
    case ';':
    case ',':
    case '%':
    case '(':
      return false;
    case '=':
      if (at(1) != '=') return false;
      break;
    case '.':
      if (at(1) == '.' && at(2) == '.') return false;
      break;
    default:
      break;
  }
  // The longest binary operator at q, if any.
  std::size_t op = 0;
  uchar_t c1 = at(1);
  switch (c) {
    case '=':
      op = 2;  // `==`; a single `=` was handled above
      break;
    case '~':
    case '!':
      op = c1 == '=' ? 2 : 0;
      break;
    case '<':
    case '>':
      op = c1 == '=' ? 2 : 1;
      break;
    case '&':
    case '|':
      op = c1 == c ? 2 : 1;
      break;
    case '.':
      op = (c1 == '*' || c1 == '/' || c1 == '\\' || c1 == '^') ? 2 : 0;
      break;
    case '+':
    case '-':
    case '*':
    case '/':
    case '\\':
    case '^':
    case ':':
      op = 1;
      break;
    default:
      break;
  }
  if (op == 0) return true;
  uchar_t after = at(op);
  if (q + op >= end || ch::is_blank(after) || after == '\n' || after == '\r') return false;
  if (ch::is_digit(after) || (after == '.' && ch::is_digit(at(op + 1)))) return false;
  return true;
}

template <class T>
void MTOK_T<T>::push_block(Block b) {
  if (nblocks_ < kMaxBlocks) blocks_[nblocks_++] = b;
  if (b == b_function) ++function_depth_;
  if (b == b_control) ++statement_depth_;
}

template <class T>
unsigned MTOK_T<T>::keyword(unsigned kind, std::size_t n) {
  Prev before = prev_;
  prev_ = Prev::other;
  stmt_start_ = false;
  switch (kind) {
    case K_END:
      if (sb::depth(state) > 0 || sb::array(state) || bracket_overflow_ > 0 || before == Prev::eq ||
          before == Prev::function_kw) {
        prev_ = Prev::value;
        return emit(K_INDEX_END, n);
      }
      if (nblocks_ > 0) {
        Block b = blocks_[--nblocks_];
        if (b == b_function) {
          --function_depth_;
          functions_end_ = true;
        }
        if (b == b_control) --statement_depth_;
      }
      return emit(K_END, n);
    case K_FUNCTION:
      prev_ = Prev::function_kw;
      if (!functions_end_ && nblocks_ > 0 && top_block() == b_function) {
        // Until an `end` has closed a function, a function that follows another
        // may be its sibling in a file whose functions have no `end`: it takes
        // the place of the one before.
        return emit(K_FUNCTION, n);
      }
      if (function_depth_ >= kMaxFunctionDepth) return emit(K_DEEP_NEST, n);
      push_block(b_function);
      return emit(K_FUNCTION, n);
    case K_IF:
    case K_FOR:
    case K_PARFOR:
    case K_WHILE:
    case K_SWITCH:
    case K_TRY:
    case K_SPMD:
      if (statement_depth_ >= kMaxStatementDepth || nblocks_ >= kMaxBlocks) return emit(K_DEEP_STMT, n);
      push_block(b_control);
      stmt_start_ = kind == K_TRY;
      return emit(kind, n);
    case K_CLASSDEF:
      if (nblocks_ == 0) {
        push_block(b_class);
        functions_end_ = true;  // methods are always closed by `end`
      }
      return emit(kind, n);
    case K_PROPERTIES:
    case K_EVENTS:
    case K_ENUMERATION:
    case K_METHODS:
      push_block(kind == K_METHODS ? b_section_methods : b_section_other);
      return emit(kind, n);
    case K_ELSE:
    case K_OTHERWISE:
      stmt_start_ = true;
      return emit(kind, n);
    default:
      return emit(kind, n);
  }
}

template <class T>
unsigned MTOK_T<T>::number(const uchar_t* p) {
  const uchar_t* end = end_;
  const uchar_t* q = p;
  while (q < end && ch::is_digit(*q)) ++q;
  if (q < end && *q == '.') {
    auto dotted_op = [](uchar_t c) { return c == '*' || c == '/' || c == '\\' || c == '^' || c == '\''; };
    uchar_t n = q + 1 < end ? q[1] : 0;
    // `1.*x`, `1.'` and `1...` keep their dot for the operator that follows;
    // in `1../x` and `1..'` the number ends in a dot before a dotted operator.
    bool ends_in_dot = n == '.' && q + 2 < end && dotted_op(q[2]);
    if (ends_in_dot || (!dotted_op(n) && n != '.')) {
      ++q;
      while (q < end && ch::is_digit(*q)) ++q;
    }
  }
  prev_ = Prev::value;
  stmt_start_ = false;
  if (q < end && (*q == 'e' || *q == 'E')) {
    const uchar_t* e = q + 1;
    if (e < end && (*e == '+' || *e == '-')) ++e;
    if (e < end && ch::is_digit(*e)) {
      q = e;
      while (q < end && ch::is_digit(*q)) ++q;
    } else {
      return emit(K_BAD_NUMBER, static_cast<std::size_t>(e - p));
    }
  }
  unsigned kind = K_NUMBER;
  if (q < end && (*q == 'i' || *q == 'j' || *q == 'I' || *q == 'J') && (q + 1 == end || !ch::is_word(q[1]))) {
    ++q;
    kind = K_IMAG_NUMBER;
  }
  return emit(kind, static_cast<std::size_t>(q - p));
}

template <class T>
unsigned MTOK_T<T>::string(const uchar_t* p) {
  const uchar_t* end = end_;
  const uchar_t* q = p + 1;
  prev_ = Prev::value;
  stmt_start_ = false;
  for (;;) {
    q = ch::find_string_stop(q, end);
    if (q < end && *q == '\'') {
      if (q + 1 < end && q[1] == '\'') {
        q += 2;
        continue;
      }
      return emit(K_STRING, static_cast<std::size_t>(q + 1 - p));
    }
    return emit(K_BAD_STRING, static_cast<std::size_t>(q - p));
  }
}

template <class T>
unsigned MTOK_T<T>::rest_of_line(unsigned kind, const uchar_t* p) {
  return emit(kind, static_cast<std::size_t>(line_stop(p) - p));
}

template <class T>
unsigned MTOK_T<T>::comment(const uchar_t* p) {
  const uchar_t* end = end_;
  const uchar_t* stop = line_stop(p);
  auto blank_to_stop = [&](const uchar_t* q) {
    while (q < stop && ch::is_blank(*q)) ++q;
    return q == stop;
  };
  if (p + 1 < end && p[1] == '{' && blank_to_stop(p + 2) && line_start_before(p)) {
    // `%{` alone on its line opens a block comment; the token holds the line end.
    const uchar_t* q = stop;
    if (q < end) q += line_end_length(q);
    int d = sb::block_depth(state);
    line_start_ = true;
    if (d >= kMaxBlockCommentDepth) return emit(K_DEEP_COM, static_cast<std::size_t>(q - p));
    set_block_depth(d + 1);
    return emit(K_BLOCK_OPEN, static_cast<std::size_t>(q - p));
  }
  unsigned kind = K_COMMENT;
  if (p + 1 < stop && p[1] == '%') kind = K_CELL_COMMENT;
  if (p + 1 < stop && p[1] == '#') kind = K_PRAGMA;
  return emit(kind, static_cast<std::size_t>(stop - p));
}

template <class T>
void MTOK_T<T>::set_block_depth(int d) {
  sb::set_block_depth(state, d);
  set_flag(f_block, d > 0);
}

template <class T>
bool MTOK_T<T>::line_start_before(const uchar_t* p) const {
  while (p > text && ch::is_blank(p[-1])) --p;
  return p == text || p[-1] == '\n' || p[-1] == '\r';
}

template <class T>
unsigned MTOK_T<T>::block_line(const uchar_t* p) {
  const uchar_t* end = end_;
  const uchar_t* stop = line_stop(p);
  const uchar_t* a = p;
  while (a < stop && ch::is_blank(*a)) ++a;
  const uchar_t* b = stop;
  while (b > a && ch::is_blank(b[-1])) --b;
  const uchar_t* q = stop;
  if (q < end) q += line_end_length(q);
  std::size_t n = static_cast<std::size_t>(q - p);
  int d = sb::block_depth(state);
  if (b - a == 2 && a[0] == '%' && a[1] == '{') {
    if (d >= kMaxBlockCommentDepth) return emit(K_DEEP_COM, n);
    set_block_depth(d + 1);
    return emit(K_BLOCK_OPEN, n);
  }
  if (b - a == 2 && a[0] == '%' && a[1] == '}') {
    set_block_depth(d - 1);
    // Lines commented out inside a continued array: what follows the block
    // continues the row, as after the continuation's own line end.
    if (d == 1) set_flag(f_pending_comma, starts_element_at_line_start(q));
    return emit(K_BLOCK_CLOSE, n);
  }
  return emit(K_BLOCK_LINE, n);
}

template <class T>
unsigned MTOK_T<T>::continuation() {
  // `...`: the rest of the line is a comment, and the line end that follows is
  // not the end of the statement.
  sb::set_contin(state, true);
  contin_line_ = true;
  flags_ |= f_contin_rest;
  return emit(K_CONTINUATION, 3);
}

template <class T>
unsigned MTOK_T<T>::command_word(const uchar_t* p) {
  const uchar_t* end = end_;
  const uchar_t* q = p;
  // Brackets the word has opened and not yet closed: inside them blanks,
  // commas and semicolons belong to the word (`w(2,1)` is one word); a line
  // end or a comment still ends it.
  std::size_t open = 0;
  while (q < end) {
    uchar_t c = *q;
    if (c == '\n' || c == '\r' || c == '%') break;
    if (open == 0 && (ch::is_blank(c) || c == ';' || c == ',')) break;
    if (c == '(' || c == '[' || c == '{') {
      ++open;
    } else if ((c == ')' || c == ']' || c == '}') && open > 0) {
      --open;
    } else if (c == '\'') {
      // A quoted part may hold white space and separators; a doubled quote is one
      // quote. A double quote is plain text: M has no double-quoted strings.
      ++q;
      for (;;) {
        while (q < end && *q != '\'' && *q != '\n' && *q != '\r') ++q;
        if (q + 1 < end && q[0] == '\'' && q[1] == '\'') {
          q += 2;
          continue;
        }
        break;
      }
      if (q == end || *q != '\'') return emit(K_BAD_STRING, static_cast<std::size_t>(q - p));
    }
    ++q;
  }
  return emit(K_COMMAND_WORD, static_cast<std::size_t>(q - p));
}

template <class T>
unsigned MTOK_T<T>::open_bracket(unsigned kind, unsigned type, bool index) {
  prev_ = Prev::other;
  stmt_start_ = false;
  if (sb::depth(state) >= kMaxBracketDepth || bracket_overflow_ > 0) {
    ++bracket_overflow_;
    return emit(K_PAREN_DEPTH, 1);
  }
  sb::push(state, type, index);
  return emit(kind, 1);
}

template <class T>
unsigned MTOK_T<T>::close_bracket(unsigned kind, unsigned type) {
  stmt_start_ = false;
  prev_ = Prev::value;
  if (bracket_overflow_ > 0) {
    --bracket_overflow_;
    return emit(kind, 1);
  }
  if (sb::depth(state) == 0) return emit(kind, 1);
  unsigned open = sb::innermost(state);
  sb::pop(state);
  if (open == sb::anon && type == sb::paren) {
    prev_ = Prev::anon_close;
    return emit(kind, 1);
  }
  if (open != type) {
    prev_ = Prev::other;
    return emit(K_NEG_ERR, 1);
  }
  return emit(kind, 1);
}

template class MTOK_T<char>;
template class MTOK_T<char16_t>;
