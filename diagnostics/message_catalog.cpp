// Registers the catalogue texts of the front end's message IDs with the host
// message catalogue when the library is loaded. The host registers the text
// of its own `nomem`.
#include <fl/i18n.h>

#include "diagnostics/message_ids.h"

namespace {

#define MFE_MSGID_ROW_error(NAME, TEXT) {ORVANT::legacy_two_part::kCatalog, #NAME, TEXT},
#define MFE_MSGID_ROW_nomem(NAME, TEXT)
#define MFE_MSGID_ROW_warning MFE_MSGID_ROW_error
#define MFE_MSGID_ROW_doc_title MFE_MSGID_ROW_error
#define MFE_MSGID_ROW_doc_link MFE_MSGID_ROW_error
#define MFE_MSGID_ROW_location MFE_MSGID_ROW_error
const fl::i18n::CatalogRow rows[] = {
#define MFE_MSGID(KIND, NAME, ARITY, TEXT) MFE_MSGID_ROW_##KIND(NAME, TEXT)
#include "diagnostics/message_ids.def"
#undef MFE_MSGID
};

const bool registered = [] {
  fl::i18n::MessageCatalog::register_rows(rows, sizeof rows / sizeof rows[0]);
  return true;
}();

}  // namespace
