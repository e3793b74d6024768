#pragma once

#include <functional>
#include <utility>

namespace fl::util {

// Holds one cleanup callback and runs it once when the guard is destroyed,
// unless the guard was dismissed first. A cleanup that throws while the stack
// is unwinding would end the program, so cleanups are expected not to throw.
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
  ~scope_guard() { invoke(); }

  // Cancels the cleanup: it will not run.
  void dismiss() noexcept { cleanup_ = nullptr; }
  // Runs the cleanup now (at most once).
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
