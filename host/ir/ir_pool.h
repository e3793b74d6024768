#pragma once

// Storage of the IR library: objects of one size and arrays of pointers,
// taken from slabs of a memory context and given back to free lists, so
// that making and deleting terms costs no allocation of its own once the
// slabs are warm. Internal to the library.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct _memory_context;

namespace mps_detail {

// Raises the host's out-of-memory error.
[[noreturn]] void raise_nomem();
// A block from the memory context; raises instead of returning null.
void* allocate(_memory_context* memory, std::size_t size);

// Runs `make` and returns what it gives; when it throws, runs `undo` first
// (giving back what was made for it) and lets the exception go on.
template <class Make, class Undo>
auto or_undo(Make&& make, Undo&& undo) -> decltype(make()) {
  try {
    return make();
  } catch (...) {
    undo();
    throw;
  }
}

// Objects of one size (at least two words). A given-back object is taken
// again first; past those, objects come in order from the slabs, so that a
// pool whose objects were all given back (a translation released) hands out
// neighbouring memory again instead of a free list scattered over its slabs.
//
// A given-back object holds kGivenMark in its first word and the free
// list's link in its second, so that a walk over the slabs (for_each_taken)
// tells the objects in use from the given-back ones. An object in use must
// never begin with kGivenMark: for term records that is an application
// with 2^32 - 1 entries, which no array holds (pointer_arrays refuses it).
class fixed_pool {
 public:
  static constexpr std::uint64_t kGivenMark = ~std::uint64_t{0};

  void init(_memory_context* memory, std::size_t object_size);
  void* take() {
    void* p = take_ready();
    if (p == nullptr) {
      p = take_from_next_slab();
      ++live_;
      ++taken_;
    }
    return p;
  }
  // Objects taken and not given back.
  std::size_t live() const { return live_; }
  // Objects taken since the pool was made: with live(), tells whether any
  // object was taken or given back since an earlier reading.
  std::uint64_t taken() const { return taken_; }
  // Whether take_ready would give an object.
  bool ready() const { return free_ != nullptr || next_ != end_; }
  // An object when one is at hand without making a slab, else null. Lets
  // the makers keep their common path free of calls.
  void* take_ready() {
    void* p = free_;
    if (p != nullptr) {
      free_ = link_of(p);
    } else if (next_ != end_) {
      p = next_;
      next_ += size_;
    } else {
      return nullptr;
    }
    ++live_;
    ++taken_;
    return p;
  }
  // take_ready when ready() is known to hold: one test fewer.
  void* take_known_ready() {
    void* p = free_;
    if (p != nullptr) {
      free_ = link_of(p);
    } else {
      p = next_;
      next_ += size_;
    }
    ++live_;
    ++taken_;
    return p;
  }
  void give(void* p) {
    mark_given(p);
    link_of(p) = free_;
    free_ = p;
    if (--live_ == 0) restart();
  }
  // Objects given back together: linked in the order they are added, each
  // into the link of the one before, so that an addition stores and tests
  // nothing else; then handed to the pool in one step. The batch points
  // into itself: it is neither copied nor moved.
  struct batch {
    void* first = nullptr;
    void** tail = &first;  // the link the next object added is stored in
    std::size_t count = 0;
    batch() = default;
    batch(const batch&) = delete;
    batch& operator=(const batch&) = delete;
    void add(void* p) {
      mark_given(p);
      *tail = p;
      tail = &link_of(p);
      ++count;
    }
  };
  // Gives back every object of the batch, which is empty afterwards.
  void give(batch& b) {
    if (b.count == 0) return;
    live_ -= b.count;
    if (live_ == 0) {
      restart();
    } else {
      *b.tail = free_;
      free_ = b.first;
    }
    b.first = nullptr;
    b.tail = &b.first;
    b.count = 0;
  }
  // Calls `f` with every object in use, in the order of the slabs: the
  // objects taken since the pool last started over that were not given
  // back. `f` must not take from this pool; it may give objects back (the
  // one it was called with, or others: those not reached yet are skipped),
  // as the extent walked is read before the walk.
  template <class F>
  void for_each_taken(F&& f) const {
    const slab* last = current_;
    const unsigned char* last_end = next_;
    const std::size_t size = size_;
    for (slab* s = first_; s != nullptr; s = s->next) {
      const unsigned char* end = s == last ? last_end : s->objects() + s->count * size;
      for (unsigned char* p = s->objects(); p != end; p += size) {
        if (!is_given(p)) f(static_cast<void*>(p));
      }
      if (s == last) break;
    }
  }
  // Counts every object in use as given back, at once: for a caller that
  // released what they held (for_each_taken) and deletes them all.
  void give_all() {
    live_ = 0;
    restart();
  }
  // Frees every slab; the pool is empty afterwards.
  void release();

