#pragma once

// An interning table of NUL-terminated strings, as the P-file writer builds
// its seven string tables and the reader holds them. Memory comes from the
// host utility allocator; running out raises `nomem` and leaves the table
// consistent, so that release() still frees everything.

#include <cstddef>
#include <cstdint>

struct StrTbl {
  char* text = nullptr;              // the strings one after another, each NUL-terminated
  std::int32_t text_capacity = 0;    // bytes allocated for text
  std::uint32_t text_length = 0;     // bytes of text in use, NULs included
  std::int32_t* offsets = nullptr;   // start of string i in text
  std::int32_t* links = nullptr;     // next entry of the same hash chain, -1 at its end
  std::int32_t entry_capacity = 0;   // entries allocated for offsets and links
  std::int32_t count = 0;            // number of strings
  std::int32_t buckets[256];         // first entry of each chain, -1 when empty

  StrTbl();
  ~StrTbl() { release(); }
  StrTbl(const StrTbl&) = delete;
  StrTbl& operator=(const StrTbl&) = delete;

  // Index of the `length` bytes at `text`, added when not yet present.
  int enter(const unsigned char* text, int length);
  // Appends the string and its NUL and records its offset; count is unchanged.
  void put(const unsigned char* text, int length);
  // Frees text, offsets and links and empties the table.
  void release();

  // String i (0 <= i < count).
  const char* string(std::size_t i) const { return text + offsets[i]; }

  // The hash bucket of a text.
  static unsigned bucket_of(const unsigned char* text, int length);

 private:
  // Bytes of string e, its NUL not counted (as put() stored it).
  std::size_t length_of(std::int32_t e) const;
};
