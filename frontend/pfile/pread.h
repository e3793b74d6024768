#pragma once

// The P-file reader: decodes a whole P-file at once, then serves its tokens one
// at a time (raw tokenizer kind, NUL-terminated text, line number). A P-file
// is outside input: every size, count, code and table index is checked before
// it is used, and every malformed file raises one of the P-file message IDs
// (openPfile, corruptPfile_0 to _3, version), or nomem.

#include <cstddef>
#include <cstdint>

#include <mfe/export.h>

#include "frontend/pfile/pfile_format.h"
#include "frontend/pfile/str_tbl.h"

class MFE_API Pread {
 public:
  Pread() = default;
  ~Pread();
  Pread(const Pread&) = delete;
  Pread& operator=(const Pread&) = delete;

  // Reads and decodes the P-file at `path` (a NUL-terminated file name).
  void getData(const unsigned char* path);
  // Decodes a P-file held in memory; the buffer is left as it is.
  void getData(const unsigned char* buffer, unsigned long length);
  // Decodes the 32 header bytes; false when the checksum does not match.
  // Drops the tokens of any earlier read.
  bool getHeader(const unsigned char* header);
  // Decodes a body of body_size bytes, unscrambling it in place; the header
  // fields must be set.
  void getTokens(unsigned char* body);

  // Makes the next token current; at the end every step stays on the end.
  void step();
  // n steps forward, or -n steps back for a negative n.
  void step(int n);

  // Text of the current token, or of token i.
  const char* getSpelling() const { return getSpelling(current); }
  const char* getSpelling(int i) const;
  // Raw kind of the current token (0 at the end).
  unsigned getRawKind() const;
  int getLine() const { return line; }
  // A P-file holds no source text.
  const char* getM(unsigned char*, int) const { return ""; }

  std::uint32_t tokenCount() const { return token_count; }
  int currentIndex() const { return current; }
  const StrTbl& table(std::size_t t) const { return tables[t]; }
  std::uint32_t stringBase(std::size_t t) const { return string_bases[t]; }

 private:
  // Releases the arrays and tables, leaving an empty reader.
  void clear();
  void decodePayload(const unsigned char* payload, std::size_t size);
  void convertStringTable();

  char first_version[7] = {};
  char second_version[7] = {};
  std::uint32_t scramble_word = 0;
  std::uint32_t token_count = 0;         // tokens being served
  std::uint32_t header_token_count = 0;  // tokens the header announces
  std::uint32_t body_size = 0;
  std::uint32_t payload_size = 0;
  StrTbl tables[pfile::kTableCount];
  std::uint32_t string_bases[pfile::kTableCount] = {};
  std::uint32_t* raw_kinds = nullptr;
  std::uint32_t* string_indices = nullptr;
  std::int32_t current = -1;
  std::int32_t line = 1;
  std::int32_t next_line = 1;
};

// Wrappers for callers that hold only a reader pointer. The UTF-16 form does
// nothing: P-files hold 8-bit text only.
MFE_API void reset_pcode_buffer(Pread* reader, const unsigned char* buffer, unsigned long length);
MFE_API void reset_pcode_buffer(Pread* reader, const unsigned short* buffer, unsigned long length);
