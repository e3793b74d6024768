#pragma once

// Stand-in for the host IR library's bidirectional map between positions in
// a UTF-16 text and the same positions in its ASCII copy. Entries are added in
// text order (the lexer records token starts as it reads them), which keeps
// both sides sorted and makes each lookup a binary search.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace m_ir {

class uchar_bidi_map {
 public:
  // Records a pair; a pair whose UTF-16 side is already the last one recorded
  // is not added again. Inline: the lexer records one pair per token.
  [[gnu::always_inline]] void insert(const char16_t* utf16, const char* ascii) {
    if (!pairs_.empty()) {
      const auto& last = pairs_.back();
      if (last.first == utf16) return;
      if (std::less<const char16_t*>()(utf16, last.first) || std::less<const char*>()(ascii, last.second))
          [[unlikely]] {
        ordered_ = false;
      }
    }
    pairs_.emplace_back(utf16, ascii);
  }
  // Makes room for at least n pairs, so that a known number of inserts does
  // not regrow the map.
  void reserve(std::size_t n) { pairs_.reserve(n); }
  // The ASCII position recorded for a UTF-16 position, or null.
  const char* find_ascii(const char16_t* utf16) const;
  // The UTF-16 position recorded for an ASCII position, or null.
  const char16_t* find_utf16(const char* ascii) const;
  void clear();
  std::size_t size() const { return pairs_.size(); }

 private:
  std::vector<std::pair<const char16_t*, const char*>> pairs_;
  bool ordered_ = true;  // both sides ascending (always, for lexer use)
};

}  // namespace m_ir
