// The one reader of source files that every mfe command uses.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/mfe/commands.h"

namespace mfe_tool {

bool read_source_file(const std::string& path, std::string* bytes) {
  // A directory opens as a stream on this system but holds no text.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return false;
  *bytes = s.str();
  // Editors may start a UTF-8 file with a byte-order mark; it is no
  // character of the source.
  if (bytes->compare(0, 3, "\xEF\xBB\xBF") == 0) bytes->erase(0, 3);
  return true;
}

}  // namespace mfe_tool
