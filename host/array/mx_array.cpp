#include "array/mx_array.h"

#include <cstring>
#include <string>

#include "array/mx_errors.h"
#include "fl/i18n.h"
#include "fl/msgid_error.h"
#include "utility/ut_memory.h"

struct mxArray_tag {
  enum class Kind { chars, logical, real } kind;
  std::string text;
  double value = 0;
};

namespace {

constexpr const char* kCatalog = "mfehost:array";

const fl::i18n::CatalogRow kRows[] = {
    {kCatalog, "maxlhs", "Too many output arguments."},
    {kCatalog, "maxrhs", "Too many input arguments."},
    {kCatalog, "minrhs", "Not enough input arguments."},
    {kCatalog, "numbered", "Host array error %1%."},
};

const bool registered = [] {
  fl::i18n::MessageCatalog::register_rows(kRows, sizeof kRows / sizeof kRows[0]);
  return true;
}();

[[noreturn]] void raise(const char* key, std::vector<resource_core::MsgArg> args = {}) {
  fl::except::HostMsgIDError e(resource_core::BaseMsgID(kCatalog, key, std::move(args)));
  matrix::detail::do_legacy_mx_error(e);
  throw e;
}

}  // namespace

mxArray_tag* mxCreateString(const char* text) {
  return new mxArray_tag{mxArray_tag::Kind::chars, text ? text : "", 0};
}
mxArray_tag* mxCreateLogicalScalar(bool value) {
  return new mxArray_tag{mxArray_tag::Kind::logical, {}, value ? 1.0 : 0.0};
}
mxArray_tag* mxCreateDoubleScalar(double value) { return new mxArray_tag{mxArray_tag::Kind::real, {}, value}; }
void mxDestroyArray(mxArray_tag* array) { delete array; }

char* mxArray2String(const mxArray_tag* array) {
  if (array == nullptr || array->kind != mxArray_tag::Kind::chars) return nullptr;
  auto* out = static_cast<char*>(utMalloc(array->text.size() + 1));
  if (out == nullptr) return nullptr;
  std::memcpy(out, array->text.c_str(), array->text.size() + 1);
  return out;
}

bool mxIsLogicalScalarTrue(const mxArray_tag* array) {
  return array != nullptr && array->kind == mxArray_tag::Kind::logical && array->value != 0;
}

void mxFree(void* p) { utFree(p); }

void mxErrMsg(int number) { raise("numbered", {static_cast<long long>(number)}); }

namespace matrix::detail {
void error_maxlhs() { raise("maxlhs"); }
void error_maxrhs() { raise("maxrhs"); }
void error_minrhs() { raise("minrhs"); }
}  // namespace matrix::detail
