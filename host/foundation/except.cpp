#include "fl/except.h"

#include "fl/i18n.h"
#include "resource_core/base_msg_id.h"

namespace fl::except {

IException::~IException() noexcept = default;

const char* IException::what() const noexcept {
  try {
    if (const auto* user = dynamic_cast<const IUserException*>(this)) {
      what_cache_ = fl::i18n::to_string(user->GetUnicodeMessageTxt());
    } else {
      what_cache_ = "unknown error";
    }
  } catch (...) {
    what_cache_ = "error (message text unavailable)";
  }
  return what_cache_.c_str();
}

std::string IUserException::convert_str(const std::u16string& s) const {
  return fl::i18n::to_string(s);
}

std::u16string IUserException::convert_str(const std::string& s) const {
  return fl::i18n::to_ustring(s);
}

std::u16string IUserException::ToUstringImpl() const { return GetUnicodeMessageTxt(); }

std::u16string IMsgIDException::GetUnicodeMessageTxt() const {
  return fl::i18n::MessageCatalog::get_message(GetBaseMsgIDObj(), fl::i18n::QvLocale::global());
}

std::string IMsgIDException::get_error_id(const resource_core::BaseMsgID& id) const {
  return id.getName();
}

std::string IMsgIDException::get_error_id(const std::string& identifier) const {
  return identifier;
}

}  // namespace fl::except
