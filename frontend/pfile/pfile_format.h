#pragma once

// The P-file format: a 32-byte header, then the body, a zlib stream of the
// payload scrambled word by word. The payload is seven string counts, seven
// string tables of NUL-terminated texts, then the token stream of one-, two-
// or three-byte codes. Every multi-byte integer is unsigned 32-bit big-endian.

#include <cstddef>
#include <cstdint>

#include <mfe/export.h>

namespace pfile {

inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kVersionLength = 6;
inline constexpr std::size_t kTableCount = 7;
inline constexpr std::size_t kCountsSize = 4 * kTableCount;  // payload bytes 0-27

// Header field offsets.
inline constexpr std::size_t kFirstVersionAt = 0;
inline constexpr std::size_t kSecondVersionAt = 6;
inline constexpr std::size_t kScrambleWordAt = 12;
inline constexpr std::size_t kChecksumAt = 16;
inline constexpr std::size_t kTokenCountAt = 20;
inline constexpr std::size_t kBodySizeAt = 24;
inline constexpr std::size_t kPayloadSizeAt = 28;

inline constexpr char kVersionCurrent[] = "v01.00";
inline constexpr char kVersionOld[] = "v00.00";

// Codes: below 128 a raw kind without text; from 128 a table string.
inline constexpr std::uint32_t kFirstTableCode = 128;
inline constexpr std::uint32_t kMaxCode = 4194303;  // largest three-byte code
inline constexpr std::uint32_t kMaxTableStrings = kMaxCode - kFirstTableCode + 1;

// Raw kinds the format treats specially.
inline constexpr unsigned kRawEnd = 0;
inline constexpr unsigned kRawLineEnd1 = 100;
inline constexpr unsigned kRawLineEnd2 = 101;
inline constexpr unsigned kRawLineEnd3 = 102;
inline constexpr unsigned kRawBlockCommentLine = 103;

// What the writer does with a raw kind.
enum class RawClass : unsigned char {
  keep,                // one-byte code equal to the raw kind
  table,               // code of the token's text in the table of its kind
  block_comment_line,  // one-byte code 103
  drop,                // nothing
  refuse,              // no P-file can be written
};

// The class of a raw kind (0-127); table_of gives the table of a table kind.
RawClass pfile_class(unsigned raw_kind);
// Table (0-6) that holds the texts of a raw kind, or -1.
int table_of(unsigned raw_kind);
// Raw kind whose texts table t (0-6) holds.
unsigned table_raw_kind(std::size_t table);

// Whether a one-byte code may appear in a stream that the writer made.
bool is_written_small_code(unsigned code);

// Big-endian 32-bit fields.
inline std::uint32_t get_be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}
inline void put_be32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// Scrambles or unscrambles `length` bytes in place: each whole 4-byte group i,
// as a little-endian word, is xor'ed with scramble-table entry (seed + i) mod
// 256. A trailing part of fewer than 4 bytes is left alone. Its own inverse.
void crypt(void* buffer, unsigned long length, unsigned long seed);

// Checksum of a 32-byte header; bytes 16-19 (where it is stored) take no part.
std::uint32_t pfile_header_checksum(const unsigned char* header);

// Whether the six characters at `text` read v, digit, digit, '.', digit, digit.
bool is_pfile_version_string(const unsigned char* text);
// As above, raising `version` when they do not.
void check_pfile_version_string(const unsigned char* text);

// Writes `code` in its shortest form at `out` (room for 3 bytes); returns the
// number of bytes written. `code` must not exceed kMaxCode.
std::size_t encode_code(std::uint32_t code, unsigned char* out);

// The scrambling seed carried by a header's scramble word.
inline unsigned scramble_seed(std::uint32_t scramble_word) { return (scramble_word >> 12) & 0xFF; }
// The scramble word for a seed: seed in bits 12-19, 28 in bits 0-11.
inline std::uint32_t make_scramble_word(unsigned seed) { return ((seed & 0xFFu) << 12) | 28u; }

}  // namespace pfile

// The version rule for a host holding a P-file header: both version strings
// must have the right form (else `version` is raised); true when the second
// lies between "v00.00" and "v01.00", both included.
MFE_API bool isValidNewPfileVersion(char* header);
