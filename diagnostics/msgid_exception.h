#pragma once

#include <exception>
#include <string>
#include <type_traits>

#include "ORVANT/legacy_two_part.h"
#include "array/mx_errors.h"
#include "fl/except.h"
#include "resource_core/base_msg_id.h"

namespace fl::except {

// The exception thrown for error message ID `ID`. It can be caught as itself,
// as IMsgIDException, as IUserException and as std::exception; `what` gives
// the catalogue text of the message through every view.
template <class ID, class Std = std::exception, class = void>
class Exception : public IMsgIDException, public Std {
 public:
  explicit Exception(const ID& id) : msg_(id), identifier_(get_error_id(msg_)) {}
  // Carries an identifier given by another component (the class object
  // system) in place of the one derived from the message ID.
  Exception(const std::string& identifier, const ID& id)
      : msg_(id), identifier_(get_error_id(identifier)) {}
  Exception(const Exception&) = default;
  ~Exception() noexcept override = default;

  const boost::exception_detail::clone_base* clone() const override { return new Exception(*this); }
  void rethrow() const override { throw Exception(*this); }
  const char* what() const noexcept override { return IException::what(); }
  std::string GetID() const override { return identifier_; }
  const resource_core::BaseMsgID& GetBaseMsgIDObj() const override { return msg_; }

 private:
  resource_core::BaseMsgID msg_;
  std::string identifier_;
};

}  // namespace fl::except

// Raises error `id`: shows it to the host array library, then throws it as
// fl::except::Exception<ID>. Never returns. If the host throws instead, that
// exception leaves in place of the error.
template <class ID>
  requires(ID::kind == ORVANT::legacy_two_part::MsgKind::error)
[[noreturn]] void mxErrMsgId(const ID& id) {
  fl::except::Exception<ID> local(id);
  matrix::detail::do_legacy_mx_error(local);
  throw fl::except::Exception<ID>(local);
}

// Raises error `id` under an identifier given by another component.
template <class ID>
  requires(ID::kind == ORVANT::legacy_two_part::MsgKind::error)
[[noreturn]] void mxErrMsgId(const std::string& identifier, const ID& id) {
  fl::except::Exception<ID> local(identifier, id);
  matrix::detail::do_legacy_mx_error(local);
  throw fl::except::Exception<ID>(local);
}
