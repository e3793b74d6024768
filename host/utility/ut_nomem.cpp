/*
 * Turns a failed allocation into a thrown error, so callers of the raising allocator need no null
 * check.
 */
#include <utility/ut_nomem.h>

#include <ORVANT/legacy_two_part.h>
#include <fl/msgid_error.h>
#include <utility/ut_memory.h>

void ut_raise_nomem() { throw fl::except::HostMsgIDError(ORVANT::legacy_two_part::nomem()); }

void* ut_mem_alloc_or_raise(_memory_context* memory, unsigned long size) {
  void* block = ut_mem_alloc(memory, size);
  if (block == nullptr) ut_raise_nomem();
  return block;
}
