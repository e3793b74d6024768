// Registers the catalogue texts of the front end's message IDs with the host
// message catalogue when the library is loaded.
#include "ORVANT/legacy_two_part.h"
#include "fl/i18n.h"

namespace {

const fl::i18n::CatalogRow rows[] = {
#define MFE_MSGID(KIND, NAME, ARITY, TEXT) {ORVANT::legacy_two_part::kCatalog, #NAME, TEXT},
#include "diagnostics/message_ids.def"
#undef MFE_MSGID
};

const bool registered = [] {
  fl::i18n::MessageCatalog::register_rows(rows, sizeof rows / sizeof rows[0]);
  return true;
}();

}  // namespace
