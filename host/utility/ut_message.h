#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>

#include <utility/ut_memory.h>

// Message tables and message contexts of the host utility library. A
// component installs its table of numbered messages in a message context (or
// as a primary table of a memory context), and the host looks messages up by
// code. Tables are kept by pointer and must outlive every context they are in.

// A table of numbered messages: entry i has codes[i], names[i] and texts[i].
struct _message_table {
  std::uint32_t count;
  std::uint32_t facility;  // every code has the facility in its upper 16 bits
  const std::uint32_t* codes;
  const char* const* names;
  const char* const* texts;
  const char* last;  // terminator of the table
};

// Status codes of the message-context functions.
enum : int {
  UT_MSG_OK = 0,
  UT_MSG_NOMEM = 1,            // the context's allocation failed
  UT_MSG_BAD_ARGUMENT = 2,     // a null context or table, or a table whose codes are not of its facility
  UT_MSG_NOT_INITIALIZED = 3,  // the context was not initialised
};

// A message context: the tables installed in it, in storage from the
// allocation functions it was initialised with.
struct _message_context {
  _memory_context* memory = nullptr;
  ut_alloc_fn alloc = nullptr;
  ut_free_fn release = nullptr;
  const _message_table** tables = nullptr;
  std::size_t count = 0;
  std::size_t capacity = 0;
};

// Prepares `mc` to allocate through `alloc` and `release` of `memory`. On a
// non-zero status *detail (when given) receives a description. A context
// that holds tables must be cleared first: its storage is not released here.
int ut_initialize_message_context(_message_context* mc, _memory_context* memory, ut_alloc_fn alloc,
                                  ut_free_fn release, const char** detail);

// Installs `table` in `mc`; installing the same table again has no effect.
int ut_add_primary_message_table(_message_context* mc, const _message_table* table);

// Releases the context's storage with `release` (null: the function it was
// initialised with) and leaves it empty and uninitialised. Safe to repeat.
void ut_clear_message_context(_message_context* mc, ut_free_fn release = nullptr);

// The text of message `code` in `mc`, or null; *name (when given) receives its name.
const char* ut_message_context_lookup(const _message_context* mc, std::uint32_t code, const char** name = nullptr);

// Reports a failed message-context operation through `error` (the host's
// ut_error), which does not return. `first_entry` is the allocation function
// of the memory context involved; `detail` may be null.
using ut_error_fn = void (*)(const char* format, ...);
[[noreturn]] void ut_handle_message_context_error(int status, ut_error_fn error, ut_alloc_fn first_entry,
                                                  const char* detail);

// The host's error report: formats the message and throws ut_exception.
[[noreturn]] void ut_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace mfehost::utility {
// What ut_error throws.
class ut_exception : public std::exception {
 public:
  explicit ut_exception(const char* text);
  const char* what() const noexcept override { return text_; }

 private:
  char text_[256];
};
}  // namespace mfehost::utility

// Installs `table` as a primary message table of the memory context: the
// messages every user of the context can look up. Installing the same table
// again has no effect. 0 on success, UT_MSG_NOMEM or UT_MSG_BAD_ARGUMENT.
int ut_mem_add_primary_message_table(_memory_context* ctx, const _message_table* table);
// The text of message `code` among the primary tables of `ctx`, or null.
const char* ut_mem_message_lookup(const _memory_context* ctx, std::uint32_t code);
