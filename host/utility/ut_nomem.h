#pragma once

// Raises the host's out-of-memory error (the nomem message ID) for the
// utility library's own operations that allocate and must not return null.
[[noreturn]] void ut_raise_nomem();

// Allocates from the memory context; raises nomem instead of returning null.
struct _memory_context;
void* ut_mem_alloc_or_raise(_memory_context* memory, unsigned long size);
