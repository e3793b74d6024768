#pragma once

#include <cstdint>
#include <optional>

// The host's performance timer: a monotonic count of nanoseconds, from the
// steady clock's own origin (so its low bits differ from call to call and
// from run to run, the first call included). With `restart` the count starts
// again from 0. The P-file writer takes its scrambling seed from the low bits.
std::uint64_t utPERFtic(bool restart);

namespace mfehost::utility {
// Pins the value utPERFtic returns (for reproducible output in tests);
// nullopt lets the timer run again.
void set_perf_tic(std::optional<std::uint64_t> value);
}  // namespace mfehost::utility
