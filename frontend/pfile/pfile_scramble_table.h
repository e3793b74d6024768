#pragma once

#include <cstdint>

namespace pfile {

// The 256 words that scramble a P-file body, and the constant folded into
// every header checksum. Stored P-files depend on these exact values: they
// must never change.
extern const std::uint32_t kScrambleTable[256];
inline constexpr std::uint32_t kChecksumConstant = 0x65B06334u;

}  // namespace pfile
