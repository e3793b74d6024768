#pragma once

// The message-ID classes of the front end's catalogue, one class per row of
// diagnostics/message_ids.def. Each is built from exactly as many arguments as
// its row gives; an argument is a string (8-bit or UTF-16), or an integer for
// line, column and length arguments.

#include <boost/variant.hpp>
#include <string>
#include <type_traits>

#include "resource_core/base_msg_id.h"

namespace ORVANT::legacy_two_part {

// The catalogue these IDs belong to.
inline constexpr const char* kCatalog = "ORVANT:legacy_two_part";

// What the system does with a message ID.
enum class MsgKind { error, nomem, warning, doc_title, doc_link, location };

// A message argument as the raise sites pass it.
using Arg = boost::variant<std::string, std::u16string>;

namespace detail {
inline resource_core::MsgArg to_msg_arg(const Arg& a) {
  if (const auto* s = boost::get<std::string>(&a)) return *s;
  return boost::get<std::u16string>(a);
}
inline resource_core::MsgArg to_msg_arg(const std::string& s) { return s; }
inline resource_core::MsgArg to_msg_arg(const std::u16string& s) { return s; }
inline resource_core::MsgArg to_msg_arg(const char* s) { return std::string(s); }
template <class N>
  requires std::is_integral_v<N>
inline resource_core::MsgArg to_msg_arg(N n) {
  return static_cast<long long>(n);
}

// A message argument other than a message ID: keeps a class's copy
// constructor from being taken for its one-argument constructor.
template <class A>
concept MsgArgument = !std::is_base_of_v<resource_core::BaseMsgID, A>;

}  // namespace detail

#define MFE_MSGID_CLASS_HEAD(KIND, NAME, ARITY)                                    \
  class NAME : public resource_core::BaseMsgID {                                    \
   public:                                                                          \
    static constexpr MsgKind kind = MsgKind::KIND;                                  \
    static constexpr int arity = ARITY;                                             \
    static constexpr const char* name = #NAME;                                      \
    template <detail::MsgArgument... A>                                             \
      requires(sizeof...(A) == ARITY)                                               \
    explicit NAME(const A&... a)                                                    \
        : resource_core::BaseMsgID(kCatalog, #NAME, {detail::to_msg_arg(a)...}) {}

#define MFE_MSGID(KIND, NAME, ARITY, TEXT) \
  MFE_MSGID_CLASS_HEAD(KIND, NAME, ARITY)  \
  };
// An ID that declares its own copy constructor (defined in
// host/msgid/own_copy_msg_ids.cpp); it copies as the base does.
#define MFE_MSGID_OWN_COPY(KIND, NAME, ARITY, TEXT) \
  MFE_MSGID_CLASS_HEAD(KIND, NAME, ARITY)           \
  NAME(const NAME& other);                          \
  NAME& operator=(const NAME& other) = default;     \
  ~NAME() = default;                                \
  };
#include "diagnostics/message_ids.def"
#undef MFE_MSGID_OWN_COPY
#undef MFE_MSGID
#undef MFE_MSGID_CLASS_HEAD

}  // namespace ORVANT::legacy_two_part
