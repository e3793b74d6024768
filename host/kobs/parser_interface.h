#pragma once

// Stand-in for the host class object system, as far as the parser uses it:
// the parser interface it obtains at construction and the reference-counted
// name ids it holds. It is a recording fake: every call is logged in order,
// and a test can make the n-th call of a given operation fail with a user
// exception of the class system, as the real system reports its errors.

#include <memory>
#include <string>
#include <vector>

#include <fl/except.h>

namespace kobs {

// A handle on an interned class name. Copies share one name record; the
// record lives while a handle refers to it. An empty handle names nothing.
class COSNameID {
 public:
  COSNameID() = default;
  bool empty() const { return !name_; }
  const std::string& name() const;
  long use_count() const { return name_.use_count(); }
  void clear() { name_.reset(); }
  bool operator==(const COSNameID& other) const { return name_ == other.name_; }

 private:
  friend class ParserInterface;
  explicit COSNameID(std::shared_ptr<const std::string> name) : name_(std::move(name)) {}
  std::shared_ptr<const std::string> name_;
};

// The error the class system throws: an identifier and a UTF-16 message.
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

class ParserInterface {
 public:
  // The process-wide interface; logged as "getParserInterface".
  static ParserInterface* getParserInterface();
  // The id of `name`: equal names give handles on one record; logged as
  // "makeNameID <name>".
  COSNameID makeNameID(const std::string& name);
};

// Test controls of the fake.
namespace fake {
// The calls made since the last reset, in order.
const std::vector<std::string>& calls();
// Forgets the log, the interned names and every planned failure.
void reset();
// Makes the `nth` (1 = next) call of `operation` throw KobsError with `id`.
void fail_call(const std::string& operation, int nth, const std::string& id, const std::u16string& message);
}  // namespace fake

}  // namespace kobs
