#pragma once

#include <cstddef>

// The host utility library's memory contexts. Every allocation of the front
// end goes through the caller's context. A context counts its allocations and
// live blocks and can be told to fail one allocation on purpose, so that tests
// can walk every allocation point of an operation.

struct _memory_context;

using ut_alloc_fn = void* (*)(_memory_context*, std::size_t);
using ut_realloc_fn = void* (*)(_memory_context*, void*, std::size_t);
using ut_free_fn = void (*)(_memory_context*, void*);

struct _memory_context {
  ut_alloc_fn alloc;      // first entry: allocate
  ut_free_fn free;        // second entry: release
  ut_realloc_fn realloc;  // resize
  void* impl;             // bookkeeping of the context
};

// A new context over the system allocator; delete it with the function below.
_memory_context* ut_new_memory_context();
void ut_delete_memory_context(_memory_context* ctx);

// Allocation through a context; null when the allocation fails (for real or
// by request). Freeing null does nothing.
void* ut_mem_alloc(_memory_context* ctx, std::size_t size);
void* ut_mem_realloc(_memory_context* ctx, void* p, std::size_t size);
void ut_mem_free(_memory_context* ctx, void* p);

// The process's current context, and allocation through it.
_memory_context* utGetMemoryContext();
void* utMalloc(std::size_t size);
void* utRealloc(void* p, std::size_t size);
void utFree(void* p);

// Failure injection: the nth allocation (1 = the next one) through this
// context fails, once; 0 cancels a pending request.
void ut_mem_fail_nth(_memory_context* ctx, long n);
// Allocations attempted through the context since it was made.
long ut_mem_allocation_count(const _memory_context* ctx);
// Blocks allocated and not yet freed.
long ut_mem_live_blocks(const _memory_context* ctx);
