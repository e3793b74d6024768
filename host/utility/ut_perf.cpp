#include "utility/ut_perf.h"

#include <chrono>

unsigned long long utPERFtic(bool) {
  return static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
}
