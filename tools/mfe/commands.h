#pragma once

namespace mfe_tool {
// Prints the library's version and build date.
int print_version();
}  // namespace mfe_tool
