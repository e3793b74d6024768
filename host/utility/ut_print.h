#pragma once

#include <string>

// Formatted printing to the host's command window (standard output here).
// Tests can capture what is printed instead.
int utPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whether printed messages may carry clickable links ("hot" output), and
// whether the host's hot links are on. Both settable.
int utPrintfIsHot();
void utSetPrintfIsHot(int hot);
bool utGetHotLinks();
void utSetHotLinks(bool on);

namespace mfehost::utility {
// Starts capturing utPrintf output (discarding any earlier capture).
void begin_print_capture();
// Stops capturing and returns what was captured.
std::string end_print_capture();
}  // namespace mfehost::utility
