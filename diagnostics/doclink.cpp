#include "diagnostics/doclink.h"

#include <fl/i18n.h>
#include <utility/ut_print.h>

std::string mps_stringFromMsgID(const resource_core::BaseMsgID& id) {
  return fl::i18n::to_string(fl::i18n::MessageCatalog::get_message(id, fl::i18n::QvLocale::global()));
}

std::string mps_doclink(const char* map, const char* anchor, const std::string& title) {
  // Only the low byte of the host's setting says whether printing is hot.
  if ((utPrintfIsHot() & 0xff) == 0) return title;
  return mps_stringFromMsgID(ORVANT::legacy_two_part::m_doclink(std::string(map), std::string(anchor), title));
}
