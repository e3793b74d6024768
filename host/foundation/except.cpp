#include <fl/except.h>

#include <mutex>

#include <fl/i18n.h>
#include <resource_core/base_msg_id.h>

namespace fl::except {

IException::~IException() noexcept = default;

const char* IException::what() const noexcept {
  // The text is built once and kept: a pointer what() returned stays valid
  // for the life of the exception, whichever view asks again. Building it may
  // fail (no memory, a failing conversion); the fallbacks are literals, so
  // that nothing here can throw again.
  static std::mutex build_mutex;
  try {
    std::lock_guard lock(build_mutex);
    if (what_built_) return what_cache_.c_str();
    const auto* user = dynamic_cast<const IUserException*>(this);
    if (user == nullptr) return "unknown error";
    what_cache_ = fl::i18n::to_string(user->GetUnicodeMessageTxt());
    what_built_ = true;
    return what_cache_.c_str();
  } catch (...) {
    return "error (message text unavailable)";
  }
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
