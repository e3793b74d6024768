#pragma once

// The parser handle: a small interface of plain functions for host
// components that only parse expression strings (block-diagram texts) and
// need no translation. A handle bundles the caller's memory context, a
// warning context and one set of 8-bit front-end contexts, whose parser
// every entry point uses. All text here is 8-bit.
//
// Calling order: mpsInitOrvantParser; any number of parsing calls;
// mpsTermOrvantParser. A tree from mpsTremlockGenerateParseTree is freed with
// mpsTremlockDeleteParseTree on the same handle before the handle ends.
//
// The set-up and teardown catch every error (a null handle, a result of
// 1); the parsing calls let the parser's own errors other than syntax
// errors (out of memory) pass to the caller.

#include <cstddef>
#include <cstdint>

#include <mfe/export.h>
#include <utility/ut_buffer.h>
#include <utility/ut_memory.h>
#include <utility/ut_warning.h>

#include "m2ir/front_end_contexts.h"

// The host's warning manager; the handle only passes it along.
struct utWarningManagerContext;

// The caller's record; it must outlive the handle.
struct ParserInfo_tag {
  // Allocates the handle (its size, the memory context, the warning manager).
  void* (*allocate)(std::size_t size, _memory_context* memory, utWarningManagerContext* warnings);
  // Releases the handle when its set-up fails (null when allocation failed).
  void (*release)(void* block);
  char* message_buffer;              // where a syntax error message is written
  std::int32_t message_buffer_size;  // its size in bytes, at least 1
};

struct hParser_tag {
  std::uint64_t utility_word;        // passed on to the warning set-up
  _memory_context* utility_context;  // the context the guarded set-up and teardown run under
  _memory_context* memory_context;
  _string_buffer message_buffer;  // over the info record's buffer, one byte kept for the NUL
  _string_buffer* message_buffer_in_use;
  utWarningManagerContext* warning_manager;
  _warning_context warning_context;
  _warning_context* active_warning_context;  // null until the warning context is set up
  _M_front_end_contexts_T<char> front_end_contexts;
  const ParserInfo_tag* info;
};

// Where each element of a block-diagram array text begins and how long it is.
struct mcNonTermStrs_tag {
  std::uint32_t num_exprs;
  std::uint32_t* expr_starts;  // from the handle's memory context; the caller frees them
  std::uint32_t* expr_lengths;
};

extern "C" {

// A ready handle, or null when it could not be made.
MFE_API hParser_tag* mpsInitOrvantParser(const ParserInfo_tag* info, _memory_context* memory,
                                         utWarningManagerContext* warnings);
// Ends the handle and releases it; 0, or 1 when its teardown raised an error.
MFE_API int mpsTermOrvantParser(hParser_tag* handle);
MFE_API _memory_context* mpsGetMemContextFromHParser(const hParser_tag* handle);

// The tree of the expression `text` (the caller owns it), or null when it
// does not parse. `name` is not used.
MFE_API _M_parse_tree_T<char>* mpsTremlockGenerateParseTree(hParser_tag* handle, const char* name, const char* text);
MFE_API void mpsTremlockDeleteParseTree(hParser_tag* handle, _M_parse_tree_T<char>* tree);
// Fills `out` with the offset and length of each element of the array text
// (row by row) and returns null; or returns the info record's message
// buffer holding the syntax error. Text that parses but is no array raises
// tremlock_error_illegal_expression with `name`.
MFE_API char* mpsTremlockFindTopLevelExprInString(hParser_tag* handle, const char* name, const char* text,
                                                  mcNonTermStrs_tag* out);
// Reads a number at the start of `text`: true when it is not zero (NaN
// counts) or when any character was read.
MFE_API bool mpsTremlockParseDouble(const char* text, double* value);
// Does nothing; kept for callers that call it first.
MFE_API void mps_initialize_tremlock_messages(_memory_context* memory);

}  // extern "C"
