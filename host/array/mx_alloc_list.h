#pragma once

// The host array library's allocation-list contexts. A caller opens a new
// context before it calls into a host component that may create arrays and
// restores the previous one with the token it got, also when the call
// throws. Contexts nest per thread; this stand-in keeps only their depth,
// which tests read to see that every context opened was closed again.

#include <cstdint>

// What mxEnterNewAllocListContext hands back: the depth it opened from.
struct mxAllocListToken {
  std::uint32_t depth;
};

// Opens a new allocation-list context on this thread.
mxAllocListToken mxEnterNewAllocListContext() noexcept;

// Closes the contexts opened since `token` was handed out, so that the depth
// is the token's again. A token that does not close the innermost context
// (restored twice, or out of order) is counted as a mismatch; it still
// closes whatever was opened after it, and restores nothing twice.
void mxRestorePreviousAllocListContext(mxAllocListToken token) noexcept;

namespace mfehost::array {

// Open allocation-list contexts on this thread.
std::uint32_t alloc_list_depth() noexcept;
// Restores on this thread whose token was not that of the innermost context.
std::uint32_t alloc_list_mismatches() noexcept;
// Forgets this thread's mismatches (the depth is left as it is).
void clear_alloc_list_mismatches() noexcept;

}  // namespace mfehost::array
