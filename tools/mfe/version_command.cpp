#include <cstdio>

#include "commands.h"
#include "mfe/version.h"

namespace mfe_tool {

int print_version() {
  std::printf("mfe %s (built %s)\n", mfe_version, mfe_build_date);
  return 0;
}

}  // namespace mfe_tool
