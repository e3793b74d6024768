/*
 * Prints the failures of the commands in one shared form. Errors in a file's contents all pass
 * through print_error to standard output, while usage errors and unreadable files go to standard
 * error and return kUsageError. The standard error writers flush standard output first, so lines
 * keep their order when both streams share a destination.
 */
#include "tools/mfe/report.h"

#include <cstdio>
#include <cstring>

#include <fl/i18n.h>

#include "diagnostics/message_ids.h"

namespace mfe_tool {

namespace lt = ORVANT::legacy_two_part;

namespace {

struct Usage {
  const char* command;
  const char* line;
};

// Holds both spellings of version because main passes on the name as the user typed it.
constexpr Usage kUsages[] = {
    {"pcode", "mfe pcode FILE.m... [-o OUT]"},
    {"tokens", "mfe tokens [--utf16] FILE..."},
    {"parse", "mfe parse [--utf16] [--goal file|statement|expression|array] FILE"},
    {"check", "mfe check [--utf16] [--syntax-only] [--path DIR]... FILE..."},
    {"classdef", "mfe classdef [--utf16] FILE"},
    {"ir", "mfe ir [--utf16] [--goal file|statement|expression] [--path DIR]... [--parfor-dump] FILE"},
    {"fold", "mfe fold [--utf16] [--goal file|statement|expression] [--path DIR]... [--tvo] FILE"},
    {"help", "mfe help"},
    {"--version", "mfe --version"},
    {"version", "mfe version"},
};

std::string catalogue_text(const resource_core::BaseMsgID& id) {
  return fl::i18n::to_string(fl::i18n::MessageCatalog::get_message(id, fl::i18n::QvLocale::global()));
}

}  // namespace

// A null command skips the search, as strcmp must not be given null, and gets the same general
// line as a name that is not in the table.
const char* usage_of(const char* command) {
  if (command != nullptr) {
    for (const Usage& u : kUsages) {
      if (std::strcmp(u.command, command) == 0) return u.line;
    }
  }
  return "mfe <command> [arguments], or mfe help";
}

int usage_error(const char* command, const std::string& why) {
  std::fflush(stdout);  // keeps the order of the lines when both streams go to one place
  if (command != nullptr) {
    std::fprintf(stderr, "mfe %s: %s (usage: %s)\n", command, why.c_str(), usage_of(command));
  } else {
    std::fprintf(stderr, "mfe: %s (usage: %s)\n", why.c_str(), usage_of(nullptr));
  }
  return kUsageError;
}

// Unlike in usage_error, command must not be null: it goes straight to a %s.
int unreadable_file(const char* command, const std::string& path, bool pfile, const std::string& why) {
  const std::string id = pfile ? lt::openPfile().getName() : lt::openMfile().getName();
  std::fflush(stdout);
  std::fprintf(stderr, "mfe %s: %s: cannot read: %s [%s]\n", command, path.c_str(), why.c_str(), id.c_str());
  return kUsageError;
}

// Copies ordinary characters one by one and treats each run of white space as a unit. For example,
// "a\n  b" becomes "a b", "a  b" keeps both blanks, and "\nab\n" becomes "ab".
std::string fold_message(const std::string& message) {
  std::string out;
  out.reserve(message.size());
  for (std::size_t i = 0; i < message.size();) {
    // A run of blanks, tabs and line ends; it folds when it holds a line end.
    std::size_t end = i;
    bool breaks = false;
    // strchr also matches the terminating zero of its list, so without the last test a zero
    // character inside the message would count as white space.
    while (end < message.size() && std::strchr(" \t\r\n", message[end]) != nullptr && message[end] != '\0') {
      breaks = breaks || message[end] == '\n' || message[end] == '\r';
      ++end;
    }
    if (end == i) {
      out += message[i++];
      continue;
    }
    // A run with a line break yields a blank only when text stands on both sides: i is 0 for a
    // leading run, and end equals the size for a trailing one.
    if (!breaks) {
      out.append(message, i, end - i);
    } else if (i > 0 && end < message.size()) {
      out += ' ';
    }
    i = end;
  }
  return out;
}

void print_error(const std::string& path, Place place, const std::string& message, const std::string& id) {
  std::printf("%s:%zu:%zu: error: %s [%s]\n", path.c_str(), place.line, place.column,
              fold_message(message).c_str(), id.c_str());
}

void print_file_error(const std::string& path, const fl::except::IUserException& e) {
  print_error(path, Place{}, e.what(), e.GetID());
}

// The offset counts 16-bit units for a UTF-16 file and bytes otherwise, so the place must be
// computed over the matching buffer.
void print_bad_text(const SourceFile& file, std::size_t offset) {
  const Place place = file.utf16 ? place_of(file.units.data(), file.units.size(), offset)
                                 : place_of(file.bytes.data(), file.bytes.size(), offset);
  const lt::m_illegal_character id{std::string()};
  print_error(file.path, place, catalogue_text(id), id.getName());
}

bool read_or_report(const char* command, const std::string& path, SourceFile* file, FileKind kind) {
  std::string why;
  if (read_source_file(path, file, &why, kind)) return true;
  // file->pfile is used even though the read failed, to choose the message id. The returned status
  // is dropped, so a caller turns false into its own exit status.
  unreadable_file(command, path, file->pfile, why);
  return false;
}

}  // namespace mfe_tool
