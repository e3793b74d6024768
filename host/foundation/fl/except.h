#pragma once

#include <boost/exception/exception.hpp>
#include <string>

namespace resource_core {
class BaseMsgID;
}

namespace fl::except {

// Root of the host's exception interfaces. Every exception of the family can
// be cloned and rethrown through its boost clone interface, and carries a
// boost::exception part for error information.
class IException : public boost::exception_detail::clone_base, public boost::exception {
 public:
  ~IException() noexcept override;
  // The exception's message as 8-bit text.
  virtual const char* what() const noexcept;

 protected:
  IException() = default;
  IException(const IException&) = default;
  IException& operator=(const IException&) = default;

 private:
  mutable std::string what_cache_;
  mutable bool what_built_ = false;
};

// An exception meant for the user: it has an identifier and a message text.
class IUserException : public IException {
 public:
  virtual std::string GetID() const = 0;
  virtual std::u16string GetUnicodeMessageTxt() const = 0;
  // Narrow and UTF-16 text conversions used when the host shows the message.
  virtual std::string convert_str(const std::u16string& s) const;
  virtual std::u16string convert_str(const std::string& s) const;
  virtual std::u16string ToUstringImpl() const;
};

// A user exception built from a message ID of the catalogue.
class IMsgIDException : public IUserException {
 public:
  std::u16string GetUnicodeMessageTxt() const override;
  virtual const resource_core::BaseMsgID& GetBaseMsgIDObj() const = 0;

  // The identifier an exception carries for a message ID, or for an
  // identifier given by another component.
  std::string get_error_id(const resource_core::BaseMsgID& id) const;
  std::string get_error_id(const std::string& identifier) const;
};

}  // namespace fl::except
