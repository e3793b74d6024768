#pragma once

// Builds a P-file image from a source file's raw tokens: sorts each token by
// its raw kind's class, interns the kept texts in the seven string tables,
// then encodes, compresses and scrambles the payload behind its header.
// Memory comes from the host utility allocator; everything the encoder holds
// is released by its destructor, also when an error passes.

#include <cstddef>
#include <cstdint>

#include "frontend/pfile/pfile_format.h"
#include "frontend/pfile/pfile_image.h"
#include "frontend/pfile/str_tbl.h"

class PfileEncoder {
 public:
  PfileEncoder() = default;
  ~PfileEncoder();
  PfileEncoder(const PfileEncoder&) = delete;
  PfileEncoder& operator=(const PfileEncoder&) = delete;

  // Takes one raw token. A token of the refuse class raises `screen` with
  // its kind; a kept text holding a NUL byte raises `NullChar`.
  void add(unsigned raw_kind, const unsigned char* text, std::size_t length);

  // Encodes the tokens taken so far into a P-file whose second version
  // string is "v01.00" when `flag` is set, scrambled with `seed` (0-255).
  PfileImage finish(bool flag, unsigned seed);

  std::size_t tokenCount() const { return token_count_; }
  const StrTbl& table(std::size_t t) const { return tables_[t]; }

 private:
  void append(std::uint32_t entry);

  StrTbl tables_[pfile::kTableCount];
  std::uint32_t* tokens_ = nullptr;  // raw kind, or (index << 8) | raw kind
  std::size_t token_count_ = 0;
  std::size_t token_capacity_ = 0;
  std::size_t string_count_ = 0;     // strings of all tables
};
