#pragma once

// Blocks of the translation context's memory context. Every block the
// translation allocates comes from the caller's memory context; running out
// of memory raises the host's out-of-memory error (nomem) instead of
// returning null.

#include <cstddef>

#include <utility/ut_memory.h>

// A block of `size` bytes; raises nomem.
void* mir_allocate(_memory_context* memory, std::size_t size);
// `block` (or null) resized to `size` bytes with its contents kept; raises
// nomem and leaves `block` as it was.
void* mir_reallocate(_memory_context* memory, void* block, std::size_t size);

// count * size, or raises nomem when that does not fit a size.
std::size_t mir_array_bytes(std::size_t count, std::size_t size);

// `count` objects of type U (uninitialised), and the same array grown.
// A count whose size in bytes does not fit raises nomem too.
template <class U>
U* mir_allocate_array(_memory_context* memory, std::size_t count) {
  return static_cast<U*>(mir_allocate(memory, mir_array_bytes(count, sizeof(U))));
}
template <class U>
U* mir_reallocate_array(_memory_context* memory, U* block, std::size_t count) {
  return static_cast<U*>(mir_reallocate(memory, block, mir_array_bytes(count, sizeof(U))));
}
