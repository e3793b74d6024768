#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace fl::util {

// Holds one cleanup callback and runs it exactly once when the guard is
// destroyed, unless the guard was cancelled first. The usual pattern: make
// an object, guard its release, do the work that may throw, then cancel
// (the object now belongs elsewhere) or invoke (it was temporary).
//
// A callback of a few captures (the usual lambda) is kept inside the guard,
// so that guarding costs no allocation; a larger one is kept on the heap.
class scope_guard {
 public:
  scope_guard() = default;
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, scope_guard>>>
  explicit scope_guard(F&& cleanup) {
    using Callback = std::decay_t<F>;
    if constexpr (fits_inside<Callback>()) {
      new (buffer_) Callback(std::forward<F>(cleanup));
      ops_ = &inside_ops<Callback>;
    } else {
      *reinterpret_cast<Callback**>(buffer_) = new Callback(std::forward<F>(cleanup));
      ops_ = &heap_ops<Callback>;
    }
  }
  scope_guard(const scope_guard&) = delete;
  scope_guard& operator=(const scope_guard&) = delete;
  scope_guard(scope_guard&& other) noexcept { take_from(other); }
  // Runs the cleanup if it is still held. An exception of the cleanup is
  // dropped: one thrown while the stack unwinds would end the program.
  ~scope_guard() {
    try {
      invoke();
    } catch (...) {
    }
  }

  // Drops the cleanup without running it.
  void cancel() noexcept {
    if (ops_ != nullptr) {
      ops_->destroy(buffer_);
      ops_ = nullptr;
    }
  }
  void dismiss() noexcept { cancel(); }
  // Runs the cleanup now, at most once: the guard is empty before the call,
  // so a cleanup that throws (its exception leaves here) never runs again.
  void invoke() {
    if (ops_ == nullptr) return;
    scope_guard running(std::move(*this));
    const ops* o = running.ops_;
    running.ops_ = nullptr;
    try {
      o->call(running.buffer_);
    } catch (...) {
      o->destroy(running.buffer_);
      throw;
    }
    o->destroy(running.buffer_);
  }
  bool active() const noexcept { return ops_ != nullptr; }

 private:
  static constexpr std::size_t kInsideBytes = 6 * sizeof(void*);

  // What the guard does with the callback it holds in `buffer_`.
  struct ops {
    void (*call)(void* buffer);
    void (*destroy)(void* buffer) noexcept;
    void (*move)(void* to, void* from) noexcept;  // leaves `from` destroyed
  };

  template <class Callback>
  static constexpr bool fits_inside() {
    return sizeof(Callback) <= kInsideBytes && alignof(Callback) <= alignof(std::max_align_t) &&
           std::is_nothrow_move_constructible_v<Callback>;
  }

  template <class Callback>
  static constexpr ops inside_ops = {
      [](void* b) { (*std::launder(static_cast<Callback*>(b)))(); },
      [](void* b) noexcept { std::launder(static_cast<Callback*>(b))->~Callback(); },
      [](void* to, void* from) noexcept {
        Callback* source = std::launder(static_cast<Callback*>(from));
        new (to) Callback(std::move(*source));
        source->~Callback();
      }};

  template <class Callback>
  static constexpr ops heap_ops = {
      [](void* b) { (**static_cast<Callback**>(b))(); },
      [](void* b) noexcept { delete *static_cast<Callback**>(b); },
      [](void* to, void* from) noexcept { *static_cast<Callback**>(to) = *static_cast<Callback**>(from); }};

  void take_from(scope_guard& other) noexcept {
    if (other.ops_ == nullptr) return;
    other.ops_->move(buffer_, other.buffer_);
    ops_ = other.ops_;
    other.ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char buffer_[kInsideBytes];
  const ops* ops_ = nullptr;
};

}  // namespace fl::util
