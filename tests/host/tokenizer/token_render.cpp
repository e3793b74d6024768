/*
 * Turns a source text into a line of short words, one per token, and checks the tokenizer while
 * doing so. The text is first brought to the character width under test, as bytes or as UTF-16
 * units, then scanned token by token while a running total of lengths is compared with the
 * tokenizer's offset. Each kind goes through a fixed table to its word; white space is dropped,
 * and commas that stand for white space get a word of their own. Failed checks do not stop the
 * scan, so the caller still gets a string to compare.
 */
#include "tests/host/tokenizer/token_render.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>


namespace mtok_test {

// A kind that the table lacks gives "raw" and its number, so it shows up as a readable mismatch in
// the expected stream.
std::string kind_word(unsigned kind) {
  using namespace mtok;
  static const std::map<unsigned, std::string> words = {
      {K_EOI, "EOI"}, {K_FUNCTION, "kw:function"}, {K_IF, "kw:if"}, {K_SWITCH, "kw:switch"},
      {K_TRY, "kw:try"}, {K_WHILE, "kw:while"}, {K_FOR, "kw:for"}, {K_END, "kw:end"},
      {K_ELSE, "kw:else"}, {K_ELSEIF, "kw:elseif"}, {K_BREAK, "kw:break"}, {K_RETURN, "kw:return"},
      {K_PARFOR, "kw:parfor"}, {K_GLOBAL, "kw:global"}, {K_PERSISTENT, "kw:persistent"},
      {K_CATCH, "kw:catch"}, {K_CONTINUE, "kw:continue"}, {K_CASE, "kw:case"},
      {K_OTHERWISE, "kw:otherwise"}, {K_CLASSDEF, "kw:classdef"}, {K_PROPERTIES, "kw:properties"},
      {K_METHODS, "kw:methods"}, {K_EVENTS, "kw:events"}, {K_ENUMERATION, "kw:enumeration"},
      {K_SPMD, "kw:spmd"}, {K_ID, "id"}, {K_INDEX_END, "eend"}, {K_NUMBER, "num"},
      {K_IMAG_NUMBER, "imag"}, {K_STRING, "str"}, {K_COMMAND_WORD, "cmd"}, {K_SHELL_ESCAPE, "shell"},
      {K_QUEST, "?"}, {K_SEMI, ";"}, {K_COMMA, ","}, {K_LRB, "("}, {K_RRB, ")"}, {K_LSB, "["},
      {K_RSB, "]"}, {K_LCB, "{"}, {K_RCB, "}"}, {K_TRANSPOSE, "'"}, {K_DOT_TRANSPOSE, ".'"},
      {K_NOT, "~"}, {K_AT, "@"}, {K_ADD, "+"}, {K_SUB, "-"}, {K_MUL, "*"}, {K_DIV, "/"},
      {K_SLASH, "\\"}, {K_HAT, "^"}, {K_COLON, ":"}, {K_DOT, "."}, {K_DOTMUL, ".*"},
      {K_DOTDIV, "./"}, {K_DOTSLASH, ".\\"}, {K_DOTHAT, ".^"}, {K_AND, "&"}, {K_OR, "|"},
      {K_ANDAND, "&&"}, {K_OROR, "||"}, {K_LT, "<"}, {K_GT, ">"}, {K_LTEQ, "<="}, {K_GTEQ, ">="},
      {K_EQEQ, "=="}, {K_NOTEQ, "~="}, {K_EQ, "="}, {K_BANG_EQ, "!="}, {K_LINE_END, "\\n"},
      {K_CRLF_LINE_END, "\\r\\n"}, {K_CONTIN_LINE_END, "\\c"}, {K_WHITE, "ws"},
      {K_COMMENT, "%"}, {K_BLOCK_OPEN, "%{"}, {K_BLOCK_LINE, "%|"}, {K_BLOCK_CLOSE, "%}"},
      {K_CELL_COMMENT, "%%"}, {K_PRAGMA, "%#"}, {K_CONTINUATION, "..."}, {K_BAD_DOTS, ".."},
      {K_DEEP_NEST, "DEEP_NEST"}, {K_DEEP_STMT, "DEEP_STMT"}, {K_ODD_WHITE, "ws"},
      {K_NEG_ERR, "NEG_ERR"}, {K_SEMI_ERR, "SEMI_ERR"}, {K_EOL_ERR, "EOL_ERR"},
      {K_BAD_STRING, "BAD_STRING"}, {K_BAD_CHAR, "BAD_CHAR"}, {K_PAREN_DEPTH, "PAREN_DEPTH"},
      {K_BAD_NUMBER, "BAD_NUMBER"}, {K_DEEP_COM, "DEEP_COM"},
  };
  auto it = words.find(kind);
  return it == words.end() ? "raw" + std::to_string(kind) : it->second;
}

// The UTF-16 form of well-formed UTF-8 text (the test texts are).
std::u16string utf16_of(const std::string& utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int extra = lead < 0x80 ? 0 : lead < 0xe0 ? 1 : lead < 0xf0 ? 2 : 3;
    // The mask keeps the payload bits of the lead byte: 0x1f, 0x0f or 0x07 for one, two or three
    // following bytes. For c3 a9 the lead leaves 3, and 3 << 6 | 0x29 gives 0xe9.
    char32_t c = extra == 0 ? lead : lead & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
    i += static_cast<std::size_t>(extra) + 1;
    // Above 0xffff a character needs a surrogate pair. For 0x1f600 the rest is 0xf600, which gives
    // 0xd83d and 0xde00.
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xd800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xdc00 + ((c - 0x10000) & 0x3ff));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

template <class T>
std::string render(const std::string& source, bool array_state, bool expr_state) {
  using U = typename MTOK_T<T>::uchar_t;
  std::basic_string<U> units;
  if constexpr (sizeof(T) == 1) {
    units.assign(source.begin(), source.end());
  } else {
    const std::u16string wide = utf16_of(source);
    units.assign(wide.begin(), wide.end());
  }
  MTOK_T<T> tok;
  MTOK_T<T>::initialize_state(&tok.state);
  tok.initialize(units.data(), units.size(), false);
  // The states are set after initialize, because starting a new text resets the state.
  if (array_state) tok.set_array_state();
  if (expr_state) tok.set_expr_state();
  std::string out;
  std::size_t covered = 0;
  // The bound ends the loop even if the tokenizer stops advancing; the coverage check below then
  // fails instead of the test hanging.
  for (std::size_t guard = 0; guard <= units.size() + 1; ++guard) {
    unsigned packed = tok.next_token();
    unsigned kind = mtok::kind_of(packed);
    std::size_t len = mtok::length_of(packed);
    EXPECT_EQ(static_cast<std::size_t>(tok.offset), covered + len) << "gap before token " << kind;
    // Added before the test for the end, so whatever length the end token has counts towards the
    // coverage.
    covered += len;
    if (kind == mtok::K_EOI) break;
    // Only the comma between array elements split by a continuation is empty.
    if (kind != mtok::K_COMMA) {
      EXPECT_GT(len, 0u) << "empty token of kind " << kind;
    }
    if (kind == mtok::K_WHITE || kind == mtok::K_ODD_WHITE) continue;
    // covered already includes this token, so covered - len is its first unit. In "[1 2]" the
    // comma token is the blank at index 2 and becomes "_,". An empty comma has no unit of its own
    // to look at, hence the length test first.
    if (kind == mtok::K_COMMA && (len == 0 || units[covered - len] != ',')) {
      out += out.empty() ? "_," : " _,";
      continue;
    }
    if (!out.empty()) out += ' ';
    out += kind_word(kind);
  }
  EXPECT_EQ(covered, units.size()) << "tokens do not cover the text";
  // Once the end is reached the whole packed value must be zero, kind and length alike.
  EXPECT_EQ(tok.next_token(), 0u) << "end kind does not repeat";
  EXPECT_EQ(tok.next_token(), 0u);
  return out;
}

// The template body is visible only here, so each character type that the tests use has to be
// instantiated explicitly.
template std::string render<char>(const std::string&, bool, bool);
template std::string render<char16_t>(const std::string&, bool, bool);

}  // namespace mtok_test
