#pragma once

// Source files as every mfe command reads them. A file that starts with a
// UTF-16 byte-order mark (either order) is UTF-16 text; any other file is
// UTF-8 (a UTF-8 byte-order mark is dropped: it is no character of the
// source). A file named like a P-file is read as its bytes.

#include <cstddef>
#include <optional>
#include <string>

namespace mfe_tool {

struct SourceFile {
  std::string path;
  bool pfile = false;     // named like a P-file (.p or .P): `bytes` holds it as it is
  bool utf16 = false;     // began with a UTF-16 mark: `units` holds its text, mark dropped
  std::string bytes;      // the UTF-8 text, or the P-file
  std::u16string units;   // the text of a UTF-16 file, in this machine's order
};

// How a file is taken: by its name (a P-file when it is named like one), or
// as a source whatever its name.
enum class FileKind { by_name, source };

// Reads the file at `path`. False when it cannot be read, with the reason
// in *why ("No such file or directory", "Is a directory", ...).
bool read_source_file(const std::string& path, SourceFile* file, std::string* why,
                      FileKind kind = FileKind::by_name);

// The text of `file` in the width of T, for a parser or lexer of that width:
// UTF-8 for char, UTF-16 for char16_t, converted when the file holds the
// other one (its own storage is then released). Converting needs valid text:
// when it is not, the result is the offset of the first bad byte sequence
// (or lone surrogate) in the file's own text, and `out` is left empty.
// A P-file goes to a narrow reader as its bytes.
template <class T>
std::optional<std::size_t> take_text(SourceFile& file, std::basic_string<T>& out);

// The file name the parser and the translation are given for `path`, in
// the width of T. A bare file name, or a relative path whose first folder
// is a class folder ("@Name/Name.m"), is the file in the current folder and
// gets "./" before it: a class file's checks look for the separator before
// the class folder's "@".
template <class T>
std::basic_string<T> parser_file_name(const std::string& path) {
  std::basic_string<T> name;
  if (path.find_first_of("/\\") == std::string::npos || path.front() == '@') name = {T('.'), T('/')};
  name.append(path.begin(), path.end());
  return name;
}

}  // namespace mfe_tool
