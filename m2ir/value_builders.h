#pragma once

// The term builders that the token, operator, index and assignment handlers
// share: how the value of a variable is read, how a name that may be a
// variable or a function at run time is translated (a variable-or-call
// term), how a plain value standing at statement level takes the outputs
// the statement still binds, and the frame of a matrix literal.

#include <cstdint>

#include <ir/ir_term.h>

#include "m2ir/context.h"
#include "m2ir/display.h"
#include "m2ir/symbol_table.h"
#include "m2ir/term_support.h"

// The array literal being translated: what joins a row and stacks the rows.
struct _cat_fns {
  std::uint32_t flags;     // mir_cat_* bits
  _constant* row;          // joins the elements of a row
  _constant* column;       // stacks the rows
  unsigned long position;  // the opening bracket's position
};
enum : std::uint32_t {
  mir_cat_cell = 1,
  mir_cat_matrix = 2,
  mir_cat_single_row = 4,
};

// The value of the variable term `variable` (taken): a named read of it when
// it holds an M value, else the term itself.
template <class T>
term_node* mir_read_variable(_M_to_IR_T<T>* context, term_node* variable);
// The same, given the innermost entry of the variable's name (or null).
// Inline: every read of a variable comes here.
template <class T>
inline term_node* mir_read_variable(_M_to_IR_T<T>* context, term_node* variable, const _symbol_entry_T<T>* entry) {
  const _type* type = variable->variable->annotation;
  if (type == nullptr || type->code != context->common_context->m_value_type_code) return variable;
  _ir_context* ir = context->ir_context;
  mir_term_owner owned(ir, variable);
  term_node* read = mir_read_without_outputs(context) ? mps_make_dereference0_term(context->common_context, variable)
                                                      : mps_make_dereference_term(context->common_context, variable);
  owned.reset(read);
  term_node* named = named_variable_application(context, read, entry);
  owned.release();
  return named;
}

// `value` (taken) as the argument of a call of "_identity" that binds the
// pending outputs, at the first position of `node`.
template <class T>
term_node* wrap_identity(_M_to_IR_T<T>* context, term_node* value, const _M_parse_tree_T<T>* node);

// An empty call of the procedure `name`, a literal of static storage, at
// `position` with room for `count` operands.
template <class T>
term_node* new_named_call(_M_to_IR_T<T>* context, const char* name, unsigned long position, int count);

// The named-value application at `position` of `name` and `value` (taken).
template <class T>
term_node* named_value_application(_M_to_IR_T<T>* context, unsigned long position, term_node* name, term_node* value);

// A variable term at `position` for `name` (interned), making its entry or
// its variable on first use.
template <class T>
term_node* variable_term_for_name(_M_to_IR_T<T>* context, const T* name, unsigned long position);
// The entry a read of `name` uses when the one in `slot` (the name's slot of
// the symbol table, or null) lacks a variable or a type, or there is none:
// a new local entry, or the entry given a new variable.
template <class T>
_symbol_entry_T<T>* mir_enter_read_name(_M_to_IR_T<T>* context, const T* name, _symbol_entry_T<T>** slot);
// The same; `*entry` receives the name's innermost entry, whose variable the
// term is. `*entered`, when given, is set to whether the call made an entry
// or a variable (else it found both). Inline: most reads find both.
template <class T>
inline term_node* variable_term_for_name(_M_to_IR_T<T>* context, const T* name, unsigned long position,
                                         _symbol_entry_T<T>** entry_out, bool* entered = nullptr) {
  _symbol_entry_T<T>** slot = mir_symbol_slot(context, name);
  _symbol_entry_T<T>* entry = slot != nullptr ? *slot : nullptr;
  const bool found = entry != nullptr && entry->variable != nullptr && entry->typed;
  if (entered != nullptr) *entered = !found;
  if (!found) entry = mir_enter_read_name(context, name, slot);
  term_node* term = mps_new_variable_term(context->ir_context, position, entry->variable);
  if (mir_count_up(entry->use_count) == 0) entry->first_use_position = position;
  *entry_out = entry;
  return term;
}

// The same for a caller that holds the name's innermost entry (`current`,
// not null), as a resolution just found or made it: the name is looked up
// only when a new entry is to hide that one.
template <class T>
inline term_node* variable_term_for_entry(_M_to_IR_T<T>* context, const T* name, unsigned long position,
                                          _symbol_entry_T<T>* current, _symbol_entry_T<T>** entry_out) {
  _symbol_entry_T<T>* entry = current;
  if (entry->variable == nullptr || !entry->typed) {
    entry = mir_enter_read_name(context, name, mir_symbol_slot(context, name));
  }
  term_node* term = mps_new_variable_term(context->ir_context, position, entry->variable);
  if (mir_count_up(entry->use_count) == 0) entry->first_use_position = position;
  *entry_out = entry;
  return term;
}

// The term that reads `value` (taken) when the name is a variable at run
// time and calls its function otherwise. `entry` is the name's function
// entry, or null; `extra1` and `extra2` (taken, both or neither) are the
// marker and the index chain of an indexed use. Without `entry`,
// `read_entry` is the name's innermost entry as the read of `value` found
// it, or null: it saves the lookup of the name's procedure constant when no
// outputs are pending (their targets, resolved on the way, may push one).
template <class T>
term_node* new_variable_or_call(_M_to_IR_T<T>* context, term_node* value, _symbol_entry_T<T>* entry, const T* name,
                                unsigned long position, term_node* extra1, term_node* extra2,
                                _symbol_entry_T<T>* read_entry = nullptr);

// `term` (taken) bound to the pending outputs, or unchanged when none are.
template <class T>
term_node* bind_pending_outputs(_M_to_IR_T<T>* context, unsigned long position, term_node* term);

// The body of a matrix literal under a fresh matrix frame.
template <class T>
term_node* convert_matrix_body(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* body, unsigned long position);

// The constant string term "(?)" that names an indexed value.
template <class T>
term_node* mir_marker_term(_M_to_IR_T<T>* context, unsigned long position);
