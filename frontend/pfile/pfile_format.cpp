#include "frontend/pfile/pfile_format.h"

#include <cstring>

#include "diagnostics/msgid_exception.h"
#include "frontend/pfile/pfile_scramble_table.h"

namespace pfile {

namespace {

// The writer's class of every raw kind (K keep, T table, B block-comment
// line, D drop, R refuse).
constexpr RawClass K = RawClass::keep, T = RawClass::table, B = RawClass::block_comment_line,
                   D = RawClass::drop, R = RawClass::refuse;
constexpr RawClass kClass[128] = {
    K, K, K, K, K, K, K, K, K, K, K, K, K, K, R, K,  // 0-15
    K, R, R, R, K, K, K, K, R, K, R, R, K, R, K, K,  // 16-31
    K, K, R, R, R, R, R, R, T, K, T, T, T, T, T, K,  // 32-47
    R, R, K, K, K, K, K, K, K, K, R, R, K, K, K, K,  // 48-63
    R, R, R, R, R, R, K, K, K, K, K, K, K, R, R, R,  // 64-79
    K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K,  // 80-95
    R, R, R, R, K, K, B, D, R, D, B, B, B, D, T, D,  // 96-111
    R, R, R, R, D, R, R, R, R, R, R, R, R, R, R, R,  // 112-127
};

// Raw kind of each table, in table order. Kinds 45 and 46 are swapped with
// respect to table order: shell escapes (46) are table 4, command-syntax
// arguments (45) table 5.
constexpr unsigned kTableKinds[kTableCount] = {40, 42, 43, 44, 46, 45, 110};

}  // namespace

RawClass pfile_class(unsigned raw_kind) { return raw_kind < 128 ? kClass[raw_kind] : RawClass::refuse; }

int table_of(unsigned raw_kind) {
  for (std::size_t t = 0; t < kTableCount; ++t) {
    if (kTableKinds[t] == raw_kind) return static_cast<int>(t);
  }
  return -1;
}

unsigned table_raw_kind(std::size_t table) { return kTableKinds[table]; }

bool is_written_small_code(unsigned code) {
  return code < 128 && (kClass[code] == RawClass::keep || code == kRawBlockCommentLine);
}

void crypt(void* buffer, unsigned long length, unsigned long seed) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  const unsigned long groups = length / 4;
  for (unsigned long i = 0; i < groups; ++i) {
    unsigned char* g = bytes + 4 * i;
    const std::uint32_t key = kScrambleTable[(seed + i) % 256];
    g[0] ^= static_cast<unsigned char>(key);
    g[1] ^= static_cast<unsigned char>(key >> 8);
    g[2] ^= static_cast<unsigned char>(key >> 16);
    g[3] ^= static_cast<unsigned char>(key >> 24);
  }
}

std::uint32_t pfile_header_checksum(const unsigned char* header) {
  std::uint32_t sum = 0;
  for (unsigned i = 0; i < kHeaderSize; ++i) {
    if (i >= kChecksumAt && i < kChecksumAt + 4) continue;
    sum ^= static_cast<std::uint32_t>(header[i]) << i;
  }
  return sum ^ kChecksumConstant;
}

bool is_pfile_version_string(const unsigned char* text) {
  auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  return text[0] == 'v' && digit(text[1]) && digit(text[2]) && text[3] == '.' && digit(text[4]) &&
         digit(text[5]);
}

void check_pfile_version_string(const unsigned char* text) {
  if (!is_pfile_version_string(text)) mxErrMsgId(ORVANT::legacy_two_part::version());
}

std::size_t encode_code(std::uint32_t code, unsigned char* out) {
  if (code < 0x80) {
    out[0] = static_cast<unsigned char>(code);
    return 1;
  }
  if (code < 0x4000) {
    out[0] = static_cast<unsigned char>(0x80 | (code >> 8));
    out[1] = static_cast<unsigned char>(code);
    return 2;
  }
  out[0] = static_cast<unsigned char>(0xC0 | ((code >> 16) & 0x3F));
  out[1] = static_cast<unsigned char>(code >> 8);
  out[2] = static_cast<unsigned char>(code);
  return 3;
}

}  // namespace pfile

bool isValidNewPfileVersion(char* header) {
  const auto* h = reinterpret_cast<const unsigned char*>(header);
  pfile::check_pfile_version_string(h + pfile::kFirstVersionAt);
  pfile::check_pfile_version_string(h + pfile::kSecondVersionAt);
  const char* second = header + pfile::kSecondVersionAt;
  return std::memcmp(second, pfile::kVersionOld, pfile::kVersionLength) >= 0 &&
         std::memcmp(second, pfile::kVersionCurrent, pfile::kVersionLength) <= 0;
}
