#pragma once

// The one pending error of a parser with its text and position. Recording an
// error replaces (and deletes) the one pending; reporting leaves it pending;
// only a new parse, clear_error_code/clear_error_mode or the parser's
// destruction discard it.

#include <cstdint>
#include <string>
#include <typeinfo>

#include "frontend/parser/pending_error.h"
#include "frontend/text/string_literals.h"

template <class T>
class ParserErrorState_T : public ParseErrors_T<T> {
 public:
  using deferred_parse_error = typename ParseErrors_T<T>::deferred_parse_error;
  template <class X>
  using parse_error = typename ParseErrors_T<T>::template parse_error<X>;

  ParserErrorState_T() = default;
  ParserErrorState_T(const ParserErrorState_T&) = delete;
  ParserErrorState_T& operator=(const ParserErrorState_T&) = delete;
  ~ParserErrorState_T() { delete pending_error; }

  // Records error X with `text` (a null text becomes the empty text). If the
  // allocation fails, the error pending until then stays pending.
  template <class X>
  void record_error(const T* text) {
    deferred_parse_error* fresh = new parse_error<X>();
    deferred_parse_error* old = pending_error;
    pending_error = fresh;
    delete old;
    error_text = text ? text : string_literals::EMPTY_STR<T>::value;
  }

  // Takes the pending error out and deletes it; text and position stay.
  void clear_error_code() {
    deferred_parse_error* old = pending_error;
    pending_error = nullptr;
    delete old;
  }

  bool in_error_mode() const { return pending_error != nullptr; }

  // Whether the pending error is message ID X.
  template <class X>
  bool error_is() const {
    return pending_error && pending_error->get_error_typeid() == typeid(X);
  }

  const deferred_parse_error* pending() const { return pending_error; }

  // Keeps a copy of `text` for as long as the error that uses it is pending
  // (the class system's message, whose caller's copy may go away).
  const T* keep_error_text(const std::basic_string<T>& text) {
    kept_text_ = text;
    return kept_text_.c_str();
  }

 protected:
  deferred_parse_error* pending_error = nullptr;
  const T* error_text = nullptr;
  std::uint64_t error_pos = 0;

 private:
  std::basic_string<T> kept_text_;
};
