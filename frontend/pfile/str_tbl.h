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
  std::int32_t entry_capacity = 0;   // entries allocated for offsets
  std::int32_t count = 0;            // number of strings
  // The index that enter() looks texts up in: an open-addressed hash table
  // of entry numbers (-1 for a free slot), at most half full, so that a
  // lookup costs one probe or a few whatever the number of strings. It
  // belongs to the writer; nothing of it is stored in a P-file.
  std::int32_t* slots = nullptr;
  std::uint32_t slot_count = 0;      // a power of two, or 0 before the first string

  StrTbl() = default;
  ~StrTbl() { release(); }
  StrTbl(const StrTbl&) = delete;
  StrTbl& operator=(const StrTbl&) = delete;

  // Index of the `length` bytes at `text`, added when not yet present.
  int enter(const unsigned char* text, int length);
  // Appends the string and its NUL and records its offset; count is unchanged.
  void put(const unsigned char* text, int length);
  // Frees text, offsets and the index and empties the table.
  void release();

  // String i (0 <= i < count).
  const char* string(std::size_t i) const { return text + offsets[i]; }

  // The hash of a text, over all of its bytes.
  static std::uint32_t hash_of(const unsigned char* text, std::size_t length);

 private:
  // Bytes of string e, its NUL not counted (as put() stored it).
  std::size_t length_of(std::int32_t e) const;
  // Makes room in the index for one more entry.
  void grow_index();
};
