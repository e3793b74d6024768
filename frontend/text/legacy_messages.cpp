#include "frontend/text/legacy_messages.h"

#include "diagnostics/message_ids.h"
#include <array/mx_errors.h>

namespace {

// Codes, names and texts side by side, as the host table wants them.
struct Rows {
  std::uint32_t codes[kLegacyMessageCount];
  const char* names[kLegacyMessageCount];
  const char* texts[kLegacyMessageCount];
};

constexpr Rows make_rows() {
  Rows r{};
  std::uint32_t i = 0;
#define MFE_LEGACY_MESSAGE(NAME, TEXT) \
  r.codes[i] = legacy_msg::NAME;       \
  r.names[i] = #NAME;                  \
  r.texts[i] = TEXT;                   \
  ++i;
#include "frontend/text/legacy_messages.def"
#undef MFE_LEGACY_MESSAGE
  return r;
}

constexpr Rows rows = make_rows();
static_assert(rows.codes[kLegacyMessageCount - 1] == (kLegacyMessageFacility << 16) + kLegacyMessageCount,
              "the legacy table must have exactly kLegacyMessageCount rows");

const _message_table table = {kLegacyMessageCount, kLegacyMessageFacility, rows.codes, rows.names,
                              rows.texts, ""};

}  // namespace

const _message_table& mps_legacy_message_table() { return table; }

int mps_initialize_lex_messages(_memory_context* memory) {
  return ut_mem_add_primary_message_table(memory, &table);
}

void mps_initialize_flc_message_context(_message_context* mc, _memory_context* memory) {
  ut_alloc_fn alloc = memory != nullptr ? memory->alloc : nullptr;
  ut_free_fn release = memory != nullptr ? memory->free : nullptr;
  const char* detail = nullptr;
  int status = ut_initialize_message_context(mc, memory, alloc, release, &detail);
  if (status != UT_MSG_OK) ut_handle_message_context_error(status, ut_error, alloc, detail);
  status = ut_add_primary_message_table(mc, &table);
  if (status == UT_MSG_OK) return;
  if (status == UT_MSG_NOMEM) mxErrMsgId(ORVANT::legacy_two_part::nomem());
  ut_handle_message_context_error(status, ut_error, alloc, nullptr);
}
