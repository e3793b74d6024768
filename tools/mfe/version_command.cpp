/*
 * Prints one line with the version and build date to stdout.
 */
#include <cstdio>

#include <mfe/version.h>

#include "tools/mfe/commands.h"

namespace mfe_tool {

int print_version() {
  std::printf("mfe %s (built %s)\n", mfe_version, mfe_build_date);
  return 0;
}

}  // namespace mfe_tool
