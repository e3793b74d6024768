#include <ir/ir_parse.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <new>
#include <stdexcept>
#include <string>

#include <array/mx_array.h>
#include <ir/ir_annotations.h>
#include <ir/ir_constant_table.h>
#include <ir/ir_arrays.h>
#include <ir/ir_constants.h>
#include <ir/ir_state.h>

using namespace mps_detail;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The C locale, so that the decimal point is a point whatever the process's locale.
locale_t c_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// The length of the M number at `p` (0 when there is none).
std::size_t number_length(const char* p) {
  std::size_t n = 0;
  std::size_t digits = 0;
  while (is_digit(p[n])) ++n, ++digits;
  if (p[n] == '.') {
    ++n;
    while (is_digit(p[n])) ++n, ++digits;
  }
  if (digits == 0) return 0;
  if (p[n] == 'e' || p[n] == 'E' || p[n] == 'd' || p[n] == 'D') {
    std::size_t e = n + 1;
    if (p[e] == '+' || p[e] == '-') ++e;
    if (is_digit(p[e])) {
      while (is_digit(p[e])) ++e;
      n = e;
    }
  }
  return n;
}

double number_value(const char* p, std::size_t n) {
  // Up to 15 digits alone are an integer a double holds exactly: the value
  // strtod would give, without its cost.
  constexpr std::size_t kExactDigits = 15;
  if (n <= kExactDigits && std::all_of(p, p + n, is_digit)) {
    std::uint64_t whole = 0;
    for (std::size_t i = 0; i < n; ++i) whole = whole * 10 + static_cast<std::uint64_t>(p[i] - '0');
    return static_cast<double>(whole);
  }
  // strtod reads the exponent letter e only: d and D become e in the copy.
  char local[64];
  std::string long_copy;
  char* copy = local;
  if (n + 1 > sizeof local) {
    try {
      long_copy.assign(n + 1, '\0');
    } catch (const std::bad_alloc&) {
      raise_nomem();
    }
    copy = long_copy.data();
  }
  for (std::size_t i = 0; i < n; ++i) copy[i] = p[i] == 'd' || p[i] == 'D' ? 'e' : p[i];
  copy[n] = 0;
  return strtod_l(copy, nullptr, c_locale());
}

}  // namespace

_constant* mps_parse_orvant_real(_type_io_context* type_io, const char** text, std::uint16_t type_code,
                                 _constant_string_annotation** annotation) {
  const _type* type = mps_type_of_code(type_io->types, type_code);
  if (type == nullptr || type->code != mps_code_double) {
    throw std::invalid_argument("mps_parse_orvant_real: the type code is not that of real numbers");
  }
  const char* start = *text;
  const std::size_t n = start != nullptr ? number_length(start) : 0;
  const double value = n != 0 ? number_value(start, n) : 0.0;
  _constant* c = mps_new_constant(type_io->types, type, &value);
  if (annotation != nullptr) {
    *annotation = or_undo([&] { return mps_new_constant_annotation_from_string(type_io->memory, start, n); },
                          [&] { mps_delete_constant(type_io->types, c); });
  }
  if (start != nullptr) *text = start + n;
  return c;
}

namespace {

// Unquotes `length` units of `text` into `chars` (room for `length`): each
// quote opens or closes a quoted part, and two quotes inside one are one
// quote. The count of units written.
template <class T>
std::size_t unquote(const T* text, std::size_t length, T* chars) {
  std::size_t n = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < length; ++i) {
    const T c = text[i];
    if (c != T('\'')) {
      chars[n++] = c;
    } else if (quoted && i + 1 < length && text[i + 1] == T('\'')) {
      chars[n++] = c;  // two quotes inside a quoted part: one quote
      ++i;
    } else {
      quoted = !quoted;
    }
  }
  return n;
}

}  // namespace

template <class T>
_constant* mps_parse_orvant_string_to_array(_common_context_M_builtin* builtins, const T* text, std::size_t length) {
  // Most texts unquote to a part of themselves: a text without quotes to
  // itself, and a literal whose only quotes are its first and last unit to
  // what lies between. Other texts unquote into a copy, which is never
  // longer: a short one into a buffer on the stack, without an allocation.
  using traits = std::char_traits<T>;
  constexpr std::size_t kOnStack = 256;
  T on_stack[kOnStack];
  std::basic_string<T> on_heap;
  const T* chars = length != 0 ? text : on_stack;
  std::size_t n = length;
  // A literal quoted at both ends needs one search, of what lies between;
  // any other text one search of all of it.
  const bool enclosed = length >= 2 && text[0] == T('\'') && text[length - 1] == T('\'');
  if (enclosed && traits::find(text + 1, length - 2, T('\'')) == nullptr) {
    chars = text + 1;
    n = length - 2;
  } else if (enclosed || traits::find(text, length, T('\'')) != nullptr) {
    T* copy = on_stack;
    if (length > kOnStack) {
      try {
        on_heap.resize(length);
      } catch (const std::bad_alloc&) {
        raise_nomem();
      }
      copy = on_heap.data();
    }
    n = unquote(text, length, copy);
    chars = copy;
  }
  namespace mx = matrix::detail::noninlined::mx_array_api;
  // A text the code wrote before is found by its characters, without
  // making its array; 8-bit text only when it is ASCII, whose bytes are
  // its UTF-16 units (the search tells by a hash of 0 that it is not, and
  // the text is read as UTF-8). A missing one is made where that search
  // ended.
  _type_context* types = builtins->common->types;
  const _type* array_type = mps_builtin_type(builtins, mps_builtin::array_type);
  std::uint32_t hash = 0;
  std::uint32_t free_slot = 0;
  _constant* c = find_char_row(state(types), array_type, chars, n, &hash, &free_slot);
  if constexpr (sizeof(T) == 1) {
    if (hash == 0) return constant_of_new_array(builtins, mx::mxCreateStringFromNChars_UTF8(chars, n));
  }
  if (c != nullptr) {
    hold_constant(c);
  } else {
    // The row lies in the type context's text storage, a pool block for
    // most: no allocation of its own to make and free per constant.
    mps_type_state& s = state(types);
    const std::size_t bytes = mfehost::array::char_row_bytes(n);
    void* block = take_text_storage(types->memory, s, bytes);
    mxArray_tag* array = mfehost::array::place_char_row(block, chars, n);
    _constant probe{};
    probe.type = array_type;
    probe.hash = hash;
    probe.flags = mps_constant_array_in_text_storage;
    probe.value.array = array;
    c = or_undo([&] { return add_new_constant(types, probe, false, free_slot); },
                [&] {
                  mfehost::array::end_placed_array(array);
                  give_text_storage(types->memory, s, block, bytes);
                });
  }
  count_reference(types, 1);
  return c;
}

template _constant* mps_parse_orvant_string_to_array<char>(_common_context_M_builtin*, const char*, std::size_t);
template _constant* mps_parse_orvant_string_to_array<char16_t>(_common_context_M_builtin*, const char16_t*,
                                                               std::size_t);
