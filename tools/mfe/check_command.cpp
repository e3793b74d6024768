// mfe check [--utf16] FILE...
// Parses each file (source or P-file) with one parser, one after another, and
// prints one line per syntax error:
//   FILE:LINE:COL: error: MESSAGE [MESSAGE_ID]
// Exit status: 0 every file parsed, 1 some file had an error, 2 a usage error
// or a file that could not be read (the other files are still checked).
// P-files hold 8-bit text only, so they are always read by the narrow parser.
#include <cstdio>
#include <optional>
#include <tuple>

#include <fl/i18n.h>
#include <utility/ut_buffer.h>
#include <utility/ut_print.h>

#include "frontend/parser/parser.h"
#include "frontend/text/location_text.h"
#include "tools/mfe/commands.h"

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

bool is_pfile_path(const std::string& path) { return mps_is_pfile_name<char>(path.c_str()); }

template <class T>
void print_error_line(MPARSER_T<T>& parser, const std::string& path, const T* text, std::string message,
                      const std::string& id) {
  const std::size_t pos = parser.full_error_position();
  const bool lines = parser.lexer.positions_are_lines || parser.lexer.pcode_input;
  for (bool hot : {false, true}) {
    const std::string prefix = lex_file_line_column_specifier_fcn<T>(
        parser.lexer.memory_context, &parser.lexer.message_context, hot, parser.lexer.file_name,
        lines ? nullptr : text, static_cast<unsigned long>(pos));
    if (!prefix.empty() && message.compare(0, prefix.size(), prefix) == 0) {
      message.erase(0, prefix.size());
      break;
    }
  }
  // A P-file keeps only the line of each token.
  const unsigned long line = lines ? (pos ? pos : 1) : ut_buf_line(text, pos);
  const unsigned long column = lines ? 1 : ut_buf_column(text, pos);
  std::printf("%s:%lu:%lu: error: %s [%s]\n", path.c_str(), line, column, fold_newlines(message).c_str(),
              id.c_str());
}

template void print_error_line<char>(MPARSER_T<char>&, const std::string&, const char*, std::string,
                                     const std::string&);
template void print_error_line<char16_t>(MPARSER_T<char16_t>&, const std::string&, const char16_t*, std::string,
                                         const std::string&);

namespace {

// The pending error of a failed parse, as the system words it.
template <class T>
void report_pending_error(MPARSER_T<T>& parser, const std::string& path, const T* text) {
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
  print_error_line(parser, path, text, message, id);
}

}  // namespace

template <class T>
const _M_parse_tree_T<T>* parse_or_report(MPARSER_T<T>& parser, const std::string& path, const std::string& bytes,
                                          int goal, std::basic_string<T>& text, std::basic_string<T>& name) {
  text.clear();
  try {
    give_parser_file(parser, path, bytes, goal, text, name);
    if (const auto* tree = parser.parse(goal)) return tree;
    report_pending_error(parser, path, text.c_str());
  } catch (const fl::except::IUserException& e) {
    if (parser.in_error_mode()) {
      // Raised at once by the parser (the class system's errors): the
      // exception carries the identifier, the parser the place.
      print_error_line(parser, path, text.c_str(), e.what(), e.GetID());
    } else {
      // The text could not be read at all (a damaged P-file, no memory).
      std::printf("%s:1:1: error: %s [%s]\n", path.c_str(), fold_newlines(e.what()).c_str(), e.GetID().c_str());
    }
  }
  return nullptr;
}

template const _M_parse_tree_T<char>* parse_or_report<char>(MPARSER_T<char>&, const std::string&,
                                                            const std::string&, int, std::string&, std::string&);
template const _M_parse_tree_T<char16_t>* parse_or_report<char16_t>(MPARSER_T<char16_t>&, const std::string&,
                                                                    const std::string&, int, std::u16string&,
                                                                    std::u16string&);

namespace {

// One parser per width, made when a file first needs it and reused for
// the files after; each set_buffer releases the nodes of the file before.
struct Parsers {
  std::tuple<std::optional<MPARSER_T<char>>, std::optional<MPARSER_T<char16_t>>> slots;

  template <class T>
  MPARSER_T<T>& get() {
    auto& p = std::get<std::optional<MPARSER_T<T>>>(slots);
    if (!p) p.emplace(utGetMemoryContext(), utGetWarningContext());
    return *p;
  }
};

// Checks one file; 0 parsed, 1 syntax error.
template <class T>
int check_one(MPARSER_T<T>& parser, const std::string& path, const std::string& bytes) {
  std::basic_string<T> text, name;
  return parse_or_report(parser, path, bytes, 0, text, name) ? 0 : 1;
}

int check_all(const std::vector<std::string>& paths, bool utf16) {
  Parsers parsers;
  int status = 0;
  for (const std::string& path : paths) {
    std::string bytes;
    if (!read_source_file(path, &bytes)) {
      std::fprintf(stderr, "mfe check: cannot read '%s'\n", path.c_str());
      status = 2;
      continue;
    }
    int result;
    try {
      result = utf16 && !is_pfile_path(path) ? check_one(parsers.get<char16_t>(), path, bytes)
                                             : check_one(parsers.get<char>(), path, bytes);
    } catch (const fl::except::IUserException& e) {
      // The parser itself could not be made.
      std::fprintf(stderr, "mfe check: %s [%s]\n", fold_newlines(e.what()).c_str(), e.GetID().c_str());
      std::fflush(stdout);
      return 2;
    }
    if (result != 0 && status == 0) status = 1;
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
  return check_all(paths, utf16);
}

}  // namespace mfe_tool
