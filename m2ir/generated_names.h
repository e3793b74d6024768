#pragma once

// Names and terms that share the translation context's state: interned
// names built from a format, the variable of a function, the head term of
// a call by name, the variables of `return`, `break` and `continue`, and
// the term of a local variable by name. The parfor and spmd lowerings call
// these as well as the handlers.
//
// Generated names hold a per-cent sign, so they never clash with M names.
// The formats the translation uses, by character type: "%s%%%u" and
// "%S%%%u" (a name, `%` and a number), "#%zd" and "#%lld" (a renumbered
// duplicate function name) and "%s%%in" and "%S%%in" (an input that is
// also an output).

#include <charconv>

#include "m2ir/context.h"

// The formats of generated names, for the `char` and the `char16_t` translation.
template <class T>
struct mir_name_formats;

// Appends `number` in decimal to `text` (as "%u" prints it) without a
// formatting call: an anonymous function's names are made this way.
template <class String>
void mir_append_decimal(String& text, unsigned number) {
  char digits[10];  // the most a 32-bit unsigned needs
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  for (const char* d = digits; d != end; ++d) text.push_back(static_cast<typename String::value_type>(*d));
}
template <>
struct mir_name_formats<char> {
  static constexpr const char* numbered = "%s%%%u";
  static constexpr const char* duplicate = "#%zd";
  static constexpr const char* input_output = "%s%%in";
};
template <>
struct mir_name_formats<char16_t> {
  static constexpr const char* numbered = "%S%%%u";
  static constexpr const char* duplicate = "#%lld";
  static constexpr const char* input_output = "%S%%in";
};

// The interned text of the 8-bit `format` applied to the number(s), in T.
template <class T>
MFE_API const T* mps_genname(_M_to_IR_T<T>* context, const char* format, int number);
template <class T>
MFE_API const T* mps_genname(_M_to_IR_T<T>* context, const char* format, int first, int second);

// A new function variable named `name` (the caller owns it), with an M
// function annotation whose function kind is the low two bits of `kind`
// (0 ordinary, 1 external, 2 event).
template <class T>
MFE_API variable_node* mps_new_function_variable(_M_to_IR_T<T>* context, const T* name, unsigned long kind);

// The head term of a call of the function `name` at `position`, recorded
// among the called procedures.
template <class T>
MFE_API term_node* mps_new_M_procedure_term(_M_to_IR_T<T>* context, const T* name, unsigned long position, bool flag);

// The variable of the innermost "return%" entry, and the innermost loop's
// "break%" and "continue%" (a script's top level counts as a loop; outside
// every loop, the variables of entries of those names a caller pushed), or
// null when there is none.
template <class T>
MFE_API variable_node* mps_get_return_variable(_M_to_IR_T<T>* context);
template <class T>
MFE_API variable_node* mps_get_break_variable(_M_to_IR_T<T>* context);
template <class T>
MFE_API variable_node* mps_get_continue_variable(_M_to_IR_T<T>* context);

// A variable term at `position` of the local `name`, whose entry is made at
// the loose static level when it has none.
template <class T>
MFE_API term_node* mps_new_local_variable_term(_M_to_IR_T<T>* context, unsigned long position, const T* name);
