// mfe parse [--utf16] [--goal file|statement|expression|array] FILE
// Parses FILE and prints its tree in the dump format; a syntax error is
// printed as `mfe check` prints it. Exit status: 0 a tree, 1 a syntax error,
// 2 a usage error or a file that could not be read.
#include <cstdio>

#include <fl/i18n.h>

#include "frontend/parser/parser.h"
#include "frontend/tree/pt_dump.h"
#include "tools/mfe/commands.h"

namespace mfe_tool {

template <class T>
void give_parser_file(MPARSER_T<T>& parser, const std::string& path, const std::string& bytes, ParserGoal goal,
                      std::basic_string<T>& text, std::basic_string<T>& name) {
  if constexpr (std::is_same_v<T, char>) {
    text = bytes;
  } else {
    text = fl::i18n::to_ustring(bytes);
  }
  name.assign(path.begin(), path.end());
  using U = typename PARSER_T<T>::uchar_t;
  parser.set_buffer(reinterpret_cast<const U*>(text.c_str()), text.size(), name.c_str(), goal);
}

template void give_parser_file<char>(MPARSER_T<char>&, const std::string&, const std::string&, ParserGoal,
                                     std::string&, std::string&);
template void give_parser_file<char16_t>(MPARSER_T<char16_t>&, const std::string&, const std::string&,
                                         ParserGoal, std::u16string&, std::u16string&);

namespace {

template <class T>
int parse_and_dump(const std::string& path, const std::string& bytes, ParserGoal goal) {
  MPARSER_T<T> parser(utGetMemoryContext(), utGetWarningContext());
  std::basic_string<T> text, name;
  if (const auto* tree = parse_or_report(parser, path, bytes, goal, text, name)) {
    ptDump<T>(tree, 0, 1);
    std::fflush(stdout);
    return 0;
  }
  std::fflush(stdout);
  return 1;
}

}  // namespace

int run_parse(const std::vector<std::string>& args) {
  bool utf16 = false;
  ParserGoal goal = kGoalFile;
  std::string path;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--utf16") {
      utf16 = true;
    } else if (a == "--goal") {
      if (++i == args.size()) return usage_error("parse", "--goal needs file, statement, expression or array");
      const std::string& g = args[i];
      if (g == "file") goal = kGoalFile;
      else if (g == "statement") goal = kGoalStatements;
      else if (g == "expression") goal = kGoalExpression;
      else if (g == "array") goal = kGoalArray;
      else return usage_error("parse", "unknown goal '" + g + "'");
    } else if (!a.empty() && a[0] == '-') {
      return usage_error("parse", "unknown option '" + a + "'");
    } else if (path.empty()) {
      path = a;
    } else {
      return usage_error("parse", "one FILE only");
    }
  }
  if (path.empty()) return usage_error("parse", "missing FILE");
  std::string bytes;
  if (!read_source_file(path, &bytes)) {
    std::fprintf(stderr, "mfe parse: cannot read '%s'\n", path.c_str());
    return 2;
  }
  // P-files hold 8-bit text only: the narrow parser reads them.
  const bool wide = utf16 && !is_pfile_path(path);
  try {
    return wide ? parse_and_dump<char16_t>(path, bytes, goal) : parse_and_dump<char>(path, bytes, goal);
  } catch (const fl::except::IUserException& e) {
    // The parser itself could not be made.
    std::fprintf(stderr, "mfe parse: %s [%s]\n", fold_newlines(e.what()).c_str(), e.GetID().c_str());
    return 2;
  }
}

}  // namespace mfe_tool
