#pragma once

// Name interning: equal names get one and the same pointer, valid for the
// life of the process, so that later stages compare names by pointer.
#include <cstddef>

struct _namehash_context;

// A table of its own; names interned in it are freed with it.
_namehash_context* ut_new_namehash_context();
void ut_delete_namehash_context(_namehash_context* ctx);

// Interns a NUL-terminated name. A null context means the process-wide table.
// Thread-safe.
const char* ut_namehash_add(_namehash_context* ctx, const char* name);
// The same for the `length` characters at `chars`, none of them NUL (they
// need no terminator): a caller that knows the length saves the count of it
// and a terminated copy.
const char* ut_namehash_add_n(_namehash_context* ctx, const char* chars, std::size_t length);
