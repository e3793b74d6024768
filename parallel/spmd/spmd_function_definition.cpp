#include "parallel/spmd/spmd_function_definition.h"

#include <fl/scope_guard.h>
#include <ir/ir_variables.h>

#include "m2ir/formal_lists.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/protected_terms.h"
#include "parallel/spmd/spmd_application.h"

namespace {

// (call-with-exit (lambda (return%) body)) at `start`: the body run with its
// own return variable, bound at `end`. Takes `body`.
template <class T>
term_node* RunWithExit(_M_to_IR_T<T>* ctx, term_node* body, unsigned long start, unsigned long end) {
  _ir_context* ir = ctx->ir_context;
  _common_context* common = ctx->common_context;
  ProtectTerm owned(ir, body);
  variable_node* exit = mps_new_variable_with_annotation(
      ir, mps_common_type(common, mps_common::function_variable_type), ctx->to_narrow(ctx->return_name));
  fl::util::scope_guard release_exit([&] { mps_delete_variable(ir, exit); });
  ProtectTerm exiting(ir, mps_new_abstraction(ir, end, 1, &exit, body));
  release_exit.cancel();
  owned.take();
  term_node* run = mps_new_constant_application_constant(common, start,
                                                         mps_common_constant(common, mps_common::with_exit),
                                                         {exiting.term});
  exiting.take();
  return run;
}

// The statement copying the value of each input whose variable holds its
// own copy (a local, or an input that is also an output).
template <class T>
term_node* CopyInputs(_M_to_IR_T<T>* ctx, const _variable_list* inputs, std::uint32_t count, unsigned long start) {
  _ir_context* ir = ctx->ir_context;
  _common_context_M_builtin* builtins = ctx->builtin_context;
  const _type* local = mps_builtin_type(builtins, mps_builtin::variable_type);
  const _type* input_output = mps_builtin_type(builtins, mps_builtin::input_output_type);
  ProtectTermList copies(ir, count);
  for (std::uint32_t i = 0; i < count; ++i) {
    variable_node* v = inputs->variables[i];
    if (v->annotation != local && v->annotation != input_output) continue;
    ProtectTerm read(ir, mps_new_variable_term(ir, start, v));
    term_node* copy = mps_new_constant_application_M_builtin_constant(
        builtins, start, mps_builtin_constant(builtins, mps_builtin::copy_mxarray_argument), {read.term});
    read.take();
    spmd_append(ir, &copies.list, copy);
  }
  return mps_make_semicolon(ctx->common_context, &copies.list);
}

}  // namespace

template <class T>
term_node* mps_make_function_definition(_M_to_IR_T<T>* ctx, term_node* body, unsigned long start, unsigned long end,
                                        _variable_list* inputs, _variable_list* outputs, variable_node* function) {
  _ir_context* ir = ctx->ir_context;
  _common_context* common = ctx->common_context;
  _common_context_M_builtin* builtins = ctx->builtin_context;
  const std::uint32_t n_in = inputs->count;
  const std::uint32_t n_out = outputs->count;

  ProtectTerm owned_body(ir, body);
  SpmdApplication sequence(ir, start, mps_common_constant(common, mps_common::sequence), 3);
  term_node* run = RunWithExit(ctx, owned_body.take(), start, end);
  const unsigned long run_position = mps_position(run);
  sequence.Add(run);
  SpmdApplication checks(ir, start, mps_common_constant(common, mps_common::sequence), n_out);
  SpmdApplication results(ir, start, mps_common_constant(common, mps_common::multiple_values), n_out);
  for (std::uint32_t i = 0; i < n_out; ++i) {
    checks.Add(mps_make_validate_output(ctx, run_position, outputs->variables[i], static_cast<int>(i) + 1));
    results.Add(mps_make_dereference(common, run_position, outputs->variables[i]));
  }
  sequence.Add(checks.Release());
  sequence.Add(results.Release());

  // Each input arrives as a formal parameter whose value starts the input
  // variable; each output starts unassigned.
  ProtectVariableList formals(ir, n_in);
  ProtectTermList initial_values(ir, n_in + n_out);
  for (std::uint32_t i = 0; i < n_in; ++i) {
    variable_node* formal = mps_new_variable_with_annotation(ir, mps_builtin_type(builtins, mps_builtin::array_type),
                                                             inputs->variables[i]->name);
    spmd_append(ir, &formals.list, formal);
    ProtectTerm read(ir, mps_new_variable_term(ir, start, formal));
    term_node* value = mps_make_new(common, read.term);
    read.take();
    spmd_append(ir, &initial_values.list, value);
  }
  for (std::uint32_t i = 0; i < n_out; ++i) {
    spmd_append(ir, inputs, mps_copy_variable(ir, outputs->variables[i]));
    spmd_append(ir, &initial_values.list, mps_make_new_UNASSIGNED_mxArray(builtins, start));
  }

  ProtectTerm function_body(ir, sequence.Release());
  if (n_in != 0 || n_out != 0) {
    if (n_in != 0) {
      term_node* copies = CopyInputs(ctx, inputs, n_in, start);
      ProtectTerm owned_copies(ir, copies);
      function_body.term = mps_make_semicolon(common, {copies, function_body.term});
      owned_copies.take();
    }
    ProtectVariableList declared(ir, inputs->count);
    for (std::uint32_t i = 0; i < inputs->count; ++i) {
      spmd_append(ir, &declared.list, mps_copy_variable(ir, inputs->variables[i]));
    }
    function_body.term = mps_make_block(ir, start, mps_position(function_body.term), declared.list.count,
                                        declared.list.variables, function_body.term, initial_values.list.terms);
    declared.owns = false;
    initial_values.owns = false;
  }
  term_node* definition =
      mps_new_top_level_abstraction(ir, function, 0, static_cast<int>(n_in), formals.list.variables, 0,
                                    static_cast<int>(n_out), outputs->variables, 0, function_body.term, start);
  function_body.take();
  formals.owns = false;
  return definition;
}

template term_node* mps_make_function_definition<char>(_M_to_IR_T<char>*, term_node*, unsigned long, unsigned long,
                                                       _variable_list*, _variable_list*, variable_node*);
template term_node* mps_make_function_definition<char16_t>(_M_to_IR_T<char16_t>*, term_node*, unsigned long,
                                                           unsigned long, _variable_list*, _variable_list*,
                                                           variable_node*);
