#pragma once

// The parser's pending errors. The parser never throws while it reads text:
// it records one deferred error (which message ID, fixed by the class), an
// error text and a position, and whoever drives it reports the error later,
// as an exception (throwit) or as a message and an ID name.
//
// ParseErrors_T<T> is a base of MPARSER_T<T>, so the classes are named
// MPARSER_T<T>::deferred_parse_error and MPARSER_T<T>::parse_error<X>.

#include <string>
#include <typeinfo>
#include <utility>

#include "diagnostics/message_ids.h"
#include <fl/i18n.h>

#include "diagnostics/msgid_exception.h"

template <class T>
class ParseErrors_T {
 public:
  class deferred_parse_error {
   public:
    // Raises the message ID built from the location prefix (and, for the
    // two-argument IDs, the error text). Never returns.
    [[noreturn]] virtual void throwit(const std::string& location, const std::string& text) const = 0;
    // The type of the message-ID class, the same for both character types.
    virtual const std::type_info& get_error_typeid() const = 0;
    // The catalogue message built as throwit builds it, and the ID's name.
    virtual std::pair<std::u16string, std::string> get_error_msg_and_id(const std::string& location,
                                                                        const std::string& text) const = 0;
    virtual ~deferred_parse_error() = default;
  };

  template <class X, class E = void>
  class parse_error final : public deferred_parse_error {
    static_assert(X::arity == 1 || X::arity == 2, "a parser error takes the location and at most a text");

   public:
    [[noreturn]] void throwit(const std::string& location, const std::string& text) const override {
      mxErrMsgId<X>(build(location, text));
    }
    const std::type_info& get_error_typeid() const override { return typeid(X); }
    std::pair<std::u16string, std::string> get_error_msg_and_id(const std::string& location,
                                                                const std::string& text) const override {
      const X id = build(location, text);
      std::u16string message = fl::i18n::MessageCatalog::get_message(id, fl::i18n::QvLocale::global());
      return {std::move(message), id.getName()};
    }

   private:
    static X build(const std::string& location, [[maybe_unused]] const std::string& text) {
      using ORVANT::legacy_two_part::Arg;
      if constexpr (X::arity == 1) {
        return X(Arg(location));
      } else {
        return X(Arg(location), Arg(text));
      }
    }
  };
};
