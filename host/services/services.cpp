/*
 * Holds process-wide settings: a character set name that starts as UTF-8, read and written under
 * one mutex, and two independent atomic flags.
 */
#include <services/services.h>

#include <atomic>
#include <mutex>

namespace {
std::mutex charset_mutex;
std::string& charset_storage() {
  static std::string charset = "UTF-8";
  return charset;
}
std::atomic<bool> worker_mode{false};
std::atomic<bool> java_enabled{true};
}  // namespace

std::string svGetDefaultCharacterSet() {
  // The returned copy is made before the lock is released.
  std::lock_guard lock(charset_mutex);
  return charset_storage();
}

void svSetDefaultCharacterSet(const std::string& charset) {
  std::lock_guard lock(charset_mutex);
  charset_storage() = charset;
}

bool svIsWorkerMode() { return worker_mode.load(); }
void svSetWorkerMode(bool on) { worker_mode.store(on); }
bool svIsJavaEnabled() { return java_enabled.load(); }
void svSetJavaEnabled(bool on) { java_enabled.store(on); }
