/*
 * Produces interned names from formats, and the variables and terms that go with names in the
 * current translation context. Formatting goes through one helper that retries with larger
 * buffers. The variables for return, break and continue are looked up, never created, and may be
 * null, whereas asking for a local variable's term can add an entry to the symbol table. Function
 * variables are returned to the caller, who owns them.
 */
#include "m2ir/generated_names.h"

#include <string>

#include <fl/scope_guard.h>
#include <ir/ir_terms.h>
#include <ir/ir_variables.h>

#include "m2ir/handlers/loops.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/sprintf_map.h"
#include "m2ir/symbol_table.h"

namespace {

// Room for a generated name on the stack, the terminator included; a longer
// name is formatted again into a larger buffer until it fits. (ICU's count
// of a text that did not fit is not exact, so only a text that ends before
// the last unit counts as whole.)
template <class T>
inline constexpr std::size_t name_room = 40;
template <>
inline constexpr std::size_t name_room<char16_t> = 52;

template <class T, class... Numbers>
const T* format_and_intern(_M_to_IR_T<T>* context, const char* format, Numbers... numbers) {
  const auto print = m_parser::sprintf_for<T>();
  T buffer[name_room<T>];
  const int n = print(buffer, name_room<T>, format, numbers...);
  // The sign test has to come first: a count of -1 cast to size_t and increased by 1 wraps to 0
  // and would pass as fitting. With room for 40 units, a count of 38 is accepted, while 39 goes to
  // the larger buffer although its terminator would still fit.
  if (n >= 0 && static_cast<std::size_t>(n) + 1 < name_room<T>) return context->intern_name(buffer);
  std::basic_string<T> longer;
  // Sizes start at twice the stack room and double: 80, 160, 320 for char and 104, 208, 416 for
  // char16_t.
  for (std::size_t size = 2 * name_room<T>;; size *= 2) {
    longer.assign(size, T(0));
    const int m = print(longer.data(), size, format, numbers...);
    if (m >= 0 && static_cast<std::size_t>(m) + 1 < size) break;
  }
  return context->intern_name(longer.c_str());
}

template <class T>
variable_node* entry_variable(_M_to_IR_T<T>* context, const T* name) {
  const _symbol_entry_T<T>* entry = name != nullptr ? mir_symbol_entry(context, name) : nullptr;
  return entry != nullptr ? entry->variable : nullptr;
}

// The innermost loop's variable at `index`; outside every loop, that of an
// entry of `name` a caller pushed itself, or null.
template <class T>
variable_node* loop_variable(_M_to_IR_T<T>* context, int index, const T* name) {
  // Inside a loop the array decides alone: the symbol table is not consulted, even if the slot
  // holds null.
  if (context->loop_variables != nullptr) return context->loop_variables[index];
  return entry_variable(context, name);
}

}  // namespace

template <class T>
const T* mps_genname(_M_to_IR_T<T>* context, const char* format, int number) {
  return format_and_intern(context, format, number);
}

template <class T>
const T* mps_genname(_M_to_IR_T<T>* context, const char* format, int first, int second) {
  return format_and_intern(context, format, first, second);
}

template <class T>
variable_node* mps_new_function_variable(_M_to_IR_T<T>* context, const T* name, unsigned long kind) {
  _ir_context* ir = context->ir_context;
  variable_node* variable = mps_new_variable_with_annotation(
      ir, mps_common_type(context->common_context, mps_common::function_variable_type), mir_narrow_name(context, name));
  // Until the annotation is attached, a failure must release the variable; after the cancel, that
  // duty passes to the caller.
  fl::util::scope_guard release([&] { mps_delete_variable(ir, variable); });
  _M_function_annotation* annotation = mps_new_M_function_annotation(ir, nullptr, 0, nullptr, nullptr, 0, nullptr, 1);
  // The mask drops higher bits, so a kind of 6 is stored as 2.
  mps_set_function_kind(annotation, static_cast<unsigned>(kind & 3u));
  mps_set_variable_source_annotation(ir, variable, annotation);
  release.cancel();
  return variable;
}

template <class T>
term_node* mps_new_M_procedure_term(_M_to_IR_T<T>* context, const T* name, unsigned long position, bool flag) {
  _constant* procedure = mps_new_M_procedure_constant<T>(nullptr, context, name, position, flag);
  return new_procedure_constant_term(context, procedure, position);
}

template <class T>
variable_node* mps_get_return_variable(_M_to_IR_T<T>* context) {
  // Unlike break and continue, return has no slot among the loop variables, so this is a plain
  // symbol lookup and gives null when the name is unset or has no entry.
  return entry_variable(context, context->return_name);
}

template <class T>
variable_node* mps_get_break_variable(_M_to_IR_T<T>* context) {
  return loop_variable(context, mir_break_variable_index, context->break_name);
}

template <class T>
variable_node* mps_get_continue_variable(_M_to_IR_T<T>* context) {
  return loop_variable(context, mir_continue_variable_index, context->continue_name);
}

template <class T>
term_node* mps_new_local_variable_term(_M_to_IR_T<T>* context, unsigned long position, const T* name) {
  // Interned before the lookup, so a caller may pass a name from any buffer, and the entry made
  // below refers to the interned text rather than to that buffer.
  const T* interned = context->intern_name(name);
  _symbol_entry_T<T>** slot = mir_symbol_slot(context, interned);
  // A missing slot and an empty slot both mean that the name has no entry yet.
  _symbol_entry_T<T>* entry = slot != nullptr ? *slot : nullptr;
  if (entry == nullptr) {
    // The new variable is recorded in the context's current local list, so the call has a lasting
    // effect: asking for the same name again while the entry is in scope gives a term of the same
    // variable.
    entry = mps_push_new_local(context, interned, mir_symbol_variable, mps_M_static_level_loose(context),
                               context->local_variables, nullptr);
  }
  return mps_new_variable_term(context->ir_context, position, entry->variable);
}

#define MFE_M2IR_NAMES(T)                                                                                 \
  template MFE_API const T* mps_genname<T>(_M_to_IR_T<T>*, const char*, int);                             \
  template MFE_API const T* mps_genname<T>(_M_to_IR_T<T>*, const char*, int, int);                        \
  template MFE_API variable_node* mps_new_function_variable<T>(_M_to_IR_T<T>*, const T*, unsigned long);  \
  template MFE_API term_node* mps_new_M_procedure_term<T>(_M_to_IR_T<T>*, const T*, unsigned long, bool); \
  template MFE_API variable_node* mps_get_return_variable<T>(_M_to_IR_T<T>*);                             \
  template MFE_API variable_node* mps_get_break_variable<T>(_M_to_IR_T<T>*);                              \
  template MFE_API variable_node* mps_get_continue_variable<T>(_M_to_IR_T<T>*);                           \
  template MFE_API term_node* mps_new_local_variable_term<T>(_M_to_IR_T<T>*, unsigned long, const T*);
// The template bodies are in this source file, so other sources link against these two
// instantiations; a further character type would need its own line here, along with a suitable
// sprintf_for.
MFE_M2IR_NAMES(char)
MFE_M2IR_NAMES(char16_t)
#undef MFE_M2IR_NAMES
