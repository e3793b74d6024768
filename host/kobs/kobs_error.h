#pragma once

// The error the class object system throws: a user exception with the
// system's own message identifier and a UTF-16 message text.

#include <fl/except.h>
#include <resource_core/base_msg_id.h>
#include <string>
#include <utility>
#include <vector>

namespace kobs {

class KobsError : public fl::except::IUserException {
 public:
  KobsError(std::string id, std::u16string message) : id_(std::move(id)), message_(std::move(message)) {}
  std::string GetID() const override { return id_; }
  std::u16string GetUnicodeMessageTxt() const override { return message_; }
  const boost::exception_detail::clone_base* clone() const override { return new KobsError(*this); }
  void rethrow() const override { throw KobsError(*this); }

 private:
  std::string id_;
  std::u16string message_;
};

// The catalogue of the class object system's own messages ("kobs:<key>"),
// registered in kobs/catalog_class.cpp.
inline constexpr const char* kKobsCatalog = "kobs";

// Throws KobsError for the catalogue message `key` filled with `args`.
[[noreturn]] void raise_kobs_error(const char* key, std::vector<resource_core::MsgArg> args);

}  // namespace kobs
