#pragma once

// Calls and output binding. A call of a function by name is an application
// whose head is a constant term of the function's procedure constant. Where
// several results are wanted (a multiple assignment, or a host asking for a
// number of outputs) the head is the procedure constant itself and operand 1
// is the output operand, made from the pending targets. Builtin
// applications get their outputs through the host's binding instead.
// Values that the statement kept in temporaries are sequenced in front of
// the application that uses them.

#include <cstdint>

#include "m2ir/context.h"
#include "m2ir/term_support.h"

// A new application of `head` (taken) with room for `n` arguments, and the
// output slot as operand 1 when the head takes outputs.
template <class T>
term_node* new_call_application(_M_to_IR_T<T>* context, term_node* head, int n);
// The same with a constant term of `head` (borrowed) at `position`, made in
// one piece with the application. Inline: every call by name, operator and
// builtin helper starts here.
template <class T>
inline term_node* new_call_application(_M_to_IR_T<T>* context, _constant* head, unsigned long position, int n) {
  _ir_context* ir = context->ir_context;
  const bool outputs = head->type == mps_builtin_type(context->builtin_context, mps_builtin::procedure_type);
  term_node* app = mir_new_headed_application(ir, position, static_cast<unsigned long>(n) + (outputs ? 1 : 0), head);
  if (outputs) mir_append(ir, app, nullptr);
  if (n <= 1 && head == context->load_constant) context->bare_load_seen = 1;
  return app;
}

// Whether `head` is a constant term of a procedure constant: the head of a
// call that takes its outputs as operand 1.
inline bool mir_is_procedure_head(const _common_context_M_builtin* builtins, const term_node* head) {
  return mps_is_constant_term(head) && head->constant->type == mps_builtin_type(builtins, mps_builtin::procedure_type);
}

// complete_call_application of a call whose head takes outputs.
template <class T>
term_node* complete_outputs_call(_M_to_IR_T<T>* context, term_node* app, unsigned long position);

// Completes a call: binds the pending outputs when its head takes them, and
// places the pending temporaries in front. Takes `app`. Inline: most calls
// are values in use, whose heads take no outputs, and are complete as made.
template <class T>
inline term_node* complete_call_application(_M_to_IR_T<T>* context, term_node* app, unsigned long position) {
  if (!mir_is_procedure_head(context->builtin_context, mps_head(app))) return app;
  return complete_outputs_call(context, app, position);
}

// The output operand for the pending targets; clears `lhs_node`.
template <class T>
term_node* make_end_context_term(_M_to_IR_T<T>* context);

// The targets and markers of pending outputs, owned until taken.
struct mir_output_lists {
  explicit mir_output_lists(_ir_context* ir) : ir(ir) {}
  mir_output_lists(const mir_output_lists&) = delete;
  mir_output_lists& operator=(const mir_output_lists&) = delete;
  ~mir_output_lists();

  _ir_context* ir;
  int count = 0;                    // the number of outputs
  _term_list targets{nullptr, 0, 0};  // one term per target, or none for a count
  _term_list markers{nullptr, 0, 0};  // one marker per target when a target is indexed, or none
};

// Fills `lists` from the output node (null: no outputs).
template <class T>
void build_output_target_lists(mir_output_lists* lists, _M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);

// finish_application when temporaries were recorded from index `first` on.
template <class T>
term_node* finish_application_with_temporaries(_M_to_IR_T<T>* context, term_node* app, int first);

// The application (taken; deleted when this fails), or a sequence that
// first runs the assignments of the temporaries recorded from index `first`
// on; those records are dropped. Inline: most applications have none.
template <class T>
inline term_node* finish_application(_M_to_IR_T<T>* context, term_node* app, int first) {
  if (context->temporaries_count <= first) return app;
  return finish_application_with_temporaries(context, app, first);
}

// The binding of bind_application_outputs where the application itself is
// not the result: at statement level, or of a builtin without outputs.
template <class T>
term_node* bind_builtin_outputs(_M_to_IR_T<T>* context, term_node* app, _constant* builtin);

// Binds the builtin application `app` (taken) to the pending outputs, or to
// one output when its value is used; raises mir_error_too_many_builtin_outputs
// when the builtin cannot give them. Inline: arrays, ranges and index levels
// bind one output of a value in use, and that is the application itself at
// its head's place.
template <class T>
inline term_node* bind_application_outputs(_M_to_IR_T<T>* context, term_node* app, _constant* builtin) {
  if (context->expression_level >= 0) {
    const mps_builtin_signature* signature = mps_builtin_signature_of(context->builtin_context, builtin);
    if (signature == nullptr || signature->max_outputs >= 1) {
      mps_set_position(app, mps_position(mps_head(app)));
      return app;
    }
  }
  return bind_builtin_outputs(context, app, builtin);
}

// record_literal_identifier_argument of a call of `load` or `save` with
// arguments.
template <class T>
void record_load_save_names(_M_to_IR_T<T>* context, term_node* app);

// For a statement-level call of `load` or `save`, enters the names that its
// text arguments give as local variables. Inline: every call by name asks,
// and few are of these two.
template <class T>
inline void record_literal_identifier_argument(_M_to_IR_T<T>* context, term_node* app) {
  const _constant* head = mps_head_constant(app);
  if (head == nullptr || app->count < 3 || (head != context->load_constant && head != context->save_constant)) return;
  record_load_save_names(context, app);
}
