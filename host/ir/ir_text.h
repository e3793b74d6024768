#pragma once

// UTF-16 text as UTF-8 (a lone surrogate becomes U+FFFD). Internal to the
// IR library.

#include <cstddef>
#include <string>

namespace mps_detail {
std::string utf8_of(const char16_t* text, std::size_t length);
}  // namespace mps_detail
