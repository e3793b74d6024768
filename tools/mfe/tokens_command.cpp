// mfe tokens [--utf16] FILE...: prints the lexer's tokens of each file, one a
// line: LINE:COL, the token code's name and the token's text, with line ends
// and tabs written as \n, \r and \t. Lines and columns are those of every
// place mfe prints (text_places.h), so the narrow and the UTF-16 lexer print
// the same. A P-file gives LINE:0: it keeps no columns; it is always read by
// the narrow lexer.
// Exit status: 0 every file read, 1 some file had an error, 2 a usage error
// or a file that could not be read.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <fl/i18n.h>
#include <utility/ut_memory.h>

#include "frontend/lexer/lexer.h"
#include "frontend/lexer/tokens.h"
#include "tools/mfe/commands.h"
#include "tools/mfe/report.h"

namespace mfe_tool {

namespace {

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

std::string utf8_of(const char* s, std::size_t n) { return std::string(s, n); }
std::string utf8_of(const char16_t* s, std::size_t n) {
  return fl::i18n::codecvt_ustring_to_string("UTF-8", false)(s, n);
}

template <class T>
void print_tokens(const M_token_T<T>* tokens, std::size_t count, const std::basic_string<T>& text, bool pfile,
                  std::string& out) {
  TextPlaces<T> places(text.data(), text.size());
  for (std::size_t i = 0; i < count; ++i) {
    const M_token_T<T>& t = tokens[i];
    char pos[48];
    if (pfile) {
      std::snprintf(pos, sizeof pos, "%zu:0\t", static_cast<std::size_t>(t.offset));
    } else {
      const Place p = places.at(t.offset);
      std::snprintf(pos, sizeof pos, "%zu:%zu\t", p.line, p.column);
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

void lex(const std::string& path, const std::string& text, std::string& out) {
  LEXER_T<char> lexer;
  unsigned count = 0;
  M_token_T<char>* records =
      lexer.tokenize(&count, path.c_str(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
  try {
    print_tokens<char>(records, count, text, lexer.pcode_input, out);
  } catch (...) {
    ut_mem_free(lexer.memory_context, records);
    throw;
  }
  ut_mem_free(lexer.memory_context, records);
}

void lex(const std::string& path, const std::u16string& text, std::string& out) {
  const std::u16string name = fl::i18n::to_ustring(path);
  LEXER_T<char16_t> lexer;
  unsigned count = 0;
  const auto* units = reinterpret_cast<const unsigned short*>(text.data());
  const std::vector<M_token_T<char16_t>> tokens = lexer.tokenize(&count, name.c_str(), units, text.size());
  print_tokens<char16_t>(tokens.data(), tokens.size(), text, false, out);
}

// Lexes one file in the width T; 0 done, 1 an error.
template <class T>
int tokens_of(SourceFile& file, bool heading, std::string& out) {
  std::basic_string<T> text;
  if (const std::optional<std::size_t> bad = take_text(file, text)) {
    print_bad_text(file, *bad);
    return kFileError;
  }
  if (heading) out = file.path + ":\n";
  try {
    lex(file.path, text, out);
  } catch (const fl::except::IUserException& e) {
    // A damaged P-file, or no memory.
    print_file_error(file.path, e);
    return kFileError;
  }
  return 0;
}

}  // namespace

int run_tokens(const std::vector<std::string>& args) {
  bool utf16 = false;
  std::vector<std::string> files;
  for (const std::string& a : args) {
    if (a == "--utf16") {
      utf16 = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return usage_error("tokens", "unknown option '" + a + "'");
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) return usage_error("tokens", "missing FILE");
  int status = 0;
  for (const std::string& path : files) {
    SourceFile file;
    if (!read_or_report("tokens", path, &file)) {
      status = kUsageError;
      continue;
    }
    std::string out;
    const int result = utf16 && !file.pfile ? tokens_of<char16_t>(file, files.size() > 1, out)
                                            : tokens_of<char>(file, files.size() > 1, out);
    if (result != 0) {
      if (status == 0) status = result;
      continue;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  std::fflush(stdout);
  return status;
}

}  // namespace mfe_tool
