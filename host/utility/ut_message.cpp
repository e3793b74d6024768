/*
 * Keeps message tables in a growable array of pointers and finds a message's text by its code. A
 * context is initialised first, then takes tables, answers lookups and is finally cleared, which
 * returns it to the uninitialised state. Nothing here locks, so callers sharing a context must
 * serialise their calls. Failures come back as status codes, which ut_handle_message_context_error
 * turns into an exception.
 */
#include <utility/ut_message.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// A table is usable when its arrays are there and every code carries the
// table's facility.
bool well_formed(const _message_table* t) {
  if (t == nullptr) return false;
  // An empty table may leave its arrays null, since no loop will read them.
  if (t->count == 0) return true;
  if (t->codes == nullptr || t->names == nullptr || t->texts == nullptr) return false;
  for (std::uint32_t i = 0; i < t->count; ++i) {
    if ((t->codes[i] >> 16) != t->facility) return false;
  }
  return true;
}

// Skips the whole table when the facility differs, which relies on well_formed having checked
// every code at installation. *name is written only on a hit.
const char* find_in(const _message_table* t, std::uint32_t code, const char** name) {
  if ((code >> 16) != t->facility) return nullptr;
  for (std::uint32_t i = 0; i < t->count; ++i) {
    if (t->codes[i] == code) {
      if (name != nullptr) *name = t->names[i];
      return t->texts[i];
    }
  }
  return nullptr;
}

}  // namespace

int ut_initialize_message_context(_message_context* mc, _memory_context* memory, ut_alloc_fn alloc,
                                  ut_free_fn release, const char** detail) {
  if (mc == nullptr || alloc == nullptr || release == nullptr) {
    if (detail != nullptr) *detail = "a message context needs a context and its allocation functions";
    return UT_MSG_BAD_ARGUMENT;
  }
  *mc = _message_context{memory, alloc, release, nullptr, 0, 0};
  if (detail != nullptr) *detail = nullptr;
  return UT_MSG_OK;
}

int ut_add_primary_message_table(_message_context* mc, const _message_table* table) {
  if (mc == nullptr || !well_formed(table)) return UT_MSG_BAD_ARGUMENT;
  // A null alloc marks a context that was default-constructed or has been cleared.
  if (mc->alloc == nullptr) return UT_MSG_NOT_INITIALIZED;
  for (std::size_t i = 0; i < mc->count; ++i) {
    if (mc->tables[i] == table) return UT_MSG_OK;
  }
  // Capacity runs 4, 8, 16 and so on: the fifth table allocates 8 entries and copies 4. The old
  // array is released only after the copy, so a failed allocation leaves the context unchanged.
  if (mc->count == mc->capacity) {
    std::size_t capacity = mc->capacity == 0 ? 4 : mc->capacity * 2;
    auto* grown =
        static_cast<const _message_table**>(mc->alloc(mc->memory, capacity * sizeof(const _message_table*)));
    if (grown == nullptr) return UT_MSG_NOMEM;
    if (mc->count != 0) std::memcpy(grown, mc->tables, mc->count * sizeof(const _message_table*));
    if (mc->tables != nullptr) mc->release(mc->memory, mc->tables);
    mc->tables = grown;
    mc->capacity = capacity;
  }
  mc->tables[mc->count++] = table;
  return UT_MSG_OK;
}

void ut_clear_message_context(_message_context* mc, ut_free_fn release) {
  if (mc == nullptr) return;
  ut_free_fn free_fn = release != nullptr ? release : mc->release;
  // After a first clear tables is null, so a repeated call releases nothing.
  if (mc->tables != nullptr && free_fn != nullptr) free_fn(mc->memory, mc->tables);
  *mc = _message_context{};
}

const char* ut_message_context_lookup(const _message_context* mc, std::uint32_t code, const char** name) {
  if (mc == nullptr) return nullptr;
  // Tables are searched in installation order, so the first one holding the code wins.
  for (std::size_t i = 0; i < mc->count; ++i) {
    if (const char* text = find_in(mc->tables[i], code, name)) return text;
  }
  return nullptr;
}

void ut_handle_message_context_error(int status, ut_error_fn error, ut_alloc_fn, const char* detail) {
  const char* what = status == UT_MSG_NOMEM           ? "out of memory"
                     : status == UT_MSG_BAD_ARGUMENT    ? "bad argument"
                     : status == UT_MSG_NOT_INITIALIZED ? "context not initialised"
                                                        : "unknown failure";
  // The fallback throws by itself; the throw at the end is reached only when a supplied reporter
  // returns.
  if (error == nullptr) error = ut_error;
  // The detail is data, never a format.
  error("message context error %d (%s): %s", status, what, detail != nullptr ? detail : "no detail");
  // A reporter that returns still must not let the caller go on.
  throw mfehost::utility::ut_exception("message context error");
}

void ut_error(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  // Longer messages are cut to 255 characters plus the terminator.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  throw mfehost::utility::ut_exception(text);
}

namespace mfehost::utility {

ut_exception::ut_exception(const char* text) {
  // Copies the text into the object, since ut_error passes a local buffer that is gone once the
  // exception propagates. Null becomes an empty string.
  std::snprintf(text_, sizeof text_, "%s", text != nullptr ? text : "");
}

}  // namespace mfehost::utility
