/*
 * Counts nanoseconds from a movable origin, unless a pinned value stands in for the clock; the
 * state is atomic, with no lock.
 */
#include <utility/ut_perf.h>

#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> pinned{false};
std::atomic<std::uint64_t> pinned_value{0};

std::uint64_t now_ns() {
  const auto t = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  return static_cast<std::uint64_t>(t < 0 ? 0 : t);
}

// Where the count starts: the steady clock's own origin until a restart.
std::atomic<std::uint64_t> origin{0};

}  // namespace

std::uint64_t utPERFtic(bool restart) {
  if (pinned.load()) return pinned_value.load();
  const std::uint64_t t = now_ns();
  if (restart) {
    origin.store(t);
    return 0;
  }
  // A restart on another thread can store an origin later than t; the answer is then 0, not a
  // wrapped difference.
  const std::uint64_t from = origin.load();
  return t > from ? t - from : 0;
}

namespace mfehost::utility {

void set_perf_tic(std::optional<std::uint64_t> value) {
  // The value goes in before the flag, so a reader that sees the flag set finds it there.
  if (value) pinned_value.store(*value);
  pinned.store(value.has_value());
}

}  // namespace mfehost::utility
