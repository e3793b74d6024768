/*
 * Wraps the memory context's allocation calls so that a null result is raised as nomem and callers
 * need no check of their own.
 */
#include "m2ir/context_memory.h"

#include <limits>

#include <ORVANT/legacy_two_part.h>
#include <array/mx_errors.h>

void* mir_allocate(_memory_context* memory, std::size_t size) {
  void* block = ut_mem_alloc(memory, size);
  if (block == nullptr) mxErrMsgId(ORVANT::legacy_two_part::nomem());
  return block;
}

void* mir_reallocate(_memory_context* memory, void* block, std::size_t size) {
  void* grown = ut_mem_realloc(memory, block, size);
  if (grown == nullptr) mxErrMsgId(ORVANT::legacy_two_part::nomem());
  return grown;
}

std::size_t mir_array_bytes(std::size_t count, std::size_t size) {
  // Dividing the maximum tests the product without overflowing; a zero size is ruled out first
  // because it cannot be divided by.
  if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) {
    mxErrMsgId(ORVANT::legacy_two_part::nomem());
  }
  return count * size;
}
