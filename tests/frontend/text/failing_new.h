#pragma once

// A test-only replacement of the global operator new (failing_new.cpp) that
// can fail allocations on request, and counts the blocks it hands out.

namespace failing_new {
// The nth allocation from now fails (1 = the next), and with `sticky` every
// one after it too, until disarm().
void fail_nth(long n, bool sticky = false);
void disarm();
// Blocks allocated through operator new and not yet deleted.
long live_blocks();

// Runs `op` once as it is (so that caches it fills on first use are in
// place), then with its 1st, 2nd, ... allocation failing until it runs
// through without failing. Each failing run must throw std::bad_alloc and
// leave no block behind. Returns the number of allocation points found.
template <class Op>
int walk_allocations(Op op, int limit = 2000);
}  // namespace failing_new

#include <gtest/gtest.h>

#include <new>

template <class Op>
int failing_new::walk_allocations(Op op, int limit) {
  op();
  for (int n = 1; n <= limit; ++n) {
    long before = live_blocks();
    bool failed = false;
    fail_nth(n);
    try {
      op();
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    disarm();
    if (!failed) return n - 1;
    EXPECT_EQ(live_blocks(), before) << "blocks left behind when allocation " << n << " failed";
  }
  ADD_FAILURE() << "operation still allocating after " << limit << " allocations";
  return limit;
}
