#pragma once

// The errors that the P-file code raises from many places.

#include <cstdint>
#include <limits>

#include "diagnostics/msgid_exception.h"

namespace pfile {

// An allocation of the host utility allocator failed.
[[noreturn]] inline void raise_nomem() { mxErrMsgId(ORVANT::legacy_two_part::nomem()); }

// A source too large for the format: more strings than codes, or a text
// beyond what the tokenizer takes.
[[noreturn]] inline void raise_too_large() { mxErrMsgId(ORVANT::legacy_two_part::allocateMfile()); }

// A payload or body whose size does not fit the header's 32-bit fields: the
// host array library's numbered range error.
[[noreturn]] void raise_size_beyond_32_bits();

// A P-file whose contents cannot be decoded.
[[noreturn]] inline void raise_corrupt() { mxErrMsgId(ORVANT::legacy_two_part::corruptPfile_3()); }

inline constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

}  // namespace pfile
