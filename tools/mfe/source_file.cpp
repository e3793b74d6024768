// The one reader of source files that every mfe command uses.
#include "tools/mfe/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cerrno>
#include <cstring>

#include "frontend/lexer/lexer.h"

namespace mfe_tool {

namespace {

// Reads the whole file into one string of its size (no second copy).
bool read_bytes(const std::string& path, std::string* bytes, std::string* why) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  struct stat st;
  // Opening a directory read-only succeeds, so it has to be turned away here. errno means
  // something only when fstat failed, hence the separate flag for choosing the reason.
  const bool known = fstat(fd, &st) == 0;
  if (!known || S_ISDIR(st.st_mode)) {
    *why = std::strerror(known ? EISDIR : errno);
    // The reason is taken before close, which may set errno itself.
    close(fd);
    return false;
  }
  bytes->clear();
  // The size is only a hint that saves regrowth: the loop below reads until read returns 0, so a
  // pipe, or a file that grows meanwhile, still comes in whole.
  if (S_ISREG(st.st_mode)) bytes->reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal arrived before any byte was read; nothing is lost by asking again.
      if (errno == EINTR) continue;
      *why = std::strerror(errno);
      close(fd);
      return false;
    }
    bytes->append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

// UTF-16 bytes in the given order, after their mark, as units; an odd last
// byte stands as a lone surrogate's worth of bad text (0xDC00 + byte).
std::u16string units_of(const std::string& bytes, bool big_endian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // Starts past the two bytes of the mark. Little-endian FF FE 41 00 gives a = 0x41, b = 0x00 and
  // the one unit 0x0041.
  std::size_t i = 2;
  for (; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(big_endian ? a << 8 | b : b << 8 | a));
  }
  if (i < bytes.size()) units.push_back(static_cast<char16_t>(0xDC00 | static_cast<unsigned char>(bytes[i])));
  return units;
}

// UTF-8 to UTF-16; the offset of the first bad sequence when there is one.
std::optional<std::size_t> utf16_of(const std::string& text, std::u16string& out) {
  out.clear();
  // Enough for any input: a UTF-8 sequence never yields more units than it has bytes (four bytes
  // make two units).
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int64_t>(text.size());
  for (std::int64_t i = 0; i < length;) {
    const std::int64_t start = i;
    UChar32 c;
    // Moves i past the sequence and makes c negative when it is ill-formed, so the offset to
    // report is the one saved in start.
    U8_NEXT(s, i, length, c);
    if (c < 0) {
      out.clear();
      return static_cast<std::size_t>(start);
    }
    if (U16_LENGTH(c) == 1) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(static_cast<char16_t>(U16_LEAD(c)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    }
  }
  return std::nullopt;
}

// UTF-16 to UTF-8; the offset of the first lone surrogate when there is one.
std::optional<std::size_t> utf8_of(const std::u16string& text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  const auto length = static_cast<std::int64_t>(text.size());
  for (std::int64_t i = 0; i < length;) {
    const std::int64_t start = i;
    UChar32 c;
    U16_NEXT(text.data(), i, length, c);
    // U16_NEXT has already joined proper pairs, D83D DE00 into U+1F600 for example, so a surrogate
    // left in c has no partner.
    if (U_IS_SURROGATE(c)) {
      out.clear();
      return static_cast<std::size_t>(start);
    }
    char buffer[U8_MAX_LENGTH];
    std::int32_t n = 0;
    // This macro checks no bounds; U8_MAX_LENGTH bytes hold any code point.
    U8_APPEND_UNSAFE(buffer, n, c);
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

}  // namespace

bool read_source_file(const std::string& path, SourceFile* file, std::string* why, FileKind kind) {
  file->path = path;
  file->pfile = kind == FileKind::by_name && mps_is_pfile_name<char>(path.c_str());
  file->utf16 = false;
  file->units.clear();
  if (!read_bytes(path, &file->bytes, why)) return false;
  // Leaves before the mark tests, so a P-file's bytes are never cut or reinterpreted.
  if (file->pfile) return true;
  std::string& bytes = file->bytes;
  if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) {
    file->units = units_of(bytes, bytes[0] == '\xFE');
    file->utf16 = true;
    // Swapping with a temporary gives the storage back, where clear() could keep the capacity.
    std::string().swap(bytes);
  } else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    bytes.erase(0, 3);
  }
  return true;
}

template <>
std::optional<std::size_t> take_text<char>(SourceFile& file, std::string& out) {
  // P-files come this way too, since utf16 stays false for them. The move empties the file's text,
  // so it can be taken once.
  if (!file.utf16) {
    out = std::move(file.bytes);
    return std::nullopt;
  }
  const std::optional<std::size_t> bad = utf8_of(file.units, out);
  // On failure the units stay, because the returned offset points into them and callers pass the
  // file on to print_bad_text.
  if (!bad) std::u16string().swap(file.units);
  return bad;
}

template <>
std::optional<std::size_t> take_text<char16_t>(SourceFile& file, std::u16string& out) {
  if (file.utf16) {
    out = std::move(file.units);
    return std::nullopt;
  }
  const std::optional<std::size_t> bad = utf16_of(file.bytes, out);
  if (!bad) std::string().swap(file.bytes);
  return bad;
}

}  // namespace mfe_tool
