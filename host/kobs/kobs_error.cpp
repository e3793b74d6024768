#include <kobs/kobs_error.h>

#include <fl/i18n.h>

namespace kobs {

void raise_kobs_error(const char* key, std::vector<resource_core::MsgArg> args) {
  const resource_core::BaseMsgID id(kKobsCatalog, key, std::move(args));
  throw KobsError(id.getName(), fl::i18n::MessageCatalog::get_message(id, fl::i18n::QvLocale::global()));
}

}  // namespace kobs