 private:
  // A slab: its header, then its objects.
  struct slab {
    slab* next;
    std::size_t count;
    static constexpr std::size_t kSlabHeader = 16;
    unsigned char* objects() { return reinterpret_cast<unsigned char*>(this) + kSlabHeader; }
  };
  // The mark is stored and read as bytes: the object's first word is a
  // term record's fields while it is in use.
  static void mark_given(void* p) { std::memcpy(p, &kGivenMark, sizeof kGivenMark); }
  static bool is_given(const void* p) {
    std::uint64_t first = 0;
    std::memcpy(&first, p, sizeof first);
    return first == kGivenMark;
  }
  static void*& link_of(void* p) { return static_cast<void**>(p)[1]; }
  void* take_from_next_slab();
  // With every object given back: objects come from the first slab again.
  void restart();
  void enter(slab* s);

  _memory_context* memory_ = nullptr;
  std::size_t size_ = 0;
  std::size_t next_count_ = 0;   // objects in the next slab made
  std::size_t live_ = 0;         // objects taken and not given back
  std::uint64_t taken_ = 0;      // objects taken since the pool was made
  void* free_ = nullptr;         // objects given back, linked through their second word
  unsigned char* next_ = nullptr;  // the next unused object of the current slab
  unsigned char* end_ = nullptr;
  slab* first_ = nullptr;        // the slabs in the order they were made
  slab* last_ = nullptr;
  slab* current_ = nullptr;      // the slab `next_` is in
};

// Arrays of pointers with power-of-two capacities: up to 64 entries from
// one pool per capacity, larger ones straight from the memory context,
// each after a header that links it among the others.
class pointer_arrays {
 public:
  static constexpr std::uint32_t kPooledClasses = 7;   // capacities 1, 2, 4, ..., 64
  static constexpr std::uint32_t kLargestPooled = 1u << (kPooledClasses - 1);

  void init(_memory_context* memory);
  // An array of at least `wanted` entries (at least 1); its capacity in `*capacity`.
  void** take(std::uint32_t wanted, std::uint32_t* capacity) {
    const std::uint32_t c = capacity_for(wanted);
    *capacity = c;
    if (c <= kLargestPooled) return static_cast<void**>(classes_[class_of(c)].take());
    return take_large(c);
  }
  // Whether `take_ready` would give an array of `wanted` entries: a pooled
  // capacity whose pool has one at hand.
  bool ready(std::uint32_t wanted) const {
    const std::uint32_t c = capacity_for(wanted);
    return c <= kLargestPooled && classes_[class_of(c)].ready();
  }
  // `take` when `ready(wanted)` holds: no slab is made.
  void** take_ready(std::uint32_t wanted, std::uint32_t* capacity) {
    const std::uint32_t c = capacity_for(wanted);
    *capacity = c;
    return static_cast<void**>(classes_[class_of(c)].take_ready());
  }
  // Gives back every array at once, without reading what holds them: for
  // a caller whose arrays all go together.
  void give_all() {
    free_large();
    for (fixed_pool& pool : classes_) pool.give_all();
  }
  // Gives back an array of exactly `capacity` entries (as `take` gave it).
  void give(void** array, std::uint32_t capacity) {
    if (array == nullptr) return;
    if (capacity <= kLargestPooled) {
      classes_[class_of(capacity)].give(array);
    } else {
      give_large(array);
    }
  }
  void release();
  // The capacity `take` gives for `wanted` entries.
  static std::uint32_t capacity_for(std::uint32_t wanted) {
    if (wanted <= 1) return 1;
    if (wanted > 0x80000000u) return wanted;  // no larger power of two fits
    return std::bit_ceil(wanted);
  }

 private:
  // The pool of a power-of-two capacity: its base-2 logarithm.
  static std::uint32_t class_of(std::uint32_t capacity) {
    return static_cast<std::uint32_t>(std::countr_zero(capacity));
  }
  // What lies before an array of more than kLargestPooled entries.
  struct large_header {
    large_header* prev;
    large_header* next;
  };
  void** take_large(std::uint32_t capacity);
  void give_large(void** array);
  void free_large();

  _memory_context* memory_ = nullptr;
  large_header* large_ = nullptr;  // the large arrays taken and not given back
  fixed_pool classes_[kPooledClasses];
};

}  // namespace mps_detail
