#pragma once

// A growable text of T units that is always NUL-terminated, with room for
// 511 units (and the NUL) inside the object, so that the short texts the
// parser rebuilds from tokens need no heap storage. It grows by at least half
// its capacity, so long texts are built in amortised linear time.

#include <cstdint>

template <class T>
class Stringer_T {
 public:
  static constexpr unsigned kInlineUnits = 512;

  Stringer_T();
  ~Stringer_T();
  Stringer_T(const Stringer_T&) = delete;
  Stringer_T& operator=(const Stringer_T&) = delete;

  // Appends the NUL-terminated text s (null appends nothing).
  void add(const T* s);
  // Appends exactly n units of s, 0 units included. When the storage cannot
  // grow, std::bad_alloc is thrown and the text is unchanged.
  void add(const T* s, unsigned n);
  // Appends one 0 unit as part of the text; returns the text's length in
  // units, that 0 included.
  std::uint32_t cap();
  const T* text() const { return start; }
  // Units in the text (not counting the terminating NUL).
  std::uint32_t size() const { return static_cast<std::uint32_t>(end - start); }
  // Empties the text and keeps the storage.
  void clear();
  // Units of storage in use (inline or heap).
  std::uint64_t capacity() const { return static_cast<std::uint64_t>(limit - start); }
  bool on_heap() const { return start != inline_storage; }

 private:
  void grow(unsigned n);

  T inline_storage[kInlineUnits];
  T* start;  // the storage in use
  T* end;    // where the terminating NUL stands
  T* limit;  // one past the storage in use
};

extern template class Stringer_T<char>;
extern template class Stringer_T<char16_t>;
