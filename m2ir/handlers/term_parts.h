#pragma once

// Small steps the statement handlers share while they build terms: a
// constant term of a numbered entry, an operand appended or a term wrapped
// without leaking it when the host raises, and the wrap of a statement that
// made temporaries.

#include <cstring>

#include <ir/ir_term.h>

#include "m2ir/context.h"

// A constant term at `position` of a common or builtin entry.
template <class T>
term_node* mir_common_term(_M_to_IR_T<T>* context, mps_common entry, unsigned long position) {
  return mps_new_constant_term(context->ir_context, position, mps_common_constant(context->common_context, entry));
}
template <class T>
term_node* mir_builtin_term(_M_to_IR_T<T>* context, mps_builtin entry, unsigned long position) {
  return mps_new_constant_term(context->ir_context, position, mps_builtin_constant(context->builtin_context, entry));
}

// An application at `position` of a common or builtin entry with room for
// `room` operands, none appended yet.
template <class T>
term_node* mir_common_application(_M_to_IR_T<T>* context, mps_common entry, unsigned long position,
                                  unsigned long room);
template <class T>
term_node* mir_builtin_application(_M_to_IR_T<T>* context, mps_builtin entry, unsigned long position,
                                   unsigned long room);

// Appends `operand` to `app`; when that raises, `operand` is deleted.
void mir_append_owned(_ir_context* ir, term_node* app, term_node* operand);

// The abstraction at `position` binding the `count` variables (their
// references taken) over `body`; when that raises, `body` is deleted and the
// references stay the caller's.
term_node* mir_abstraction_over(_ir_context* ir, unsigned long position, unsigned long count,
                                variable_node* const* variables, term_node* body);
// The same without variables: a body that the engine runs only when asked.
inline term_node* mir_lambda(_ir_context* ir, unsigned long position, term_node* body) {
  return mir_abstraction_over(ir, position, 0, nullptr, body);
}

// The application at `position` of the common entry `entry` to `operand`;
// when that raises, `operand` is deleted.
template <class T>
term_node* mir_wrap_common(_M_to_IR_T<T>* context, mps_common entry, unsigned long position, term_node* operand);

// Whether the name is the narrow name of a builtin name entry (varargin,
// varargout, nargout).
template <class T>
bool mir_is_builtin_name(_M_to_IR_T<T>* context, const T* name, mps_builtin entry);

// After a statement-level conversion: when it bound statement temporaries,
// `term` is wrapped in the wrap that clears them, at the statement's
// position, and the flag is cleared.
template <class T>
term_node* mir_wrap_statement_temporaries(_M_to_IR_T<T>* context, term_node* term);

template <class T>
bool mir_is_builtin_name(_M_to_IR_T<T>* context, const T* name, mps_builtin entry) {
  const char* wanted = mps_builtin_name(context->builtin_context, entry);
  return name != nullptr && wanted != nullptr && std::strcmp(context->to_narrow(name), wanted) == 0;
}
