// mfe pcode FILE.m... [-o OUT]: writes the P-file of each source beside it
// (FILE.p), or to OUT when there is one source. Sources are read as every
// command reads them (a UTF-16 file is written as its UTF-8 text). A source
// the writer refuses is reported at the place of the refused token; nothing
// is written for it.
// Exit status: 0 every P-file written, 1 some source refused or some P-file
// not written, 2 a usage error (an output that is its own source among
// them) or a source that could not be read.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fl/except.h>

#include "diagnostics/msgid_exception.h"
#include "frontend/pfile/pwrite.h"
#include "tools/mfe/commands.h"
#include "tools/mfe/report.h"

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

// Whether writing `target` would replace `source` itself, however named.
bool is_same_file(const std::string& source, const std::string& target) {
  std::error_code ec;
  return std::filesystem::equivalent(source, target, ec) && !ec;
}

// Writes one P-file; 0 written, 1 refused or not written.
int write_one(SourceFile& file, const std::string& target) {
  std::string text;
  if (const std::optional<std::size_t> bad = take_text(file, text)) {
    print_bad_text(file, *bad);
    return kFileError;
  }
  std::size_t refused_at = 0;
  bool refused = false;
  try {
    MtokPfileScanner scanner;
    refused_at = text.size() + 1;  // stays past the end unless a token is refused
    pwrite_text(reinterpret_cast<const unsigned char*>(text.c_str()), text.size(), file.path.c_str(),
                target.c_str(), true, scanner, &refused_at);
    return 0;
  } catch (const fl::except::Exception<ORVANT::legacy_two_part::unableToOpenPfile>& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "mfe pcode: %s: %s [%s]\n", target.c_str(), fold_message(e.what()).c_str(),
                 e.GetID().c_str());
    return kFileError;
  } catch (const fl::except::IMsgIDException& e) {
    refused = refused_at <= text.size();
    // The message of an unterminated block comment starts with its location:
    // the line gives the place instead.
    std::string message = e.what();
    const std::size_t prefix_end = message.find('\n');
    if (e.GetBaseMsgIDObj().key() == "m_unterminated_block_comment" && prefix_end != std::string::npos) {
      message.erase(0, prefix_end + 1);
    }
    const Place place = refused ? place_of(text.data(), text.size(), refused_at) : Place{};
    print_error(file.path, place, message, e.GetID());
    return kFileError;
  }
}

}  // namespace

int run_pcode(const std::vector<std::string>& args) {
  std::vector<std::string> sources;
  std::string out;
  bool have_out = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (have_out) return usage_error("pcode", "-o given twice");
      if (i + 1 == args.size()) return usage_error("pcode", "-o needs a file name");
      out = args[++i];
      have_out = true;
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return usage_error("pcode", "unknown option '" + args[i] + "'");
    } else {
      sources.push_back(args[i]);
    }
  }
  if (sources.empty()) return usage_error("pcode", "missing FILE.m");
  if (have_out && sources.size() != 1) return usage_error("pcode", "-o takes exactly one source file");
  for (const auto& source : sources) {
    const std::string target = have_out ? out : pfile_name(source);
    if (is_same_file(source, target)) {
      return usage_error("pcode", "the output '" + target + "' is the source file itself");
    }
  }

  int status = 0;
  for (const auto& source : sources) {
    SourceFile file;
    // Whatever its name, a file given here is a source.
    if (!read_or_report("pcode", source, &file, FileKind::source)) {
      status = kUsageError;
      continue;
    }
    const int result = write_one(file, have_out ? out : pfile_name(source));
    if (result != 0 && status == 0) status = result;
  }
  std::fflush(stdout);
  return status;
}

}  // namespace mfe_tool
