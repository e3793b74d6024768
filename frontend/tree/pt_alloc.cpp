#include "frontend/tree/pt_alloc.h"

#include <array/mx_errors.h>
#include <utility/ut_memory.h>

namespace {
[[noreturn]] void out_of_memory() { mxErrMsgId(ORVANT::legacy_two_part::nomem()); }
}  // namespace

template <class T>
PTALLOC_T<T>::PTALLOC_T(_memory_context* memory_)
    : memory(memory_), chunk_index(-1), directory(nullptr), chunk(nullptr), next(nullptr),
      limit(nullptr), first_chunk(nullptr) {
  try {
    reset();
  } catch (...) {
    release();
    throw;
  }
}

template <class T>
PTALLOC_T<T>::~PTALLOC_T() {
  release();
}

template <class T>
void PTALLOC_T<T>::free_directories_until(void** keep) {
  while (directory != keep) {
    void** older = static_cast<void**>(directory[0]);
    for (int slot = 1; slot <= kDirectoryChunks && directory[slot] != nullptr; ++slot) {
      ut_mem_free(memory, directory[slot]);
    }
    ut_mem_free(memory, directory);
    directory = older;
  }
}

template <class T>
void PTALLOC_T<T>::release() {
  free_pairs = nullptr;
  free_directories_until(nullptr);
  chunk_index = -1;
  chunk = next = limit = nullptr;
  first_chunk = nullptr;
}

template <class T>
void PTALLOC_T<T>::new_directory() {
  auto* block = static_cast<void**>(ut_mem_alloc(memory, (kDirectoryChunks + 1) * sizeof(void*)));
  if (block == nullptr) out_of_memory();
  block[0] = directory;
  for (int slot = 1; slot <= kDirectoryChunks; ++slot) block[slot] = nullptr;
  directory = block;
  // No current chunk: the next request opens one in slot 0 of this directory.
  chunk_index = -1;
  chunk = next = limit = nullptr;
}

template <class T>
typename PTALLOC_T<T>::Node* PTALLOC_T<T>::open_chunk(int n) {
  int size = n > kChunkNodes - 1 ? n : kChunkNodes;
  void* block = ut_mem_alloc(memory, static_cast<std::size_t>(size) * sizeof(Node));
  if (block == nullptr) out_of_memory();
  // Only now does the chunk take its slot, so that a failure leaves no gap
  // in the directory (releasing stops at the first empty slot).
  ++chunk_index;
  directory[chunk_index + 1] = block;
  chunk = next = static_cast<Node*>(block);
  limit = chunk + size;
  return chunk;
}

template <class T>
typename PTALLOC_T<T>::Node* PTALLOC_T<T>::alloc_from_new_chunk(int n) {
  if (n < 0) return nullptr;
  if (directory == nullptr || chunk_index + 1 >= kDirectoryChunks) new_directory();
  Node* fresh = open_chunk(n);
  next = fresh + n;
  return fresh;
}

// The state reset leaves is always one directory holding one chunk of 1000
// nodes. When the allocator already has the directory and chunk that the
// last reset made (the oldest ones), it keeps them and releases only what
// came after, so that a parse of a small text costs no allocation at all
// and a reset walks only the chunks in use.
template <class T>
void PTALLOC_T<T>::reset() {
  free_pairs = nullptr;
  void** oldest = directory;
  while (oldest != nullptr && oldest[0] != nullptr) oldest = static_cast<void**>(oldest[0]);
  if (oldest == nullptr || first_chunk == nullptr || oldest[1] != first_chunk) {
    release();
    new_directory();
    open_chunk(kChunkNodes);
    first_chunk = chunk;
    return;
  }
  free_directories_until(oldest);
  for (int slot = 2; slot <= kDirectoryChunks && directory[slot] != nullptr; ++slot) {
    ut_mem_free(memory, directory[slot]);
    directory[slot] = nullptr;
  }
  chunk_index = 0;
  chunk = next = static_cast<Node*>(first_chunk);
  limit = chunk + kChunkNodes;
}

template <class T>
void PTALLOC_T<T>::make_block() {
  new_directory();
}

template <class T>
void PTALLOC_T<T>::clean() {
  release();
}

template class PTALLOC_T<char>;
template class PTALLOC_T<char16_t>;
