// The class object system's own messages, registered with the host message
// catalogue when the library is loaded, and the raiser that uses them.
#include <fl/i18n.h>
#include <kobs/kobs_error.h>

namespace kobs {
namespace {

const fl::i18n::CatalogRow rows[] = {
    {kKobsCatalog, "duplicateMember", "Duplicate %2% name \"%3%\" in the class \"%1%\"."},
    {kKobsCatalog, "unknownAttribute", "\"%1%\" is not a known %2% attribute."},
    {kKobsCatalog, "unknownClass", "No class definition is open for this class id."},
    {kKobsCatalog, "unknownMember", "The class \"%1%\" has no %2% named \"%3%\"."},
    {kKobsCatalog, "missingName", "The %1% has no name."},
    {kKobsCatalog, "badArgumentCount", "The method \"%1%\" is given a negative number of %2%."},
    {kKobsCatalog, "injected", "Injected failure of %1%."},
};

const bool registered = [] {
  fl::i18n::MessageCatalog::register_rows(rows, sizeof rows / sizeof rows[0]);
  return true;
}();

}  // namespace

void raise_kobs_error(const char* key, std::vector<resource_core::MsgArg> args) {
  const resource_core::BaseMsgID id(kKobsCatalog, key, std::move(args));
  throw KobsError(id.getName(), fl::i18n::MessageCatalog::get_message(id, fl::i18n::QvLocale::global()));
}

}  // namespace kobs
