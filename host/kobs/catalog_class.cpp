// Registers the texts of the class object system's messages with the host
// message catalogue when the library is loaded: the name keys the parser
// reports, and the system's own refusals (kobs/kobs_error.h).
#include <fl/i18n.h>
#include <kobs/catalog_class.h>
#include <kobs/kobs_error.h>

namespace {

using component_ORVANT::catalog_class::kCatalog;
using kobs::kKobsCatalog;

const fl::i18n::CatalogRow rows[] = {
    {kCatalog, "InvalidClassName", "Invalid class name."},
    {kCatalog, "InvalidIdBeforeAt", "The name before \"@\" must be a method or object name."},
    {kCatalog, "InvalidSuperclassName", "Invalid superclass name."},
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
