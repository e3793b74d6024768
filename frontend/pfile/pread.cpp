#include "frontend/pfile/pread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include <fl/i18n.h>
#include <fl/scope_guard.h>
#include <services/services.h>
#include <utility/ut_memory.h>

#include "diagnostics/msgid_exception.h"
#include "frontend/pfile/pfile_raise.h"
#include "frontend/pfile/raw_spellings.h"
#include "frontend/text/text_utils.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

// Deflate cannot expand one input byte into more than 1032 output bytes, so a
// payload size beyond that ratio to the body is a lie.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// Indexes and line numbers are 32-bit signed; a stream that would overflow
// them cannot be served.
constexpr std::uint64_t kMaxTokens = std::numeric_limits<std::int32_t>::max() - 1;


void* checked_alloc(std::size_t size) {
  void* p = utMalloc(size == 0 ? 1 : size);
  if (p == nullptr) pfile::raise_nomem();
  return p;
}

bool is_line_end(std::uint32_t kind) { return kind >= pfile::kRawLineEnd1 && kind <= pfile::kRawBlockCommentLine; }

// Fills `table.offsets` with the start of each of its `count` strings;
// false when the text does not hold exactly that many NUL-terminated strings.
bool index_strings(StrTbl& table) {
  const std::size_t n = static_cast<std::size_t>(table.count);
  table.offsets = static_cast<std::int32_t*>(checked_alloc(n * sizeof(std::int32_t)));
  std::size_t pos = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (pos >= table.text_length) return false;
    const void* nul = std::memchr(table.text + pos, 0, table.text_length - pos);
    if (nul == nullptr) return false;
    table.offsets[i] = static_cast<std::int32_t>(pos);
    pos = static_cast<std::size_t>(static_cast<const char*>(nul) - table.text) + 1;
  }
  return pos == table.text_length;
}

// Replaces a table's text by a copy of `bytes`.
void set_text(StrTbl& table, const char* bytes, std::size_t length) {
  if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) pfile::raise_corrupt();
  utFree(table.text);
  table.text = nullptr;
  table.text_length = 0;
  table.text_capacity = 0;
  table.text = static_cast<char*>(checked_alloc(length));
  std::memcpy(table.text, bytes, length);
  table.text_length = static_cast<std::uint32_t>(length);
  table.text_capacity = static_cast<std::int32_t>(length);
}

}  // namespace

Pread::~Pread() { clear(); }

void Pread::clear() {
  for (auto& t : tables) t.release();
  utFree(raw_kinds);
  utFree(string_indices);
  raw_kinds = nullptr;
  string_indices = nullptr;
  token_count = 0;
  std::memset(string_bases, 0, sizeof string_bases);
  current = -1;
  line = 1;
  next_line = 1;
}

void Pread::getData(const unsigned char* path) {
  clear();
  // Opened without blocking, so that a FIFO cannot hang the reader; only a
  // regular file has a size to bound the body by.
  const int fd = open(reinterpret_cast<const char*>(path), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) mxErrMsgId(lt::openPfile());
  struct stat st;
  std::FILE* f = nullptr;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (f = fdopen(fd, "rb")) == nullptr) {
    close(fd);
    mxErrMsgId(lt::openPfile());
  }
  fl::util::scope_guard close_file([f] { std::fclose(f); });

  unsigned char header[pfile::kHeaderSize];
  if (std::fread(header, 1, sizeof header, f) != sizeof header) mxErrMsgId(lt::corruptPfile_2());
  if (!getHeader(header)) mxErrMsgId(lt::corruptPfile_0());
  const auto file_size = static_cast<std::uint64_t>(st.st_size);
  if (file_size < pfile::kHeaderSize + std::uint64_t{body_size}) mxErrMsgId(lt::corruptPfile_1());

  auto* body = static_cast<unsigned char*>(checked_alloc(body_size));
  fl::util::scope_guard free_body([body] { utFree(body); });
  if (std::fread(body, 1, body_size, f) != body_size) mxErrMsgId(lt::corruptPfile_1());
  close_file.invoke();
  getTokens(body);
}

void Pread::getData(const unsigned char* buffer, unsigned long length) {
  clear();
  if (buffer == nullptr || length < pfile::kHeaderSize) mxErrMsgId(lt::corruptPfile_2());
  if (!getHeader(buffer)) mxErrMsgId(lt::corruptPfile_0());
  if (length - pfile::kHeaderSize < body_size) mxErrMsgId(lt::corruptPfile_1());
  auto* body = static_cast<unsigned char*>(checked_alloc(body_size));
  fl::util::scope_guard free_body([body] { utFree(body); });
  std::memcpy(body, buffer + pfile::kHeaderSize, body_size);
  getTokens(body);
}

