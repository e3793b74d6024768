#include <utility/ut_perf.h>

#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> pinned{false};
std::atomic<std::uint64_t> pinned_value{0};

Clock::rep now() { return Clock::now().time_since_epoch().count(); }

// Where the count starts: the first call, or the last restart.
std::atomic<Clock::rep>& origin() {
  static std::atomic<Clock::rep> o{now()};
  return o;
}

}  // namespace

std::uint64_t utPERFtic(bool restart) {
  if (pinned.load()) return pinned_value.load();
  Clock::rep t = now();
  if (restart) {
    origin().store(t);
    return 0;
  }
  auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::duration(t - origin().load()));
  return static_cast<std::uint64_t>(elapsed.count() < 0 ? 0 : elapsed.count());
}

namespace mfehost::utility {

void set_perf_tic(std::optional<std::uint64_t> value) {
  if (value) pinned_value.store(*value);
  pinned.store(value.has_value());
}

}  // namespace mfehost::utility
