/*
 * Builds the terms of the short-circuit operators and of the two loop jumps. The operator entries
 * each supply a constant and share convert_short_circuit, while the jump entries supply a flag and
 * share convert_break_continue, which builds a call or reports an error. A new term stays with a
 * mir_term_owner until a larger term has taken it, so a throw in between does not lose it.
 */
#include "m2ir/handlers/short_circuit.h"

#include <ir/ir_term.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/calls.h"
#include "m2ir/dispatcher.h"
#include "m2ir/generated_names.h"
#include "m2ir/messages.h"
#include "m2ir/spmd_limitation_error.h"
#include "m2ir/symbol_table.h"
#include "m2ir/term_support.h"
#include "m2ir/value_builders.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// The operand test over `operand` (taken).
template <class T>
term_node* operand_test(_M_to_IR_T<T>* context, term_node* operand) {
  // Building the application may throw, so the operand stays owned until the new term exists;
  // releasing it earlier would leak it on failure.
  mir_term_owner owned(context->ir_context, operand);
  term_node* test = mps_new_constant_application_M_builtin_constant(
      context->builtin_context, mps_position(operand), mir_builtin(context, mps_builtin::short_circuit_operand),
      {operand});
  owned.release();
  return test;
}

}  // namespace

// With or_or as `op`, `a || b` becomes bool_to_mxarray(or_or(short_circuit_operand(a), () ->
// short_circuit_operand(b))). The test of `b` lies inside the abstraction, so it is delayed
// together with `b`, while the test of `a` is a direct operand.
template <class T>
term_node* convert_short_circuit(_M_to_IR_T<T>* context, Tree<T>* node, _constant* op) {
  _ir_context* ir = context->ir_context;
  const unsigned long p = mir_child(node, 1)->leaf.position;
  mir_term_owner s(ir, mir_new_headed_application(ir, p, 2, op));
  ++context->expression_level;
  mir_append(ir, s.get(), operand_test(context, convert_node(context, mir_child(node, 0))));
  Tree<T>* right = mir_child(node, 2);
  term_node* test = operand_test(context, convert_node(context, right));
  mir_term_owner owned_test(ir, test);
  term_node* lazy = mps_new_abstraction(ir, last_token_end(context, right), 0, nullptr, test);
  owned_test.release();
  mir_append(ir, s.get(), lazy);
  --context->expression_level;
  const unsigned long position = mps_position(s.get());
  term_node* result = mps_new_constant_application_M_builtin_constant(
      context->builtin_context, position, mir_builtin(context, mps_builtin::bool_to_mxarray), {s.get()});
  s.release();
  if (!mir_outputs_pending(context)) return result;
  return wrap_identity(context, result, node);
}

// A null loop variable means that no loop is there to be left or continued, and from then on the
// function only reports errors. It has no return at its end, so the reports must not come back.
template <class T>
term_node* convert_break_continue(_M_to_IR_T<T>* context, Tree<T>* token, bool is_break) {
  const unsigned long position = token->leaf.position;
  variable_node* loop_variable = is_break ? mps_get_break_variable(context) : mps_get_continue_variable(context);
  if (loop_variable != nullptr) {
    _ir_context* ir = context->ir_context;
    term_node* head = mps_new_variable_term(ir, position, loop_variable);
    mir_term_owner owned(ir, head);
    term_node* call = mps_new_application(ir, position, head, 0, nullptr);
    owned.release();
    return call;
  }
  const std::string location = mir_location_text(context, position);
  // Tested after the lookup, so a jump whose loop variable was found is accepted at any spmd
  // depth. It comes before the general messages so that the spmd one wins.
  if (context->spmd_depth != 0) mir_spmd_limitation_error<lt::mir_error_spmd_break_continue>(context, position);
  if (is_break) mxErrMsgId(lt::break_outside_of_loop(location));
  mxErrMsgId(lt::mir_error_continue_without_loop(location));
}

template <class T>
term_node* convert_or_or(_M_to_IR_T<T>* context, Tree<T>* node) {
  return convert_short_circuit(context, node, mir_common(context, mps_common::or_or));
}
template <class T>
term_node* convert_and_and(_M_to_IR_T<T>* context, Tree<T>* node) {
  return convert_short_circuit(context, node, mir_common(context, mps_common::and_and));
}
template <class T>
term_node* convert_break(_M_to_IR_T<T>* context, Tree<T>* token) {
  return convert_break_continue(context, token, true);
}
template <class T>
term_node* convert_continue(_M_to_IR_T<T>* context, Tree<T>* token) {
  return convert_break_continue(context, token, false);
}

// The templates are defined in this source file, so other sources can link only to the
// instantiations listed here, for char and char16_t.
#define MFE_M2IR_SHORT_CIRCUIT(T)                                                           \
  template term_node* convert_short_circuit<T>(_M_to_IR_T<T>*, Tree<T>*, _constant*);       \
  template term_node* convert_break_continue<T>(_M_to_IR_T<T>*, Tree<T>*, bool);            \
  template term_node* convert_or_or<T>(_M_to_IR_T<T>*, Tree<T>*);                           \
  template term_node* convert_and_and<T>(_M_to_IR_T<T>*, Tree<T>*);                         \
  template term_node* convert_break<T>(_M_to_IR_T<T>*, Tree<T>*);                           \
  template term_node* convert_continue<T>(_M_to_IR_T<T>*, Tree<T>*);
MFE_M2IR_SHORT_CIRCUIT(char)
MFE_M2IR_SHORT_CIRCUIT(char16_t)
#undef MFE_M2IR_SHORT_CIRCUIT
