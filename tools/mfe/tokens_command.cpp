// mfe tokens [--utf16] FILE...: prints the lexer's tokens of each file, one a
// line: LINE:COL, the token code's name and the token's text, with line ends
// and tabs written as \n and \t. Columns count characters from 1, so the
// narrow and the UTF-16 lexer print the same.
#include <cstdio>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

#include <fl/i18n.h>
#include <utility/ut_memory.h>

#include "frontend/lexer/lexer.h"
#include "frontend/lexer/tokens.h"
#include "tools/mfe/commands.h"

namespace {

// Whether unit c starts a character (not a UTF-8 continuation byte, not a low surrogate).
inline bool starts_char(unsigned char c) { return (c & 0xc0) != 0x80; }
inline bool starts_char(unsigned short c) { return c < 0xdc00 || c >= 0xe000; }

void append_text(std::string& out, const std::string& utf8) {
  for (char c : utf8) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
}

template <class T>
struct Printer {
  using U = typename LEXER_T<T>::uchar_t;
  const U* text;
  std::size_t size;
  std::size_t at = 0;  // where line and column were last computed
  std::size_t line = 1, column = 1;

  void move_to(std::size_t offset) {
    for (; at < offset && at < size; ++at) {
      if (text[at] == '\n') {
        ++line;
        column = 1;
      } else if (starts_char(text[at])) {
        ++column;
      }
    }
  }
};

std::string utf8_of(const char* s, std::size_t n) { return std::string(s, n); }
std::string utf8_of(const char16_t* s, std::size_t n) {
  return fl::i18n::codecvt_ustring_to_string("UTF-8", false)(s, n);
}

template <class T>
void print_tokens(const std::vector<M_token_T<T>>& tokens, const typename LEXER_T<T>::uchar_t* text,
                  std::size_t size, bool pfile, std::string& out) {
  Printer<T> where{text, size};
  for (const M_token_T<T>& t : tokens) {
    char pos[48];
    if (pfile) {
      std::snprintf(pos, sizeof pos, "%zu:0\t", t.offset);
    } else {
      where.move_to(t.offset);
      std::snprintf(pos, sizeof pos, "%zu:%zu\t", where.line, where.column);
    }
    out += pos;
    out += mps_token_code_name(t.code) ? mps_token_code_name(t.code) : "?";
    out += '\t';
    // Names are interned copies: the characters are those of the source.
    std::size_t n = t.length;
    if (pfile) n = std::char_traits<T>::length(t.text);
    if (t.code != M_EOI) append_text(out, utf8_of(t.text, n));
    out += '\n';
  }
}

void lex_narrow(const std::string& path, const std::string& source, std::string& out) {
  LEXER_T<char> lexer;
  unsigned count = 0;
  M_token_T<char>* records = lexer.tokenize(&count, path.c_str(),
                                            reinterpret_cast<const unsigned char*>(source.data()), source.size());
  std::vector<M_token_T<char>> tokens(records, records + count);
  ut_mem_free(lexer.memory_context, records);
  print_tokens<char>(tokens, reinterpret_cast<const unsigned char*>(source.data()), source.size(),
                     lexer.pcode_input, out);
}

void lex_utf16(const std::string& path, const std::string& source, std::string& out) {
  std::u16string text = fl::i18n::codecvt_string_to_ustring("UTF-8", true)(source);
  std::u16string name = fl::i18n::to_ustring(path);
  LEXER_T<char16_t> lexer;
  unsigned count = 0;
  const auto* units = reinterpret_cast<const unsigned short*>(text.data());
  std::vector<M_token_T<char16_t>> tokens = lexer.tokenize(&count, name.c_str(), units, text.size());
  print_tokens<char16_t>(tokens, units, text.size(), false, out);
}

}  // namespace

namespace mfe_tool {

int run_tokens(const std::vector<std::string>& args) {
  bool utf16 = false;
  std::vector<std::string> files;
  for (const std::string& a : args) {
    if (a == "--utf16") {
      utf16 = true;
    } else if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "mfe tokens: unknown option '%s'\n", a.c_str());
      return 2;
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: mfe tokens [--utf16] FILE...\n");
    return 2;
  }
  int status = 0;
  for (const std::string& path : files) {
    std::string source, out;
    if (!read_source_file(path, &source)) {
      std::fprintf(stderr, "mfe tokens: cannot read '%s'\n", path.c_str());
      status = 1;
      continue;
    }
    if (files.size() > 1) out = path + ":\n";
    try {
      if (utf16) {
        lex_utf16(path, source, out);
      } else {
        lex_narrow(path, source, out);
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "mfe tokens: %s: %s\n", path.c_str(), e.what());
      status = 1;
      continue;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return status;
}

}  // namespace mfe_tool
