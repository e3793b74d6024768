#pragma once

#include <type_traits>
#include <utility>

namespace fl::util {

// Holds one cleanup callback and runs it exactly once when the guard is
// destroyed, unless the guard was cancelled first. The usual pattern: make
// an object, guard its release, do the work that may throw, then cancel
// (the object now belongs elsewhere) or invoke (it was temporary).
//
// The guard is of its callback's type (deduced: `scope_guard g([&] {...});`),
// kept inside it, so that guarding costs neither an allocation nor an
// indirect call: the translation makes guards on every name and statement.
template <class F>
class scope_guard {
 public:
  template <class G, class = std::enable_if_t<std::is_constructible_v<F, G&&>>>
  explicit scope_guard(G&& cleanup) noexcept(std::is_nothrow_constructible_v<F, G&&>)
      : cleanup_(std::forward<G>(cleanup)) {}
  scope_guard(const scope_guard&) = delete;
  scope_guard& operator=(const scope_guard&) = delete;
  scope_guard& operator=(scope_guard&&) = delete;
  // The callback moves with the guard: only the new guard runs it.
  scope_guard(scope_guard&& other) noexcept(std::is_nothrow_move_constructible_v<F>)
      : cleanup_(std::move_if_noexcept(other.cleanup_)), active_(other.active_) {
    other.active_ = false;
  }
  // Runs the cleanup if it is still held. An exception of the cleanup is
  // dropped: one thrown while the stack unwinds would end the program.
  ~scope_guard() {
    if (!active_) return;
    active_ = false;
    try {
      cleanup_();
    } catch (...) {
    }
  }

  // Drops the cleanup without running it.
  void cancel() noexcept { active_ = false; }
  void dismiss() noexcept { cancel(); }
  // Runs the cleanup now, at most once: the guard is empty before the call,
  // so a cleanup that throws (its exception leaves here) never runs again.
  void invoke() {
    if (!active_) return;
    active_ = false;
    cleanup_();
  }
  bool active() const noexcept { return active_; }

 private:
  F cleanup_;
  bool active_ = true;
};

template <class G>
scope_guard(G) -> scope_guard<G>;

}  // namespace fl::util
