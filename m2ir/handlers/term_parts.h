#pragma once

// Small steps the statement handlers share while they build terms: a
// constant term of a numbered entry, an operand appended or a term wrapped
// without leaking it when the host raises, and the wrap of a statement that
// made temporaries.

#include <ir/ir_builders.h>
#include <ir/ir_term.h>
#include <ir/ir_terms.h>

#include <cstring>
#include <initializer_list>

#include "m2ir/context.h"
#include "m2ir/protected_terms.h"

// An interior parse node of `kind` over `count` children at `children`,
// for the trees the handlers build on their own stack.
template <class T>
_M_parse_tree_T<T> mir_rule_node(std::uint32_t kind, std::int32_t count, _M_parse_tree_T<T>* children) {
  _M_parse_tree_T<T> n{};
  n.set_tag(kPtInterior);
  n.node.kind = kind;
  n.node.count = count;
  n.node.children = children;
  return n;
}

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
                                  unsigned long room) {
  return mps_new_constant_headed_application(context->ir_context, position, room,
                                             mps_common_constant(context->common_context, entry));
}
template <class T>
term_node* mir_builtin_application(_M_to_IR_T<T>* context, mps_builtin entry, unsigned long position,
                                   unsigned long room) {
  return mps_new_constant_headed_application(context->ir_context, position, room,
                                             mps_builtin_constant(context->builtin_context, entry));
}

// The application at `position` of a builtin entry to the operands, which
// it takes; when it cannot be made, the operands are deleted.
template <class T>
term_node* mir_builtin_application_of(_M_to_IR_T<T>* context, mps_builtin entry, unsigned long position,
                                      std::initializer_list<term_node*> operands);

// mir_append_owned on an application whose room is full (the append that
// may raise).
void mir_append_owned_growing(_ir_context* ir, term_node* app, term_node* operand);

// Appends `operand` to `app`; when that raises, `operand` is deleted.
// Inline: an append within the room cannot raise.
inline void mir_append_owned(_ir_context* ir, term_node* app, term_node* operand) {
  if (app->count == app->capacity) return mir_append_owned_growing(ir, app, operand);
  mps_append_operand(ir, app, operand);
}

// The abstraction at `position` binding the `count` variables (their
// references taken) over `body`; when that raises, `body` is deleted and the
// references stay the caller's.
inline term_node* mir_abstraction_over(_ir_context* ir, unsigned long position, unsigned long count,
                                       variable_node* const* variables, term_node* body) {
  try {
    return mps_new_abstraction(ir, position, count, variables, body);
  } catch (...) {
    mps_delete_term_recursively(ir, body);
    throw;
  }
}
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

// `body` (taken) with the generated definitions of `terms` bound to the
// variables of `variables` around it; the lists hand their members over.
// `body` itself when the lists are empty.
term_node* mir_bind_definitions(_ir_context* ir, term_node* body, ProtectVariableList& variables,
                                ProtectTermList& terms);

// The lists that receive the generated definitions of one body (those of
// the anonymous functions in it), installed as the context's body lists for
// as long as the body is translated; the enclosing lists come back on
// restore() or destruction. The lists themselves live as long as the object.
template <class T>
class mir_body_bindings {
 public:
  mir_body_bindings(_M_to_IR_T<T>* context, unsigned long room)
      : variables(context->ir_context, room),
        terms(context->ir_context, room),
        context_(context),
        enclosing_variables_(context->body_variables),
        enclosing_terms_(context->body_terms) {
    context->body_variables = &variables.list;
    context->body_terms = &terms.list;
  }
  mir_body_bindings(const mir_body_bindings&) = delete;
  mir_body_bindings& operator=(const mir_body_bindings&) = delete;
  ~mir_body_bindings() { restore(); }
  void restore() noexcept {
    context_->body_variables = enclosing_variables_;
    context_->body_terms = enclosing_terms_;
  }

  ProtectVariableList variables;
  ProtectTermList terms;

 private:
  _M_to_IR_T<T>* context_;
  _variable_list* enclosing_variables_;
  _term_list* enclosing_terms_;
};

// mir_wrap_statement_temporaries of a statement that bound temporaries.
template <class T>
term_node* mir_wrap_cleared_temporaries(_M_to_IR_T<T>* context, term_node* term);

// After a statement-level conversion: when it bound statement temporaries,
// `term` is wrapped in the wrap that clears them, at the statement's
// position, and the flag is cleared. Inline: most statements bind none.
template <class T>
term_node* mir_wrap_statement_temporaries(_M_to_IR_T<T>* context, term_node* term) {
  return context->temporaries_used ? mir_wrap_cleared_temporaries(context, term) : term;
}

template <class T>
bool mir_is_builtin_name(_M_to_IR_T<T>* context, const T* name, mps_builtin entry) {
  const char* wanted = mps_builtin_name(context->builtin_context, entry);
  return name != nullptr && wanted != nullptr && std::strcmp(context->to_narrow(name), wanted) == 0;
}
