#pragma once

// The legacy message table: the front end's own 264 English messages of
// facility 0x31, installed into the host's message system; and the two
// functions that install it.

#include <cstdint>

#include <mfe/export.h>
#include <utility/ut_memory.h>
#include <utility/ut_message.h>

inline constexpr std::uint32_t kLegacyMessageFacility = 0x31;
inline constexpr std::uint32_t kLegacyMessageCount = 264;

// The code of each legacy message: (facility << 16) + row + 1, so
// legacy_msg::MIR_UNRECOGNIZED_CONVERSION is 0x310001 and
// legacy_msg::BAD_VERTCAT 0x310064.
namespace legacy_msg {
enum code : std::uint32_t {
  kBeforeFirst = kLegacyMessageFacility << 16,
#define MFE_LEGACY_MESSAGE(NAME, TEXT) NAME,
#include "frontend/text/legacy_messages.def"
#undef MFE_LEGACY_MESSAGE
};
}  // namespace legacy_msg

// The table as the host utility library takes it.
MFE_API const _message_table& mps_legacy_message_table();

// Installs the legacy table as a primary message table of `memory` and
// returns the status of ut_mem_add_primary_message_table.
MFE_API int mps_initialize_lex_messages(_memory_context* memory);

// Prepares `mc` over the allocation functions of `memory` and installs the
// legacy table in it. A failure to prepare the context, or to install the
// table for a reason other than memory, is reported through
// ut_handle_message_context_error; exhausted memory raises nomem.
MFE_API void mps_initialize_flc_message_context(_message_context* mc, _memory_context* memory);
