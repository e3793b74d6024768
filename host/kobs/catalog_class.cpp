// Registers the texts of the class object system's name keys with the host
// message catalogue when the library is loaded.
#include <kobs/catalog_class.h>

#include <fl/i18n.h>

namespace {

using component_ORVANT::catalog_class::kCatalog;

const fl::i18n::CatalogRow rows[] = {
    {kCatalog, "InvalidClassName", "Invalid class name."},
    {kCatalog, "InvalidIdBeforeAt", "The name before \"@\" must be a method or object name."},
    {kCatalog, "InvalidSuperclassName", "Invalid superclass name."},
};

const bool registered = [] {
  fl::i18n::MessageCatalog::register_rows(rows, sizeof rows / sizeof rows[0]);
  return true;
}();

}  // namespace
