#pragma once

// Runs a test body on a thread with a small stack, so that a walk that
// recurses with the depth of its input fails the test by overflowing
// instead of passing on the main thread's large stack. An exception of the
// body is passed on to the caller.

#include <cstddef>
#include <functional>

namespace testsupport {

void run_on_small_stack(const std::function<void()>& f, std::size_t bytes = 256 * 1024);

}  // namespace testsupport
