#pragma once

#include <exception>
#include <string>
#include <type_traits>

#include "diagnostics/message_ids.h"
#include <array/mx_errors.h>
#include <fl/except.h>
#include <resource_core/base_msg_id.h>

namespace fl::except {

// The exception thrown for error message ID `ID`. It can be caught as itself,
// as IMsgIDException, as IUserException and as std::exception; `what` gives
// the catalogue text of the message through every view.
template <class ID, class Std = std::exception, class = void>
class Exception : public IMsgIDException, public Std {
 public:
  explicit Exception(const ID& id) : msg_(id), identifier_(get_error_id(msg_)) {}
  // Carries an identifier given by the class object system in place of the
  // one derived from the message ID; only its error `m_bad_kobs` has this.
  Exception(const std::string& identifier, const ID& id)
    requires std::is_same_v<ID, ORVANT::legacy_two_part::m_bad_kobs>
      : msg_(id), identifier_(get_error_id(identifier)) {}
  Exception(const Exception&) = default;
  ~Exception() noexcept override = default;

  const boost::exception_detail::clone_base* clone() const override { return new Exception(*this); }
  void rethrow() const override { throw Exception(*this); }
  const char* what() const noexcept override { return IException::what(); }
  std::string GetID() const override { return identifier_; }
  const resource_core::BaseMsgID& GetBaseMsgIDObj() const override { return msg_; }

 private:
  // Held as the ID's own class, so that copying the exception copies the
  // message ID through that class's copy constructor.
  ID msg_;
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

// Raises `m_bad_kobs` under the identifier that the class object system gave
// for its own message.
template <class ID>
  requires std::is_same_v<ID, ORVANT::legacy_two_part::m_bad_kobs>
[[noreturn]] void mxErrMsgId(const std::string& identifier, const ID& id) {
  fl::except::Exception<ID> local(identifier, id);
  matrix::detail::do_legacy_mx_error(local);
  throw fl::except::Exception<ID>(local);
}
