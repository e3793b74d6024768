/*
 * Formats each message in full, then under one mutex either appends it to the capture buffer or
 * writes it to standard output. The two link settings are independent atomics that printing does
 * not consult.
 */
#include <utility/ut_print.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {
std::mutex print_mutex;
bool capturing = false;
std::string captured;
std::atomic<int> printf_is_hot{0};
std::atomic<bool> hot_links{false};
}  // namespace

int utPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // This pass only measures. It uses up its argument list, so it runs on a copy and leaves the
  // original for the real formatting.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) {
    va_end(args);
    return n;
  }
  std::vector<char> buf(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), format, args);
  va_end(args);
  std::lock_guard lock(print_mutex);
  if (capturing) {
    captured.append(buf.data(), static_cast<std::size_t>(n));
  } else {
    std::fwrite(buf.data(), 1, static_cast<std::size_t>(n), stdout);
  }
  return n;
}

int utPrintfIsHot() { return printf_is_hot.load(); }
void utSetPrintfIsHot(int hot) { printf_is_hot.store(hot); }
bool utGetHotLinks() { return hot_links.load(); }
void utSetHotLinks(bool on) { hot_links.store(on); }

namespace mfehost::utility {

void begin_print_capture() {
  std::lock_guard lock(print_mutex);
  capturing = true;
  captured.clear();
}

std::string end_print_capture() {
  std::lock_guard lock(print_mutex);
  capturing = false;
  std::string out;
  // The swap hands the text over and leaves the shared buffer empty.
  out.swap(captured);
  return out;
}

}  // namespace mfehost::utility
