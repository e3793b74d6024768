// mfe parse [--utf16] [--goal file|statement|expression|array] FILE
// Parses FILE and prints its tree in the dump format; a syntax error is
// printed as `mfe check` prints it. Exit status: 0 a tree, 1 a syntax error,
// 2 a usage error or a file that could not be read.
#include <cstdio>

#include "frontend/parser/parser.h"
#include "frontend/tree/pt_dump.h"
#include "tools/mfe/commands.h"
#include "tools/mfe/report.h"

namespace mfe_tool {

namespace {

template <class T>
int parse_and_dump(SourceFile& file, ParserGoal goal) {
  MPARSER_T<T> parser(utGetMemoryContext(), utGetWarningContext());
  std::basic_string<T> text, name;
  const auto* tree = parse_or_report(parser, file, goal, text, name);
  if (tree) ptDump<T>(tree, 0, 1);
  std::fflush(stdout);
  return tree ? 0 : kFileError;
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
    } else if (a.size() > 1 && a[0] == '-') {
      return usage_error("parse", "unknown option '" + a + "'");
    } else if (path.empty()) {
      path = a;
    } else {
      return usage_error("parse", "one FILE only");
    }
  }
  if (path.empty()) return usage_error("parse", "missing FILE");
  SourceFile file;
  if (!read_or_report("parse", path, &file)) return kUsageError;
  // P-files hold 8-bit text only: the narrow parser reads them.
  const bool wide = utf16 && !file.pfile;
  try {
    return wide ? parse_and_dump<char16_t>(file, goal) : parse_and_dump<char>(file, goal);
  } catch (const fl::except::IUserException& e) {
    // The parser itself could not be made.
    std::fprintf(stderr, "mfe parse: %s [%s]\n", fold_message(e.what()).c_str(), e.GetID().c_str());
    return kUsageError;
  }
}

}  // namespace mfe_tool
