#pragma once

// The expression-statement treatment of a statement's term: its value goes
// to `ans` and is shown unless the statement ends in a semicolon, an
// assignment shows what it assigns, and a form that gives no value where one
// is asked is refused.

#include "m2ir/context.h"

// The statement's term for `term` (taken); `show`: the statement is not
// ended by a semicolon.
template <class T>
term_node* display_result(_M_to_IR_T<T>* context, term_node* term, bool show);

// `term` (taken) followed by displays of the variables it assigns, at
// `position` (0: the term's own).
template <class T>
term_node* display_assigned_variables(_M_to_IR_T<T>* context, term_node* term, unsigned long position);

// The display of the variable of the variable term `variable` (not taken).
template <class T>
term_node* display_variable(_M_to_IR_T<T>* context, const term_node* variable);

// The named-value application of the variable that the read `value` (taken)
// reads: the input form for a formal input, else the plain form.
template <class T>
term_node* named_variable_application(_M_to_IR_T<T>* context, term_node* value);
// The same, given the innermost entry of a name (or null): when that is the
// entry of the read variable's name, the name is not looked up again.
template <class T>
term_node* named_variable_application(_M_to_IR_T<T>* context, term_node* value, const _symbol_entry_T<T>* known);
