#pragma once

// How every mfe command reports. Three kinds of failure, read alike in all
// commands:
//   - an error in a file's contents, on the standard output, with exit
//     status 1: FILE:LINE:COL: error: MESSAGE [MESSAGE_ID]
//   - a file that cannot be read, on the standard error, with exit status 2
//     (the other files are still done):
//     mfe COMMAND: FILE: cannot read: REASON [MESSAGE_ID]
//   - a usage error, on the standard error, with exit status 2:
//     mfe COMMAND: WHAT IS WRONG (usage: mfe COMMAND ARGUMENTS)

#include <string>

#include <fl/except.h>

#include "tools/mfe/source_file.h"
#include "tools/mfe/text_places.h"

namespace mfe_tool {

// The exit statuses.
inline constexpr int kFileError = 1;
inline constexpr int kUsageError = 2;

// Prints a usage error of `command` ("pcode", "tokens", "parse", "check",
// "classdef", "ir", "fold", or null for mfe itself) and returns kUsageError.
int usage_error(const char* command, const std::string& why);
// The usage line of a command.
const char* usage_of(const char* command);

// Prints that `path` cannot be read and returns kUsageError.
int unreadable_file(const char* command, const std::string& path, bool pfile, const std::string& why);

// A message on one line: each run of white space that holds a line break
// becomes one blank, and one at either end is dropped.
std::string fold_message(const std::string& message);

// FILE:LINE:COL: error: MESSAGE [ID] on the standard output.
void print_error(const std::string& path, Place place, const std::string& message, const std::string& id);
// An error that belongs to the whole file (a damaged P-file, no memory), at
// line 1, column 1.
void print_file_error(const std::string& path, const fl::except::IUserException& e);

// Reports text that cannot be converted to the width a command reads it in:
// the first bad byte sequence of the file's own text, at `offset`, as an
// illegal character.
void print_bad_text(const SourceFile& file, std::size_t offset);

// Reads `path` for `command`; false (after reporting it) when it cannot be read.
bool read_or_report(const char* command, const std::string& path, SourceFile* file,
                    FileKind kind = FileKind::by_name);

}  // namespace mfe_tool
