#include "tests/frontend/text/failing_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> countdown{0};
std::atomic<bool> sticky_failure{false};
std::atomic<bool> failing{false};
std::atomic<long> live{0};

bool should_fail() {
  if (failing.load(std::memory_order_relaxed)) return true;
  if (countdown.load(std::memory_order_relaxed) <= 0) return false;
  if (countdown.fetch_sub(1) != 1) return false;
  if (sticky_failure.load()) failing.store(true);
  return true;
}
}  // namespace

void failing_new::fail_nth(long n, bool sticky) {
  failing.store(false);
  sticky_failure.store(sticky);
  countdown.store(n);
}

void failing_new::disarm() {
  countdown.store(0);
  failing.store(false);
}

long failing_new::live_blocks() { return live.load(); }

void* operator new(std::size_t n) {
  if (should_fail()) throw std::bad_alloc();
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  live.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  live.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

// The no-throw forms belong to the same replaced set: left to the library,
// they would take blocks from an allocator the replaced delete does not
// match, and their allocations would be neither counted nor failed.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
