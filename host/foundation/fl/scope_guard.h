#pragma once

#include <functional>
#include <utility>

namespace fl::util {

// Holds one cleanup callback and runs it exactly once when the guard is
// destroyed, unless the guard was cancelled first. The usual pattern: make
// an object, guard its release, do the work that may throw, then cancel
// (the object now belongs elsewhere) or invoke (it was temporary).
class scope_guard {
 public:
  scope_guard() = default;
  template <class F>
  explicit scope_guard(F&& cleanup) : cleanup_(std::forward<F>(cleanup)) {}
  scope_guard(const scope_guard&) = delete;
  scope_guard& operator=(const scope_guard&) = delete;
  scope_guard(scope_guard&& other) noexcept : cleanup_(std::move(other.cleanup_)) {
    other.cleanup_ = nullptr;
  }
  // Runs the cleanup if it is still held. An exception of the cleanup is
  // dropped: one thrown while the stack unwinds would end the program.
  ~scope_guard() {
    try {
      invoke();
    } catch (...) {
    }
  }

  // Drops the cleanup without running it.
  void cancel() noexcept { cleanup_ = nullptr; }
  void dismiss() noexcept { cancel(); }
  // Runs the cleanup now, at most once: the guard is empty before the call,
  // so a cleanup that throws (its exception leaves here) never runs again.
  void invoke() {
    if (cleanup_) {
      auto f = std::move(cleanup_);
      cleanup_ = nullptr;
      f();
    }
  }
  bool active() const noexcept { return static_cast<bool>(cleanup_); }

 private:
  std::function<void()> cleanup_;
};

}  // namespace fl::util