bool Pread::getHeader(const unsigned char* header) {
  // The old tokens go first, so that no field describes arrays it does not own.
  clear();
  std::memcpy(first_version, header + pfile::kFirstVersionAt, pfile::kVersionLength);
  first_version[pfile::kVersionLength] = '\0';
  pfile::check_pfile_version_string(header + pfile::kFirstVersionAt);
  std::memcpy(second_version, header + pfile::kSecondVersionAt, pfile::kVersionLength);
  second_version[pfile::kVersionLength] = '\0';
  pfile::check_pfile_version_string(header + pfile::kSecondVersionAt);
  scramble_word = pfile::get_be32(header + pfile::kScrambleWordAt);
  body_size = pfile::get_be32(header + pfile::kBodySizeAt);
  payload_size = pfile::get_be32(header + pfile::kPayloadSizeAt);
  const std::uint32_t tokens = pfile::get_be32(header + pfile::kTokenCountAt);
  const bool ok = pfile::get_be32(header + pfile::kChecksumAt) == pfile::pfile_header_checksum(header);
  // token_count sizes the token arrays; it is only taken once they exist.
  header_token_count = tokens;
  return ok;
}

void Pread::getTokens(unsigned char* body) {
  fl::util::scope_guard empty_on_error([this] { clear(); });
  pfile::crypt(body, body_size, pfile::scramble_seed(scramble_word));

  // Bound the payload by what the body can hold before allocating it.
  if (payload_size < pfile::kCountsSize ||
      std::uint64_t{payload_size} > std::uint64_t{body_size} * kMaxInflateRatio ||
      std::uint64_t{header_token_count} > payload_size - pfile::kCountsSize) {
    pfile::raise_corrupt();
  }
  auto* payload = static_cast<unsigned char*>(checked_alloc(payload_size));
  fl::util::scope_guard free_payload([payload] { utFree(payload); });
  uLongf produced = payload_size;
  const int rc = uncompress(payload, &produced, body, body_size);
  if (rc == Z_MEM_ERROR) pfile::raise_nomem();
  if (rc != Z_OK || produced != payload_size) pfile::raise_corrupt();

  decodePayload(payload, payload_size);
  empty_on_error.dismiss();
}

void Pread::decodePayload(const unsigned char* payload, std::size_t size) {
  std::uint64_t strings = 0;
  std::uint32_t counts[pfile::kTableCount];
  for (std::size_t t = 0; t < pfile::kTableCount; ++t) {
    counts[t] = pfile::get_be32(payload + 4 * t);
    strings += counts[t];
  }
  // Every string takes at least its NUL byte.
  if (strings > pfile::kMaxTableStrings || strings > size - pfile::kCountsSize) pfile::raise_corrupt();

  // Find each table's extent by counting its strings' NULs, inside the payload.
  std::size_t pos = pfile::kCountsSize;
  for (std::size_t t = 0; t < pfile::kTableCount; ++t) {
    const std::size_t start = pos;
    for (std::uint32_t j = 0; j < counts[t]; ++j) {
      if (pos >= size) pfile::raise_corrupt();
      const void* nul = std::memchr(payload + pos, 0, size - pos);
      if (nul == nullptr) pfile::raise_corrupt();
      pos = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - payload) + 1;
    }
    StrTbl& table = tables[t];
    table.count = static_cast<std::int32_t>(counts[t]);
    if (pos > start) set_text(table, reinterpret_cast<const char*>(payload + start), pos - start);
  }
  const std::size_t codes_at = pos;
  convertStringTable();
  for (auto& table : tables) {
    if (!index_strings(table)) pfile::raise_corrupt();
  }

  string_bases[0] = pfile::kFirstTableCode;
  for (std::size_t t = 1; t < pfile::kTableCount; ++t) string_bases[t] = string_bases[t - 1] + counts[t - 1];
  const std::uint64_t code_end = std::uint64_t{pfile::kFirstTableCode} + strings;

  // Every code takes at least one byte.
  const std::uint64_t n = header_token_count;
  if (n > size - codes_at || n > kMaxTokens) pfile::raise_corrupt();
  raw_kinds = static_cast<std::uint32_t*>(checked_alloc((n + 1) * sizeof(std::uint32_t)));
  string_indices = static_cast<std::uint32_t*>(checked_alloc((n + 1) * sizeof(std::uint32_t)));

  std::uint64_t line_ends = 0;
  pos = codes_at;
  for (std::uint64_t i = 0; i < n; ++i) {
    if (pos >= size) pfile::raise_corrupt();
    const unsigned char b0 = payload[pos];
    std::uint32_t code;
    if (b0 < 0x80) {
      code = b0;
      pos += 1;
      if (!pfile::is_written_small_code(code)) pfile::raise_corrupt();
      raw_kinds[i] = code;
      string_indices[i] = 0;
      if (is_line_end(code)) ++line_ends;
      continue;
    }
    if ((b0 & 0xC0) == 0x80) {
      if (size - pos < 2) pfile::raise_corrupt();
      code = (std::uint32_t{b0} & 0x3F) << 8 | payload[pos + 1];
      pos += 2;
      if (code < 0x80) pfile::raise_corrupt();  // the writer uses the shortest form
    } else {
      if (size - pos < 3) pfile::raise_corrupt();
      code = (std::uint32_t{b0} & 0x3F) << 16 | std::uint32_t{payload[pos + 1]} << 8 | payload[pos + 2];
      pos += 3;
      if (code < 0x4000) pfile::raise_corrupt();
    }
    if (code >= code_end) pfile::raise_corrupt();
    // The highest table whose base is not above the code; an empty table
    // shares its base with the next one and so owns no code.
    std::size_t t = pfile::kTableCount - 1;
    while (string_bases[t] > code) --t;
    raw_kinds[i] = pfile::table_raw_kind(t);
    string_indices[i] = code - string_bases[t];
  }
  // Nothing follows the token stream in a payload the writer made.
  if (pos != size) pfile::raise_corrupt();
  if (line_ends > kMaxTokens) pfile::raise_corrupt();

  raw_kinds[n] = pfile::kRawEnd;
  string_indices[n] = 0;
  token_count = static_cast<std::uint32_t>(n);
  current = -1;
  next_line = 1;
  step();
}

