#include "ir/uchar_bidi_map.h"

#include <algorithm>
#include <functional>
#include <type_traits>

namespace m_ir {

namespace {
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
using pair_t = std::pair<const char16_t*, const char*>;
}  // namespace

const char* uchar_bidi_map::find_ascii(const char16_t* utf16) const {
  return find_pair<&pair_t::first, &pair_t::second>(pairs_, ordered_, utf16);
}

const char16_t* uchar_bidi_map::find_utf16(const char* ascii) const {
  return find_pair<&pair_t::second, &pair_t::first>(pairs_, ordered_, ascii);
}

void uchar_bidi_map::clear() {
  pairs_.clear();
  ordered_ = true;
}

}  // namespace m_ir
