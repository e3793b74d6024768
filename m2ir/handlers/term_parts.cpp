/*
 * Builds and wraps IR terms so that a raise part-way leaks nothing. Each builder takes its operand
 * terms at the call: on success they belong to the result, on failure they are deleted and the
 * exception goes on. A caller must therefore not delete them again after a raise.
 */
#include "m2ir/handlers/term_parts.h"

#include "m2ir/dispatcher.h"

template <class T>
term_node* mir_builtin_application_of(_M_to_IR_T<T>* context, mps_builtin entry, unsigned long position,
                                      std::initializer_list<term_node*> operands) {
  // The entry's constant is looked up inside the try, so a raise there also frees the operands.
  try {
    return mps_new_constant_application_M_builtin_constant(
        context->builtin_context, position, mps_builtin_constant(context->builtin_context, entry), operands);
  } catch (...) {
    for (term_node* operand : operands) mps_delete_term_recursively(context->ir_context, operand);
    throw;
  }
}

term_node* mir_bind_definitions(_ir_context* ir, term_node* body, ProtectVariableList& variables,
                                ProtectTermList& terms) {
  // Kept apart because the list's count is zeroed before the application needs it; `terms` must
  // hold as many members, in matching order.
  const std::uint32_t n = variables.list.count;
  if (n == 0) return body;
  // With variables a, b and terms s, t the result is (abstraction of a, b over body) applied to s,
  // t.
  term_node* around = mir_abstraction_over(ir, 0, n, variables.list.variables, body);
  variables.owns = false;
  variables.list.count = 0;
  try {
    term_node* bound = mps_new_application(ir, 0, around, n, terms.list.terms);
    terms.owns = false;
    terms.list.count = 0;
    return bound;
  } catch (...) {
    // Frees the body and variables with the abstraction; `terms` still owns its members.
    mps_delete_term_recursively(ir, around);
    throw;
  }
}

void mir_append_owned_growing(_ir_context* ir, term_node* app, term_node* operand) {
  try {
    mps_append_operand_growing(ir, app, operand);
  } catch (...) {
    mps_delete_term_recursively(ir, operand);
    throw;
  }
}

template <class T>
term_node* mir_wrap_common(_M_to_IR_T<T>* context, mps_common entry, unsigned long position, term_node* operand) {
  try {
    return mps_new_constant_application_constant(context->common_context, position,
                                                 mps_common_constant(context->common_context, entry), {operand});
  } catch (...) {
    mps_delete_term_recursively(context->ir_context, operand);
    throw;
  }
}

template <class T>
term_node* mir_wrap_cleared_temporaries(_M_to_IR_T<T>* context, term_node* term) {
  term = mir_wrap_common(context, mps_common::clear_live_temps, mir_statement_position(context), term);
  // Reached only once the wrap exists; after a raise the flag stays set.
  context->temporaries_used = false;
  return term;
}

#define MFE_M2IR_TERM_PARTS(T)                                                                   \
  template term_node* mir_builtin_application_of<T>(_M_to_IR_T<T>*, mps_builtin, unsigned long,  \
                                                    std::initializer_list<term_node*>);          \
  template term_node* mir_wrap_common<T>(_M_to_IR_T<T>*, mps_common, unsigned long, term_node*); \
  template term_node* mir_wrap_cleared_temporaries<T>(_M_to_IR_T<T>*, term_node*);
// The template bodies are visible only here, so other sources link against these two character
// types.
MFE_M2IR_TERM_PARTS(char)
MFE_M2IR_TERM_PARTS(char16_t)
#undef MFE_M2IR_TERM_PARTS
