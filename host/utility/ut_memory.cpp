/*
 * Implements memory contexts over malloc, realloc and free. The public functions call through the
 * context's function pointers, which lead to do_alloc, do_realloc and do_free; these update the
 * Bookkeeping behind impl. The counters are atomics, while the list of primary message tables is
 * guarded by a mutex.
 */
#include <utility/ut_memory.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include <utility/ut_message.h>

namespace {

struct Bookkeeping {
  std::atomic<long> attempts{0};
  std::atomic<long> live{0};
  std::atomic<long> fail_at{0};  // attempt number that fails; 0 = none
  // Primary message tables. Kept outside the context's own allocations, so
  // that they neither count as live blocks nor take failure requests.
  std::mutex tables_mutex;
  std::vector<const _message_table*> tables;
};

// Each block carries its size in a header, so that realloc and the live
// count need no lookup table.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// Requires impl to point to a Bookkeeping. A const context still yields mutable books, which lets
// the const lookup lock the mutex.
Bookkeeping& books(const _memory_context* ctx) { return *static_cast<Bookkeeping*>(ctx->impl); }

// Counts the attempt and compares its number with the armed one, which is cleared on a hit so that
// just one attempt fails.
bool should_fail(Bookkeeping& b) {
  long n = b.attempts.fetch_add(1) + 1;
  long f = b.fail_at.load();
  if (f != 0 && n == f) {
    b.fail_at.store(0);
    return true;
  }
  return false;
}

void* do_alloc(_memory_context* ctx, std::size_t size) {
  Bookkeeping& b = books(ctx);
  // The request is counted before the size test, so an oversized one is still an attempt; the test
  // keeps size + kHeader from wrapping round.
  if (should_fail(b) || size > SIZE_MAX - kHeader) return nullptr;
  void* raw = std::malloc(size + kHeader);
  if (raw == nullptr) return nullptr;
  std::memcpy(raw, &size, sizeof size);
  b.live.fetch_add(1);
  return static_cast<char*>(raw) + kHeader;
}

void do_free(_memory_context* ctx, void* p) {
  if (p == nullptr) return;
  books(ctx).live.fetch_sub(1);
  std::free(static_cast<char*>(p) - kHeader);
}

void* do_realloc(_memory_context* ctx, void* p, std::size_t size) {
  // Delegates before should_fail runs, so that the call counts as one attempt.
  if (p == nullptr) return do_alloc(ctx, size);
  Bookkeeping& b = books(ctx);
  if (should_fail(b) || size > SIZE_MAX - kHeader) return nullptr;
  void* raw = std::realloc(static_cast<char*>(p) - kHeader, size + kHeader);
  // On failure the old block stays valid and counted as live; the caller still owns it.
  if (raw == nullptr) return nullptr;
  std::memcpy(raw, &size, sizeof size);
  return static_cast<char*>(raw) + kHeader;
}

}  // namespace

_memory_context* ut_new_memory_context() {
  auto* ctx = new _memory_context{do_alloc, do_free, do_realloc, new Bookkeeping};
  return ctx;
}

// Frees the context and its books, not blocks still allocated through it.
void ut_delete_memory_context(_memory_context* ctx) {
  if (ctx == nullptr) return;
  delete static_cast<Bookkeeping*>(ctx->impl);
  delete ctx;
}

void* ut_mem_alloc(_memory_context* ctx, std::size_t size) { return ctx->alloc(ctx, size); }
void* ut_mem_realloc(_memory_context* ctx, void* p, std::size_t size) {
  return ctx->realloc(ctx, p, size);
}
void ut_mem_free(_memory_context* ctx, void* p) { ctx->free(ctx, p); }

_memory_context* utGetMemoryContext() {
  // Made once, on the first call, and not deleted here, so it outlasts static destructors.
  static _memory_context* ctx = ut_new_memory_context();
  return ctx;
}

void* utMalloc(std::size_t size) { return ut_mem_alloc(utGetMemoryContext(), size); }
void* utRealloc(void* p, std::size_t size) { return ut_mem_realloc(utGetMemoryContext(), p, size); }
void utFree(void* p) { ut_mem_free(utGetMemoryContext(), p); }

void ut_mem_fail_nth(_memory_context* ctx, long n) {
  Bookkeeping& b = books(ctx);
  // Turns the relative request into an absolute attempt number: after 10 attempts, n = 3 stores
  // 13, and the third call from now fails.
  b.fail_at.store(n <= 0 ? 0 : b.attempts.load() + n);
}

long ut_mem_allocation_count(const _memory_context* ctx) { return books(ctx).attempts.load(); }
long ut_mem_live_blocks(const _memory_context* ctx) { return books(ctx).live.load(); }

int ut_mem_add_primary_message_table(_memory_context* ctx, const _message_table* table) {
  if (ctx == nullptr || table == nullptr) return UT_MSG_BAD_ARGUMENT;
  Bookkeeping& b = books(ctx);
  std::lock_guard lock(b.tables_mutex);
  for (const _message_table* t : b.tables) {
    if (t == table) return UT_MSG_OK;
  }
  try {
    b.tables.push_back(table);
  } catch (const std::bad_alloc&) {
    return UT_MSG_NOMEM;
  }
  return UT_MSG_OK;
}

const char* ut_mem_message_lookup(const _memory_context* ctx, std::uint32_t code) {
  if (ctx == nullptr) return nullptr;
  Bookkeeping& b = *static_cast<Bookkeeping*>(ctx->impl);
  std::lock_guard lock(b.tables_mutex);
  for (const _message_table* t : b.tables) {
    // The upper half of a code selects the table: 0x00120005 is searched for only in tables of
    // facility 0x12.
    if ((code >> 16) != t->facility) continue;
    for (std::uint32_t i = 0; i < t->count; ++i) {
      if (t->codes[i] == code) return t->texts[i];
    }
  }
  return nullptr;
}
