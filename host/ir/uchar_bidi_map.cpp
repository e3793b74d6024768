#include <ir/uchar_bidi_map.h>

#include <algorithm>
#include <functional>
#include <type_traits>

namespace m_ir {

namespace {
using pair_t = std::pair<const char16_t*, const char*>;

// The other side of the pair whose `Side` member is `key`, or null.
template <auto Side, auto Other, class Pairs, class Key>
auto find_pair(const Pairs& pairs, bool ordered, Key key) -> std::remove_cvref_t<decltype(pairs.front().*Other)> {
  if (ordered) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                               [](const auto& p, Key k) { return std::less<Key>()(p.*Side, k); });
    return it != pairs.end() && (*it).*Side == key ? (*it).*Other : nullptr;
  }
  for (const auto& p : pairs) {
    if (p.*Side == key) return p.*Other;
  }
  return nullptr;
}

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// The bits grow by doubling, and only to take a pair near those already
// kept: a pair far away (another text) goes to the list instead of making
// the bits huge and sparse.
constexpr std::size_t kMinWords = 1024;
}  // namespace

void uchar_bidi_map::insert_slow(const char16_t* utf16, const char* ascii) {
  std::uintptr_t d16 = address(utf16) - address(base16_);
  std::uintptr_t d8 = address(ascii) - address(base8_);
  std::size_t limit = std::max(bits_.size() * 2, kMinWords);
  if (d16 == 2 * d8 && (d8 >> 6) < limit) {
    bits_.resize(limit);
    insert(utf16, ascii);
    return;
  }
  if (!pairs_.empty()) {
    const auto& last = pairs_.back();
    if (last.first == utf16) return;
    if (std::less<const char16_t*>()(utf16, last.first) || std::less<const char*>()(ascii, last.second)) {
      ordered_ = false;
    }
  }
  pairs_.emplace_back(utf16, ascii);
}

void uchar_bidi_map::reserve(std::size_t n) {
  std::size_t words = n / 64 + 1;
  if (words > bits_.size()) bits_.resize(words);
}

const char* uchar_bidi_map::find_ascii(const char16_t* utf16) const {
  if (base16_) {
    std::uintptr_t d16 = address(utf16) - address(base16_);
    if (d16 % 2 == 0 && has_bit(d16 / 2)) return reinterpret_cast<const char*>(address(base8_) + d16 / 2);
  }
  return find_pair<&pair_t::first, &pair_t::second>(pairs_, ordered_, utf16);
}

const char16_t* uchar_bidi_map::find_utf16(const char* ascii) const {
  if (base8_) {
    std::uintptr_t d8 = address(ascii) - address(base8_);
    if (has_bit(d8)) return reinterpret_cast<const char16_t*>(address(base16_) + 2 * d8);
  }
  return find_pair<&pair_t::second, &pair_t::first>(pairs_, ordered_, ascii);
}

void uchar_bidi_map::clear() {
  // Only the words that were written are cleared, so that clearing after a
  // short text costs little however large the bits have grown.
  if (count_ != 0) std::fill_n(bits_.begin(), std::min(high_ + 1, bits_.size()), 0);
  high_ = 0;
  count_ = 0;
  base16_ = nullptr;
  base8_ = nullptr;
  pairs_.clear();
  ordered_ = true;
}

}  // namespace m_ir
