#include <array/mx_alloc_list.h>

namespace {
thread_local std::uint32_t depth = 0;
thread_local std::uint32_t mismatches = 0;
}  // namespace

mxAllocListToken mxEnterNewAllocListContext() noexcept { return mxAllocListToken{depth++}; }

void mxRestorePreviousAllocListContext(mxAllocListToken token) noexcept {
  if (token.depth + 1 != depth) ++mismatches;
  if (token.depth < depth) depth = token.depth;
}

namespace mfehost::array {

std::uint32_t alloc_list_depth() noexcept { return depth; }
std::uint32_t alloc_list_mismatches() noexcept { return mismatches; }
void clear_alloc_list_mismatches() noexcept { mismatches = 0; }

}  // namespace mfehost::array
