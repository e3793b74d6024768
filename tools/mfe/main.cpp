// mfe: the command-line driver of the M front-end library. Each subcommand is
// a thin layer over the library's exported functions.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/mfe/commands.h"
#include "tools/mfe/report.h"

namespace {

struct Command {
  const char* name;
  const char* summary;
  int (*run)(const std::vector<std::string>& args);
};

// Declared ahead of its body because the table below points at run_help while run_help itself
// loops over the table.
int run_help(const std::vector<std::string>& args);

// Both main and run_help walk this table, so its order is the order of the help listing. A new
// command also needs its line in kUsages, or usage_of falls back to the general line.
const Command commands[] = {
    {"help", "show this help", run_help},
    {"pcode", "write P-files", mfe_tool::run_pcode},
    {"tokens", "print the tokens of M files", mfe_tool::run_tokens},
    {"parse", "print the parse tree of one file", mfe_tool::run_parse},
    {"check", "report errors and warnings", mfe_tool::run_check},
    {"classdef", "what a class file declares", mfe_tool::run_classdef},
    {"ir", "print the IR of a file", mfe_tool::run_ir},
    {"fold", "fold the IR of a file", mfe_tool::run_fold},
};

int run_help(const std::vector<std::string>& args) {
  if (!args.empty()) return mfe_tool::usage_error("help", "takes no arguments");
  std::printf("usage: mfe <command> [arguments]\n       mfe --version\n\ncommands:\n");
  for (const auto& c : commands) std::printf("  %-10s %s: %s\n", c.name, c.summary, mfe_tool::usage_of(c.name));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return mfe_tool::usage_error(nullptr, "missing command");
  std::string name = argv[1];
  // Rewriting the flag lets it reach run_help through the table like any other command.
  if (name == "--help" || name == "-h") name = "help";
  // argc is at least 2 here, so for a bare "mfe help" the range is empty and args has no elements.
  std::vector<std::string> args(argv + 2, argv + argc);
  // Tested ahead of the table, which has no version entry; run_help therefore prints that usage
  // line by hand.
  if (name == "--version" || name == "version") {
    if (!args.empty()) return mfe_tool::usage_error(name.c_str(), "takes no arguments");
    return mfe_tool::print_version();
  }
  for (const auto& c : commands) {
    if (name == c.name) return c.run(args);
  }
  return mfe_tool::usage_error(nullptr, "unknown command '" + name + "'");
}
