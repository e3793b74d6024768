#pragma once

// The P-file writer: reads an M source file whole, cuts it into raw tokens,
// encodes them as a P-file and writes it. Every failure is a message-ID
// error: openMfile, allocateMfile, readMfile, zyrFile, screen, NullChar,
// unableToOpenPfile or nomem. The target is replaced only by a complete file.

#include <cstdint>

#include <mfe/export.h>

// A raw tokenizer as the writer drives it: initialize with the whole text,
// then next_token until it returns 0. A packed token holds the raw kind in
// bits 0-6 and the length in bits 8-31; tokens follow each other without gaps.
class PfileScanner {
 public:
  virtual ~PfileScanner() = default;
  virtual void initialize(const unsigned char* text, std::uint32_t length) = 0;
  virtual std::uint32_t next_token() = 0;
};

// Writes the P-file of `source_name` to `target_name`, cutting the source with
// the host tokenizer; `flag` selects the second version string ("v01.00" when
// true, "v00.00" when false).
MFE_API void mps_pwrite(char* source_name, char* target_name, bool flag);

// The same, cutting the source with
// `scanner`.
MFE_API void pwrite_with_scanner(const char* source_name, const char* target_name, bool flag,
                                 PfileScanner& scanner);