// String literals were stored in the host's default character set; they are
// served as UTF-8. Text that is not valid in that set makes the file unreadable.
void Pread::convertStringTable() {
  StrTbl& table = tables[3];
  if (table.text_length == 0) return;
  std::string utf8;
  try {
    auto& to_utf16 = m_parser::get_thread_local_cvt<fl::i18n::codecvt_string_to_ustring>(svGetDefaultCharacterSet());
    auto& to_utf8 = m_parser::get_thread_local_cvt<fl::i18n::codecvt_ustring_to_string>("UTF-8");
    utf8 = to_utf8(to_utf16(table.text, table.text_length));
  } catch (const fl::i18n::conversion_error&) {
    pfile::raise_corrupt();
  } catch (const std::bad_alloc&) {
    pfile::raise_nomem();
  }
  set_text(table, utf8.data(), utf8.size());
}

void Pread::step() {
  if (raw_kinds == nullptr) return;
  for (;;) {
    line = next_line;
    if (current < static_cast<std::int64_t>(token_count)) ++current;
    const std::uint32_t k = raw_kinds[current];
    if (!is_line_end(k)) return;
    ++next_line;
    if (k != pfile::kRawBlockCommentLine) return;
  }
}

void Pread::step(int n) {
  if (raw_kinds == nullptr) return;
  if (n >= 0) {
    for (int i = 0; i < n; ++i) {
      step();
      // At the end nothing moves any more.
      if (current == static_cast<std::int64_t>(token_count) && line == next_line) break;
    }
    return;
  }
  const std::int64_t back = -static_cast<std::int64_t>(n);
  for (std::int64_t i = 0; i < back && current > 0; ++i) {
    std::uint32_t k;
    do {
      --current;
      k = raw_kinds[current];
      if (is_line_end(k)) --line;
    } while (k == pfile::kRawBlockCommentLine && current > 0);
  }
}

unsigned Pread::getRawKind() const {
  if (raw_kinds == nullptr || current < 0) return pfile::kRawEnd;
  return raw_kinds[current];
}

const char* Pread::getSpelling(int i) const {
  if (raw_kinds == nullptr || i < 0 || static_cast<std::int64_t>(i) > token_count) {
    return pfile_raw_spelling(pfile::kRawEnd);
  }
  const std::uint32_t kind = raw_kinds[i];
  const int t = pfile::table_of(kind);
  if (t < 0) return pfile_raw_spelling(kind);
  return tables[t].string(string_indices[i]);
}

void reset_pcode_buffer(Pread* reader, const unsigned char* buffer, unsigned long length) {
  reader->getData(buffer, length);
}

void reset_pcode_buffer(Pread*, const unsigned short*, unsigned long) {}

