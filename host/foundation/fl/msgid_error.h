#pragma once

#include <stdexcept>
#include <string>

#include <fl/except.h>
#include <resource_core/base_msg_id.h>

namespace fl::except {

// The host's own exception for a message ID, used for errors the host raises
// itself (out of memory). Caught like any other message-ID exception.
class HostMsgIDError : public IMsgIDException, public std::exception {
 public:
  explicit HostMsgIDError(const resource_core::BaseMsgID& id) : id_(id), identifier_(get_error_id(id_)) {}

  const clone_base* clone() const override { return new HostMsgIDError(*this); }
  void rethrow() const override { throw *this; }
  const char* what() const noexcept override { return IException::what(); }
  std::string GetID() const override { return identifier_; }
  const resource_core::BaseMsgID& GetBaseMsgIDObj() const override { return id_; }

 private:
  resource_core::BaseMsgID id_;
  std::string identifier_;
};

}  // namespace fl::except
