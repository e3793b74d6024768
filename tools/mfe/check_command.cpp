// mfe check [--utf16] FILE...
// Parses each file (source or P-file) with one parser, one after another, and
// prints one line per syntax error:
//   FILE:LINE:COL: error: MESSAGE [MESSAGE_ID]
// Exit status: 0 every file parsed, 1 some file had an error, 2 a usage error
// or a file that could not be read (the other files are still checked).
#include <cstdio>

#include "commands.h"
#include "fl/i18n.h"
#include "frontend/location_text.h"
#include "frontend/parser.h"
#include "utility/ut_buffer.h"
#include "utility/ut_print.h"

namespace mfe_tool {

int usage_error(const char* command, const std::string& message) {
  std::fprintf(stderr, "mfe %s: %s\n", command, message.c_str());
  return 2;
}

std::string fold_newlines(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

template <class T>
void report_syntax_error(MPARSER_T<T>& parser, const std::string& path, const T* text) {
  parser.set_incomplete();
  std::string message;
  char id[2048] = {0};
  if constexpr (std::is_same_v<T, char>) {
    std::string storage(16384, '\0');
    _string_buffer buffer{storage.data(), storage.size() - 1};
    parser.issue_error(&buffer, id);
    message = storage.c_str();
  } else {
    std::u16string wide;
    parser.issue_error(wide, id);
    message = fl::i18n::to_string(wide);
  }
  // The message starts with its location prefix; the line gives the place
  // as FILE:LINE:COL instead.
  const std::size_t pos = parser.full_error_position();
  const bool lines = parser.lexer.positions_are_lines || parser.lexer.pcode_input;
  const std::string prefix = lex_file_line_column_specifier_fcn<T>(
      parser.lexer.memory_context, &parser.lexer.message_context, false, parser.lexer.file_name,
      lines ? nullptr : text, static_cast<unsigned long>(pos));
  if (message.compare(0, prefix.size(), prefix) == 0) message.erase(0, prefix.size());
  const unsigned long line = lines ? pos : ut_buf_line(text, pos);
  const unsigned long column = lines ? 1 : ut_buf_column(text, pos);
  std::printf("%s:%lu:%lu: error: %s [%s]\n", path.c_str(), line, column, fold_newlines(message).c_str(), id);
}

template void report_syntax_error<char>(MPARSER_T<char>&, const std::string&, const char*);
template void report_syntax_error<char16_t>(MPARSER_T<char16_t>&, const std::string&, const char16_t*);

namespace {

// Checks one file; 0 parsed, 1 syntax error.
template <class T>
int check_one(MPARSER_T<T>& parser, const std::string& path, const std::string& bytes) {
  std::basic_string<T> text, name;
  try {
    give_parser_file(parser, path, bytes, 0, text, name);
    if (parser.parse(0)) return 0;
    report_syntax_error(parser, path, text.c_str());
  } catch (const fl::except::IUserException& e) {
    std::printf("%s:1:1: error: %s [%s]\n", path.c_str(), fold_newlines(e.what()).c_str(), e.GetID().c_str());
  }
  // The tree and the text of this file are not kept: the next set_buffer
  // releases the nodes.
  return 1;
}

template <class T>
int check_all(const std::vector<std::string>& paths) {
  MPARSER_T<T> parser(utGetMemoryContext(), utGetWarningContext());
  int status = 0;
  for (const std::string& path : paths) {
    std::string bytes;
    if (!read_source_file(path, &bytes)) {
      std::fprintf(stderr, "mfe check: cannot read '%s'\n", path.c_str());
      status = 2;
      continue;
    }
    if (check_one(parser, path, bytes) != 0 && status == 0) status = 1;
  }
  std::fflush(stdout);
  return status;
}

}  // namespace

int run_check(const std::vector<std::string>& args) {
  bool utf16 = false;
  std::vector<std::string> paths;
  for (const std::string& a : args) {
    if (a == "--utf16") {
      utf16 = true;
    } else if (!a.empty() && a[0] == '-') {
      return usage_error("check", "unknown option '" + a + "'");
    } else {
      paths.push_back(a);
    }
  }
  if (paths.empty()) return usage_error("check", "missing FILE");
  return utf16 ? check_all<char16_t>(paths) : check_all<char>(paths);
}

}  // namespace mfe_tool
