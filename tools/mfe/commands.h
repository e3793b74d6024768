#pragma once

#include <string>
#include <vector>

namespace mfe_tool {
// Prints the library's version and build date.
int print_version();
// mfe pcode FILE.m... [-o OUT]: writes P-files.
int run_pcode(const std::vector<std::string>& args);
}  // namespace mfe_tool
