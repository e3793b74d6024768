// mfe check [--utf16] [--syntax-only] [--path DIR]... FILE...
// Translates each file (source or P-file), one after another, as mfe ir does,
// and prints one line per error or warning:
//   FILE:LINE:COL: error: MESSAGE [MESSAGE_ID]   (warning: for a warning)
// With --syntax-only each file is only parsed, with one parser, and only
// syntax errors are reported.
// Exit status: 0 every file passed (with or without warnings), 1 some file
// had an error, 2 a usage error or a file that could not be read (the other
// files are still checked). P-files hold 8-bit text only, so they are always
// read by the narrow parser.
#include <cstdio>
#include <exception>
#include <optional>
#include <tuple>

#include <fl/i18n.h>
#include <utility/ut_buffer.h>
#include <utility/ut_print.h>

#include "frontend/parser/parser.h"
#include "frontend/text/location_text.h"
#include "tools/mfe/commands.h"
#include "tools/mfe/report.h"
#include "tools/mfe/translation.h"

namespace mfe_tool {

template <class T>
void print_parser_error(MPARSER_T<T>& parser, const std::string& path, const std::basic_string<T>& text,
                        std::string message, const std::string& id) {
  const std::size_t pos = parser.full_error_position();
  const bool lines = parser.lexer.positions_are_lines || parser.lexer.pcode_input;
  for (bool hot : {false, true}) {
    const std::string prefix = lex_file_line_column_specifier_fcn<T>(
        parser.lexer.memory_context, &parser.lexer.message_context, hot, parser.lexer.file_name,
        lines ? nullptr : text.c_str(), text.size(), static_cast<unsigned long>(pos));
    if (!prefix.empty() && message.compare(0, prefix.size(), prefix) == 0) {
      message.erase(0, prefix.size());
      break;
    }
  }
  // A P-file keeps only the line of each token.
  const Place place = lines ? Place{pos ? pos : 1, 1} : place_of(text.data(), text.size(), pos);
  print_error(path, place, message, id);
}

template void print_parser_error<char>(MPARSER_T<char>&, const std::string&, const std::string&, std::string,
                                       const std::string&);
template void print_parser_error<char16_t>(MPARSER_T<char16_t>&, const std::string&, const std::u16string&,
                                           std::string, const std::string&);

namespace {

// The pending error of a failed parse, as the parser words it.
template <class T>
void report_pending_error(MPARSER_T<T>& parser, const std::string& path, const std::basic_string<T>& text) {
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
  print_parser_error(parser, path, text, message, id);
}

}  // namespace

template <class T>
const _M_parse_tree_T<T>* parse_or_report(MPARSER_T<T>& parser, SourceFile& file, int goal,
                                          std::basic_string<T>& text, std::basic_string<T>& name) {
  text.clear();
  if (const std::optional<std::size_t> bad = take_text(file, text)) {
    print_bad_text(file, *bad);
    return nullptr;
  }
  name = parser_file_name<T>(file.path);
  try {
    using U = typename PARSER_T<T>::uchar_t;
    parser.set_buffer(reinterpret_cast<const U*>(text.c_str()), text.size(), name.c_str(), goal);
    if (const auto* tree = parser.parse(goal)) return tree;
    report_pending_error(parser, file.path, text);
  } catch (const fl::except::IUserException& e) {
    if (parser.in_error_mode()) {
      // Raised at once by the parser (the class system's errors): the
      // exception carries the identifier, the parser the place.
      print_parser_error(parser, file.path, text, e.what(), e.GetID());
    } else {
      // The text could not be read at all (a damaged P-file, no memory).
      print_file_error(file.path, e);
    }
  }
  return nullptr;
}

template const _M_parse_tree_T<char>* parse_or_report<char>(MPARSER_T<char>&, SourceFile&, int, std::string&,
                                                            std::string&);
template const _M_parse_tree_T<char16_t>* parse_or_report<char16_t>(MPARSER_T<char16_t>&, SourceFile&, int,
                                                                    std::u16string&, std::u16string&);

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

// Checks one file; 0 parsed, 1 an error.
template <class T>
int check_one(MPARSER_T<T>& parser, SourceFile& file) {
  std::basic_string<T> text, name;
  return parse_or_report(parser, file, 0, text, name) ? 0 : kFileError;
}

// Translates one file as mfe ir does, printing its errors and warnings
// only; 0 translated, kFileError for an error.
int translate_one(SourceFile& file, bool utf16, const std::vector<std::string>& folders) {
  translation_options options;
  options.utf16 = utf16;
  options.folders = folders;
  options.path = file.path;
  return translate_source("check", options, file, [](translated<char>&) { return 0; },
                          [](translated<char16_t>&) { return 0; });
}

int check_all(const std::vector<std::string>& paths, bool utf16, bool syntax_only,
              const std::vector<std::string>& folders) {
  Parsers parsers;
  int status = 0;
  for (const std::string& path : paths) {
    SourceFile file;
    if (!read_or_report("check", path, &file)) {
      status = kUsageError;
      continue;
    }
    int result;
    try {
      if (!syntax_only) {
        result = translate_one(file, utf16, folders);
      } else {
        result = utf16 && !file.pfile ? check_one(parsers.get<char16_t>(), file)
                                      : check_one(parsers.get<char>(), file);
      }
    } catch (const fl::except::IUserException& e) {
      // The parser or the translation contexts could not be made.
      std::fflush(stdout);
      std::fprintf(stderr, "mfe check: %s [%s]\n", fold_message(e.what()).c_str(), e.GetID().c_str());
      return kUsageError;
    } catch (const std::exception& e) {
      // A fault of the translation itself: reported for this file, the others still checked.
      std::printf("%s:1:1: error: %s [internal]\n", path.c_str(), fold_message(e.what()).c_str());
      result = kFileError;
    }
    if (result != 0 && status == 0) status = result;
  }
  std::fflush(stdout);
  return status;
}

}  // namespace

int run_check(const std::vector<std::string>& args) {
  bool utf16 = false;
  bool syntax_only = false;
  std::vector<std::string> paths;
  std::vector<std::string> folders;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--utf16") {
      utf16 = true;
    } else if (a == "--syntax-only") {
      syntax_only = true;
    } else if (a == "--path") {
      if (++i == args.size()) return usage_error("check", "--path needs a folder");
      folders.push_back(args[i]);
    } else if (a.size() > 1 && a[0] == '-') {
      return usage_error("check", "unknown option '" + a + "'");
    } else {
      paths.push_back(a);
    }
  }
  if (paths.empty()) return usage_error("check", "missing FILE");
  return check_all(paths, utf16, syntax_only, folders);
}

}  // namespace mfe_tool
