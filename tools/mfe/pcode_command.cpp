// mfe pcode FILE.m... [-o OUT]: writes the P-file of each source beside it
// (FILE.p), or to OUT when there is one source.
#include <cstdio>
#include <string>
#include <vector>

#include <fl/except.h>

#include "diagnostics/msgid_exception.h"
#include "frontend/pfile/pwrite.h"
#include "tools/mfe/commands.h"

namespace mfe_tool {

namespace {

// FILE.m gives FILE.p; a name without the .m extension gets .p added.
std::string pfile_name(const std::string& source) {
  const std::size_t slash = source.find_last_of('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  if (source.size() > base + 2 && source.compare(source.size() - 2, 2, ".m") == 0) {
    return source.substr(0, source.size() - 2) + ".p";
  }
  return source + ".p";
}

int usage(const char* why) {
  std::fprintf(stderr, "mfe pcode: %s (usage: mfe pcode FILE.m... [-o OUT])\n", why);
  return 2;
}

}  // namespace

int run_pcode(const std::vector<std::string>& args) {
  std::vector<std::string> sources;
  std::string out;
  bool have_out = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (have_out) return usage("-o given twice");
      if (i + 1 == args.size()) return usage("-o needs a file name");
      out = args[++i];
      have_out = true;
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return usage(("unknown option '" + args[i] + "'").c_str());
    } else {
      sources.push_back(args[i]);
    }
  }
  if (sources.empty()) return usage("no source file");
  if (have_out && sources.size() != 1) return usage("-o takes exactly one source file");

  int status = 0;
  for (const auto& source : sources) {
    std::string target = have_out ? out : pfile_name(source);
    std::string source_name = source;
    try {
      mps_pwrite(source_name.data(), target.data(), true);
    } catch (const fl::except::IMsgIDException& e) {
      // The P-file that cannot be written is named, else the source.
      const bool about_target =
          dynamic_cast<const fl::except::Exception<ORVANT::legacy_two_part::unableToOpenPfile>*>(&e) != nullptr;
      const std::string& file = about_target ? target : source;
      std::fprintf(stderr, "mfe pcode: %s: %s: %s\n", file.c_str(), e.GetID().c_str(), e.what());
      status = 1;
    }
  }
  return status;
}

}  // namespace mfe_tool
