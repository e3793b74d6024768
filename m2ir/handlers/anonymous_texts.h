#pragma once

// The compact source text of an anonymous function, rebuilt from its parse
// tree (@(x)x+y, @()[1,2;3,4]), and the generated names made from it. The
// text ends the names of the two functions an anonymous function becomes,
// numbers the nested anonymous functions of a statement typed at the prompt
// (by its hash), and is what the evaluated form evaluates.

#include <cstddef>
#include <string_view>

#include "frontend/text/string_literals.h"
#include "m2ir/context.h"
#include "m2ir/handlers/captured_variables.h"

// The text of one anonymous function, built at most once. It is kept with
// room in front of it for a generated name's prefix and number, so that a
// name is written in place before the text and interned from there, without
// copying the text; the usual text fits in storage of the object itself.
template <class T>
class mir_anonymous_text {
 public:
  mir_anonymous_text(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* node) : context_(context), node_(node) {}
  mir_anonymous_text(const mir_anonymous_text&) = delete;
  mir_anonymous_text& operator=(const mir_anonymous_text&) = delete;
  ~mir_anonymous_text();

  // The text, built on first use; a NUL follows its last character.
  std::basic_string_view<T> get();

  // Whether the room before the text holds `prefix`, "%" and any number.
  static bool has_room_for(std::basic_string_view<T> prefix) { return prefix.size() + 1 + kNumberDigits <= kNameRoom; }
  // The interned name `prefix` "%" `number` followed by the text, for a
  // prefix the room holds: the prefix and number are written into the room
  // before the text, and the text is not copied.
  const T* interned_name(std::basic_string_view<T> prefix, unsigned number);

  _M_to_IR_T<T>* context() const { return context_; }

  // The text walk writes through a cursor it keeps in locals (a character
  // store could otherwise change the text's own end as far as the compiler
  // knows): `end` is where the next character goes, `limit` the end of the
  // room for characters.
  struct cursor {
    T* end;
    T* limit;
  };
  cursor open_cursor() const { return {end_, limit_}; }
  // The cursor after making room for `n` more characters at `at.end`.
  cursor grow_cursor(cursor at, std::size_t n) {
    end_ = at.end;
    grow(n);
    return {end_, limit_};
  }
  void close_cursor(cursor at) { end_ = at.end; }

 private:
  // The longest prefix the room in front holds, "%" and the digits of the
  // largest number.
  static constexpr std::size_t kNumberDigits = 10;
  static constexpr std::size_t kNameRoom =
      sizeof string_literals::create_sfh<T>::value / sizeof(T) - 1 + 1 + kNumberDigits;
  // The units of the storage kept in the object: the room for a name, the
  // usual text and its NUL.
  static constexpr std::size_t kUsualUnits = 128;

  // Makes room for `n` more characters and the NUL, in memory of the context
  // once the object's own storage is too small.
  void grow(std::size_t n);
  T* text_begin() const { return storage_ + kNameRoom; }

  _M_to_IR_T<T>* context_;
  const _M_parse_tree_T<T>* node_;
  bool built_ = false;
  T usual_[kUsualUnits];
  T* storage_ = usual_;
  T* end_ = usual_ + kNameRoom;
  // The end of the room for characters: the last unit is kept for the NUL.
  T* limit_ = usual_ + kUsualUnits - 1;
};

// Appends the text of `node` to `text`: tokens as their IR texts (names,
// numbers and strings as written, a "%U" name as "~"), list elements
// separated by "," (rows of an array by ";"), an empty input list as "()".
template <class T>
void append_name_part(mir_anonymous_text<T>& text, const _M_parse_tree_T<T>* node);

// The interned generated name: `prefix`, "%", `number` in decimal; at the
// prompt (no file name) and with `captured` given, the captured variables'
// names in parentheses; then the anonymous function's text. The prefix is a
// view, so that a literal's length is known where it is written.
template <class T>
const T* build_anonymous_function_name(_M_to_IR_T<T>* context, std::basic_string_view<T> prefix, unsigned number,
                                       mir_anonymous_text<T>& text, const mir_captures* captured);
