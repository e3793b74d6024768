#pragma once

// The P-file writer: reads an M source file whole, cuts it into raw tokens,
// encodes them as a P-file and writes it. Every failure is a message-ID
// error: openMfile, allocateMfile, readMfile, zyrFile, screen, NullChar,
// m_unterminated_block_comment, unableToOpenPfile or nomem. The target is
// replaced only by a complete file.

#include <cstddef>
#include <cstdint>

#include <mfe/export.h>
#include <tokenizer/mtok.h>

// A raw tokenizer as the writer drives it: initialize with the whole text,
// then next_token until it returns 0. A packed token holds the raw kind in
// bits 0-6 and the length in bits 8-31; tokens follow each other without gaps.
class PfileScanner {
 public:
  virtual ~PfileScanner() = default;
  virtual void initialize(const unsigned char* text, std::uint32_t length) = 0;
  virtual std::uint32_t next_token() = 0;
  // Whether the text ended inside a block comment (asked after the last
  // token); a scanner without block comments answers no.
  virtual bool ends_in_block_comment() const { return false; }
};

// The host tokenizer, set up as the lexer sets up its own.
class MFE_API MtokPfileScanner : public PfileScanner {
 public:
  MtokPfileScanner() { MTOK_T<char>::initialize_state(&tok_.state); }
  void initialize(const unsigned char* text, std::uint32_t length) override { tok_.initialize(text, length, false); }
  std::uint32_t next_token() override { return tok_.next_token(); }
  bool ends_in_block_comment() const override { return tok_.in_block_comment(nullptr); }

 private:
  MTOK_T<char> tok_;
};

// Writes the P-file of `source_name` to `target_name`, cutting the source with
// the host tokenizer; `flag` selects the second version string ("v01.00" when
// true, "v00.00" when false).
MFE_API void mps_pwrite(char* source_name, char* target_name, bool flag);

// The same, cutting the source with
// `scanner`.
MFE_API void pwrite_with_scanner(const char* source_name, const char* target_name, bool flag,
                                 PfileScanner& scanner);

// Writes the P-file of a source text held in memory: `size` bytes at `text`,
// followed by a NUL. A text that ends inside a block comment is refused with
// m_unterminated_block_comment, located in `source_name` (no location when
// it is null), as the parser reports it. When the writer refuses a token
// (screen, NullChar, or that end), `*refused_at` receives its offset in the
// text before the error leaves.
MFE_API void pwrite_text(const unsigned char* text, std::size_t size, const char* source_name,
                         const char* target_name, bool flag, PfileScanner& scanner,
                         std::size_t* refused_at = nullptr);
