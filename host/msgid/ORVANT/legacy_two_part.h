#pragma once

// The message-ID classes of the catalogue ORVANT:legacy_two_part: how each is
// declared (MFE_MSGID_CLASS), and the one this library raises itself,
// `nomem`. A library that raises IDs of the catalogue declares their classes
// with MFE_MSGID_CLASS. Each is built from exactly as many arguments as it
// declares; an argument is a string (8-bit or UTF-16), or an integer for
// line, column and length arguments.

#include <boost/variant.hpp>
#include <string>
#include <type_traits>

#include <resource_core/base_msg_id.h>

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

// Ends a class begun by MFE_MSGID_CLASS_HEAD.
#define MFE_MSGID_CLASS(KIND, NAME, ARITY) \
  MFE_MSGID_CLASS_HEAD(KIND, NAME, ARITY)  \
  };

// Out of memory: raised by the host's own allocators.
MFE_MSGID_CLASS(nomem, nomem, 0)

}  // namespace ORVANT::legacy_two_part
