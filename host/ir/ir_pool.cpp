#include <ir/ir_pool.h>

#include <ORVANT/legacy_two_part.h>
#include <array/mx_errors.h>
#include <utility/ut_memory.h>

namespace mps_detail {

namespace {
constexpr std::size_t kFirstSlabObjects = 32;
constexpr std::size_t kMaxSlabObjects = 4096;
constexpr std::uint32_t kLargestPooled = 1u << (pointer_arrays::kPooledClasses - 1);

std::uint32_t class_of(std::uint32_t capacity) {
  std::uint32_t k = 0;
  while ((1u << k) < capacity) ++k;
  return k;
}
}  // namespace

void raise_nomem() { mxErrMsgId(ORVANT::legacy_two_part::nomem()); }

void* allocate(_memory_context* memory, std::size_t size) {
  void* p = ut_mem_alloc(memory, size == 0 ? 1 : size);
  if (p == nullptr) raise_nomem();
  return p;
}

void fixed_pool::init(_memory_context* memory, std::size_t object_size) {
  memory_ = memory;
  size_ = object_size < sizeof(void*) ? sizeof(void*) : (object_size + 7) & ~std::size_t{7};
  next_count_ = kFirstSlabObjects;
  free_ = nullptr;
  slabs_ = nullptr;
}

void fixed_pool::refill() {
  // A slab: the link to the previous slab, then its objects. Slabs double up
  // to a limit, so a small context stays small and a large one makes few.
  auto* slab = static_cast<unsigned char*>(allocate(memory_, sizeof(void*) + size_ * next_count_));
  *reinterpret_cast<void**>(slab) = slabs_;
  slabs_ = slab;
  for (std::size_t i = next_count_; i-- > 0;) give(slab + sizeof(void*) + i * size_);
  if (next_count_ < kMaxSlabObjects) next_count_ *= 2;
}

void fixed_pool::release() {
  while (slabs_ != nullptr) {
    void* next = *static_cast<void**>(slabs_);
    ut_mem_free(memory_, slabs_);
    slabs_ = next;
  }
  free_ = nullptr;
  next_count_ = kFirstSlabObjects;
}

void pointer_arrays::init(_memory_context* memory) {
  memory_ = memory;
  for (std::uint32_t k = 0; k < kPooledClasses; ++k) classes_[k].init(memory, sizeof(void*) << k);
}

std::uint32_t pointer_arrays::capacity_for(std::uint32_t wanted) {
  if (wanted <= 1) return 1;
  if (wanted > 0x80000000u) return wanted;  // no larger power of two fits
  return 1u << class_of(wanted);
}

void** pointer_arrays::take(std::uint32_t wanted, std::uint32_t* capacity) {
  const std::uint32_t c = capacity_for(wanted);
  *capacity = c;
  if (c <= kLargestPooled) return static_cast<void**>(classes_[class_of(c)].take());
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(sizeof(void*), std::size_t{c}, &bytes)) raise_nomem();
  return static_cast<void**>(allocate(memory_, bytes));
}

void pointer_arrays::give(void** array, std::uint32_t capacity) {
  if (array == nullptr) return;
  if (capacity <= kLargestPooled) {
    classes_[class_of(capacity)].give(array);
  } else {
    ut_mem_free(memory_, array);
  }
}

void pointer_arrays::release() {
  for (auto& pool : classes_) pool.release();
}

}  // namespace mps_detail
