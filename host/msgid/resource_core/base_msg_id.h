#pragma once

#include <boost/variant.hpp>
#include <string>
#include <utility>
#include <vector>

namespace resource_core {

// One argument of a message: an integer, an 8-bit string or a UTF-16 string.
using MsgArg = boost::variant<long long, std::string, std::u16string>;

// A message ID with its arguments. Every message-ID class derives from it and
// adds no state, so message IDs are copied and stored as this base.
class BaseMsgID {
 public:
  BaseMsgID(std::string catalog, std::string key, std::vector<MsgArg> args)
      : args_(std::move(args)), catalog_(std::move(catalog)), key_(std::move(key)) {}
  BaseMsgID(const BaseMsgID& other);
  BaseMsgID& operator=(const BaseMsgID& other) = default;
  ~BaseMsgID();

  // "catalog:key", the message's identifier name.
  std::string getName() const { return catalog_ + ":" + key_; }
  const std::string& catalog() const { return catalog_; }
  const std::string& key() const { return key_; }
  const std::vector<MsgArg>& arguments() const { return args_; }

 private:
  std::vector<MsgArg> args_;
  std::string catalog_;
  std::string key_;
};

}  // namespace resource_core
