#include "ir/uchar_bidi_map.h"

#include <algorithm>
#include <functional>

namespace m_ir {

void uchar_bidi_map::insert(const char16_t* utf16, const char* ascii) {
  if (!pairs_.empty()) {
    const auto& last = pairs_.back();
    if (last.first == utf16) return;
    if (std::less<const char16_t*>()(utf16, last.first) || std::less<const char*>()(ascii, last.second)) {
      ordered_ = false;
    }
  }
  pairs_.emplace_back(utf16, ascii);
}

const char* uchar_bidi_map::find_ascii(const char16_t* utf16) const {
  if (ordered_) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), utf16, [](const auto& p, const char16_t* k) {
      return std::less<const char16_t*>()(p.first, k);
    });
    return it != pairs_.end() && it->first == utf16 ? it->second : nullptr;
  }
  for (const auto& p : pairs_) {
    if (p.first == utf16) return p.second;
  }
  return nullptr;
}

const char16_t* uchar_bidi_map::find_utf16(const char* ascii) const {
  if (ordered_) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), ascii, [](const auto& p, const char* k) {
      return std::less<const char*>()(p.second, k);
    });
    return it != pairs_.end() && it->second == ascii ? it->first : nullptr;
  }
  for (const auto& p : pairs_) {
    if (p.second == ascii) return p.first;
  }
  return nullptr;
}

void uchar_bidi_map::clear() {
  pairs_.clear();
  ordered_ = true;
}

}  // namespace m_ir
