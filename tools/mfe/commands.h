#pragma once

#include <string>
#include <vector>

namespace mfe_tool {
// Prints the library's version and build date.
int print_version();
// mfe pcode FILE.m... [-o OUT]: writes P-files.
int run_pcode(const std::vector<std::string>& args);
// mfe tokens [--utf16] FILE...: the lexer's tokens of each file, one a line.
int run_tokens(const std::vector<std::string>& args);
}  // namespace mfe_tool
