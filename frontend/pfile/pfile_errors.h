#pragma once

// The errors that the P-file code raises from many places.

#include <cstdint>
#include <limits>

#include "diagnostics/msgid_exception.h"

namespace pfile {

// An allocation of the host utility allocator failed.
[[noreturn]] inline void raise_nomem() { mxErrMsgId(ORVANT::legacy_two_part::nomem()); }

// A source too large for the format: more strings than codes, a text beyond
// what the tokenizer takes, or a payload or body beyond 32 bits.
[[noreturn]] inline void raise_too_large() { mxErrMsgId(ORVANT::legacy_two_part::allocateMfile()); }

// A P-file whose contents cannot be decoded.
[[noreturn]] inline void raise_corrupt() { mxErrMsgId(ORVANT::legacy_two_part::corruptPfile_3()); }

inline constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

}  // namespace pfile
