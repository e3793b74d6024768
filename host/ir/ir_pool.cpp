#include <ir/ir_pool.h>

#include <ORVANT/legacy_two_part.h>
#include <array/mx_errors.h>
#include <utility/ut_memory.h>

namespace mps_detail {

namespace {
constexpr std::size_t kFirstSlabObjects = 32;
constexpr std::size_t kMaxSlabObjects = 4096;
}  // namespace

void raise_nomem() { mxErrMsgId(ORVANT::legacy_two_part::nomem()); }

void* allocate(_memory_context* memory, std::size_t size) {
  void* p = ut_mem_alloc(memory, size == 0 ? 1 : size);
  if (p == nullptr) raise_nomem();
  return p;
}

void fixed_pool::init(_memory_context* memory, std::size_t object_size) {
  memory_ = memory;
  // Two words at least: a given-back object holds its mark and its link.
  size_ = object_size < 2 * sizeof(void*) ? 2 * sizeof(void*) : (object_size + 7) & ~std::size_t{7};
  next_count_ = kFirstSlabObjects;
  live_ = 0;
  taken_ = 0;
  free_ = nullptr;
  next_ = end_ = nullptr;
  first_ = last_ = current_ = nullptr;
}

void fixed_pool::enter(slab* s) {
  current_ = s;
  next_ = s->objects();
  end_ = next_ + s->count * size_;
}

void* fixed_pool::take_from_next_slab() {
  if (current_ != nullptr && current_->next != nullptr) {
    enter(current_->next);
  } else {
    // Slabs double up to a limit, so a small context stays small and a
    // large one makes few.
    static_assert(sizeof(slab) <= slab::kSlabHeader);
    auto* s = static_cast<slab*>(allocate(memory_, slab::kSlabHeader + size_ * next_count_));
    s->next = nullptr;
    s->count = next_count_;
    if (last_ != nullptr) {
      last_->next = s;
    } else {
      first_ = s;
    }
    last_ = s;
    if (next_count_ < kMaxSlabObjects) next_count_ *= 2;
    enter(s);
  }
  void* p = next_;
  next_ += size_;
  return p;
}

void fixed_pool::restart() {
  free_ = nullptr;
  if (first_ != nullptr) enter(first_);
}

void fixed_pool::release() {
  while (first_ != nullptr) {
    slab* next = first_->next;
    ut_mem_free(memory_, first_);
    first_ = next;
  }
  // The count of objects taken goes on: a reading taken before the release
  // must not match one taken after.
  const std::uint64_t taken = taken_;
  init(memory_, size_);
  taken_ = taken;
}

void pointer_arrays::init(_memory_context* memory) {
  memory_ = memory;
  large_ = nullptr;
  for (std::uint32_t k = 0; k < kPooledClasses; ++k) classes_[k].init(memory, sizeof(void*) << k);
}

void** pointer_arrays::take_large(std::uint32_t capacity) {
  // No array has 2^32 - 1 entries, so no application counts that many and
  // none begins with fixed_pool::kGivenMark (a position of all ones and
  // that count).
  if (capacity == 0xFFFFFFFFu) raise_nomem();
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(sizeof(void*), std::size_t{capacity}, &bytes) ||
      __builtin_add_overflow(bytes, sizeof(large_header), &bytes)) {
    raise_nomem();
  }
  auto* h = static_cast<large_header*>(allocate(memory_, bytes));
  h->prev = nullptr;
  h->next = large_;
  if (large_ != nullptr) large_->prev = h;
  large_ = h;
  return reinterpret_cast<void**>(h + 1);
}

void pointer_arrays::give_large(void** array) {
  large_header* h = reinterpret_cast<large_header*>(array) - 1;
  if (h->prev != nullptr) {
    h->prev->next = h->next;
  } else {
    large_ = h->next;
  }
  if (h->next != nullptr) h->next->prev = h->prev;
  ut_mem_free(memory_, h);
}

void pointer_arrays::free_large() {
  while (large_ != nullptr) {
    large_header* next = large_->next;
    ut_mem_free(memory_, large_);
    large_ = next;
  }
}

void pointer_arrays::release() {
  free_large();
  for (auto& pool : classes_) pool.release();
}

}  // namespace mps_detail
