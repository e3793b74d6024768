// The generated functions an spmd block runs as on the workers: get_f with
// its nested functions unpack_inputs, body and get_outputs, which share
// get_f's private copy (a clone) of every input and output of the block;
// and assign_outputs, which writes the values the workers give back into
// the block's real output variables.
#include <fl/scope_guard.h>
#include <ir/ir_variables.h>

#include "frontend/text/string_literals.h"
#include "m2ir/formal_lists.h"
#include "m2ir/generated_names.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/symbol_table.h"
#include "parallel/spmd/spmd_analyzer.h"
#include "parallel/spmd/spmd_application.h"
#include "parallel/spmd/spmd_function_definition.h"

namespace sl = string_literals;

namespace {

// The application at `position` of a constant term of `head` (at
// `head_position`) to `count` operands, taken when it succeeds.
term_node* ConstantApplication(_ir_context* ir, unsigned long position, unsigned long head_position, _constant* head,
                               unsigned long count, term_node* const* operands) {
  ProtectTerm head_term(ir, mps_new_constant_term(ir, head_position, head));
  term_node* app = mps_new_application(ir, position, head_term.term, count, operands);
  head_term.take();
  return app;
}

}  // namespace

template <class T>
void SpmdAnalyzer_T<T>::AddFunctionPositions(unsigned count) const {
  if (ctx->function_position_count + count > ctx->function_position_capacity) {
    const std::uint64_t capacity = 2 * ctx->function_position_capacity + count;
    ctx->function_positions = mir_reallocate_array(ctx->memory_context, ctx->function_positions, capacity);
    ctx->function_position_capacity = capacity;
  }
  for (unsigned i = 0; i < count; ++i) ctx->function_positions[ctx->function_position_count++] = start_pos;
}

template <class T>
_constant* SpmdAnalyzer_T<T>::MakeGetF(ProtectTerm& block) {
  _ir_context* ir = ctx->ir_context;
  _common_context* common = ctx->common_context;
  const T* name = GenFuncName(sl::GET_F<T>::value, false);
  variable_node* function = mps_new_function_variable(ctx, name, 0);
  fl::util::scope_guard release_function([&] { mps_delete_variable(ir, function); });
  PushNestingFunction<T> nesting(ctx, function);

  const T* input_names[] = {HashName(sl::INPUTS<T>::value)};
  const T* output_names[] = {HashName(sl::F<T>::value), HashName(sl::GET_OUTPUTS<T>::value),
                             HashName(sl::UNPACK_INPUTS<T>::value)};
  ProtectVariableList input_list(ir, 4);
  ProtectVariableList output_list(ir, 3);
  mps_fill_input_output_lists<T>(ctx, start_pos, 1, input_names, &input_list.list, 3, output_names, &output_list.list);
  variable_node* packed = input_list.list.variables[0];

  enum { unpack_inputs, body, get_outputs, nested_count };
  const T* nested_names[nested_count] = {
      mps_make_fname(ctx, GenFuncName(sl::UNPACK_INPUTS<T>::value, true)),
      mps_make_fname(ctx, GenFuncName(sl::BODY<T>::value, true)),
      mps_make_fname(ctx, GenFuncName(sl::GET_OUTPUTS<T>::value, true)),
  };

  // The nested functions are built one static level down.
  mps_bump_M_static_level(ctx, 1);
  fl::util::scope_guard restore_level([&] { mps_bump_M_static_level(ctx, -1); });
  // The statements of get_f see the nested functions as the variables of
  // `outer`, each definition sees all three as those of `inner`.
  ProtectVariableList outer(ir, nested_count);
  ProtectVariableList inner(ir, nested_count);
  for (const T* nested : nested_names) {
    spmd_append(ir, &outer.list, mps_new_function_variable(ctx, nested, 0));
    spmd_append(ir, &inner.list, mps_new_function_variable(ctx, nested, 0));
  }
  ProtectTermList definitions(ir, nested_count);
  spmd_append(ir, &definitions.list, MakeUnpackInputs(packed, inner.list.variables[unpack_inputs]));
  spmd_append(ir, &definitions.list, MakeBody(block, inner.list.variables[body]));
  spmd_append(ir, &definitions.list, MakeGetOutputs(inner.list.variables[get_outputs]));
  AddFunctionPositions(nested_count);

  // f = @body; get_outputs = @get_outputs; unpack_inputs = @unpack_inputs
  SpmdApplication statements(ir, start_pos, mps_common_constant(common, mps_common::sequence), nested_count);
  const int handle_of[] = {body, get_outputs, unpack_inputs};
  for (int i = 0; i < nested_count; ++i) {
    _constant* nested = mir_procedure_name_constant(ctx, to_char_name_fn(nested_names[handle_of[i]]));
    fl::util::scope_guard release_nested([&] { mps_delete_constant(ctx->type_context, nested); });
    statements.Add(MakeAssign(output_list.list.variables[i], MakeFuncToMxarrayApp(nested)));
  }
  ProtectTerm tagged(ir, spmd_tagged_body(ctx, statements.Release()));

  ProtectTerm values(ir, ConstantApplication(ir, start_pos, 0, mps_common_constant(common, mps_common::multiple_values),
                                             nested_count, definitions.list.terms));
  definitions.owns = false;
  ProtectTerm group(ir, mps_new_abstraction(ir, 0, nested_count, inner.list.variables, values.term));
  values.take();
  inner.owns = false;
  ProtectTerm bound(ir, ConstantApplication(ir, 0, 0, mps_common_constant(common, mps_common::recursive_binding), 1,
                                            &group.term));
  group.take();
  ProtectTerm scope(ir, mps_new_abstraction(ir, start_pos, nested_count, outer.list.variables, tagged.term));
  tagged.take();
  outer.owns = false;
  term_node* binding = mps_new_application(ir, 0, scope.term, {bound.term});
  scope.take();
  bound.take();

  ProtectVariableList locals(ir, num_cloned);
  for (const variable_node* v : cloned) spmd_append(ir, &locals.list, mps_copy_variable(ir, Clone(v)));
  term_node* get_f_body = MakeLocalsDef(binding, locals);
  restore_level.invoke();

  term_node* definition = mps_make_function_definition(ctx, get_f_body, start_pos, end_pos, &input_list.list,
                                                       &output_list.list, function);
  release_function.cancel();
  spmd_register_function(ir, ctx->generated_function_variables, ctx->generated_function_definitions, function,
                         definition);
  return mps_new_procedure_constant(ctx, name);
}

template <class T>
term_node* SpmdAnalyzer_T<T>::MakeUnpackInputs(variable_node* packed_inputs, variable_node* function) {
  _ir_context* ir = ctx->ir_context;
  const T* resolver_name[] = {GenFuncName(sl::RESOLVE_REF<T>::value, false)};
  ProtectVariableList input_list(ir, 1);
  ProtectVariableList output_list(ir, 0);
  mps_fill_input_output_lists<T>(ctx, start_pos, 1, resolver_name, &input_list.list, 0, nullptr, &output_list.list);
  variable_node* resolver = input_list.list.variables[0];

  SpmdApplication statements(ir, start_pos, mps_common_constant(ctx->common_context, mps_common::sequence),
                             num_inputs + 1);
  for (std::size_t i = 0; i < num_inputs; ++i) {
    statements.Add(MakeTry(MakeResolveRefAssignment(Clone(inputs[i]), resolver, packed_inputs, i + 1)));
  }
  statements.Add(MakeAssign(packed_inputs, mps_new_constant_application_constant(
                                               ctx->common_context, start_pos,
                                               mps_builtin_constant(builtins, mps_builtin::empty_matrix), {})));
  return mps_make_function_definition(ctx, spmd_tagged_body(ctx, statements.Release()), start_pos, end_pos,
                                      &input_list.list, &output_list.list, function);
}

template <class T>
term_node* SpmdAnalyzer_T<T>::MakeResolveRefAssignment(variable_node* target, variable_node* resolver,
                                                       variable_node* packed_inputs, unsigned long i) const {
  _ir_context* ir = ctx->ir_context;
  _common_context* common = ctx->common_context;
  _constant* rbrace = mps_builtin_constant(builtins, mps_builtin::rbrace);
  _constant* indexref = mps_builtin_constant(builtins, mps_builtin::indexref);
  SpmdApplication packed(ir, start_pos, rbrace, 2);  // inputs{i}
  packed.Add(mps_make_dereference(common, start_pos, packed_inputs));
  packed.Add(MakeIntToMxarrayApp(static_cast<int>(i)));
  SpmdApplication element(ir, start_pos, rbrace, 2);  // inputs{i}{1}
  element.Add(packed.Release());
  element.Add(MakeIntToMxarrayApp(1));
  SpmdApplication argument(ir, start_pos, indexref, 2);
  argument.Add(MakeDummyIndexrefString());
  argument.Add(element.Release());
  SpmdApplication call(ir, start_pos, mps_builtin_constant(builtins, mps_builtin::rparen), 2);
  call.Add(mps_make_dereference(common, start_pos, resolver));
  call.Add(argument.Release());
  SpmdApplication value(ir, start_pos, indexref, 2);
  value.Add(MakeDummyIndexrefString());
  value.Add(call.Release());
  return MakeAssign(target, value.Release());
}

template <class T>
term_node* SpmdAnalyzer_T<T>::MakeBody(ProtectTerm& block, variable_node* function) {
  _ir_context* ir = ctx->ir_context;
  _common_context* common = ctx->common_context;
  ProtectVariableList input_list(ir, 0);
  ProtectVariableList output_list(ir, 0);
  ProtectVariableList locals(ir, 1);
  variable_node* ans =
      mps_new_variable_with_annotation(ir, mps_builtin_type(builtins, mps_builtin::variable_type), AnsName());
  spmd_append(ir, &locals.list, ans);

  term_node* statements_of_block = block.term;
  const _constant* head = mps_head_constant(statements_of_block);
  const bool is_sequence = head != nullptr && head == mps_common_constant(common, mps_common::sequence);
  const std::uint32_t n = is_sequence ? statements_of_block->count - 1 : (statements_of_block != nullptr ? 1 : 0);

  // ans = _workspace_transparency(1), then the block's statements.
  SpmdApplication statements(ir, start_pos, mps_common_constant(common, mps_common::sequence), n + 1);
  _constant* transparency = MakeMAnsFunctionConstant(sl::_WORKSPACE_TRANSPARENCY<T>::value);
  fl::util::scope_guard release_transparency([&] { mps_delete_constant(ctx->type_context, transparency); });
  SpmdApplication call(ir, start_pos, transparency, 1);
  release_transparency.invoke();
  call.Add(MakeIntToMxarrayApp(1));
  SpmdApplication first(ir, start_pos, mps_builtin_constant(builtins, mps_builtin::assign_ans), 2);
  first.Add(mps_new_variable_term(ir, start_pos, ans));
  first.Add(call.Release());
  statements.Add(first.Release());

  ReplaceClonedVars(statements_of_block, ans);
  if (is_sequence) {
    // The statements move; the emptied head stays with the block.
    for (std::uint32_t i = 1; i <= n; ++i) {
      term_node* statement = statements_of_block->operands[i];
      statements_of_block->operands[i] = nullptr;
      statements.Add(statement);
    }
  } else if (n != 0) {
    statements.Add(block.take());
  }
  return mps_make_function_definition(ctx, MakeLocalsDef(spmd_tagged_body(ctx, statements.Release()), locals),
                                      start_pos, end_pos, &input_list.list, &output_list.list, function);
}

template <class T>
term_node* SpmdAnalyzer_T<T>::MakeGetOutputs(variable_node* function) {
  _ir_context* ir = ctx->ir_context;
  const T* output_name[] = {HashName(sl::O<T>::value)};
  ProtectVariableList input_list(ir, 1);
  ProtectVariableList output_list(ir, 1);
  mps_fill_input_output_lists<T>(ctx, start_pos, 0, nullptr, &input_list.list, 1, output_name, &output_list.list);
  variable_node* o = output_list.list.variables[0];

  SpmdApplication statements(ir, start_pos, mps_common_constant(ctx->common_context, mps_common::sequence),
                             num_outputs + 1);
  statements.Add(MakeAssign(o, MakeCellRow(static_cast<int>(num_outputs))));
  for (std::size_t i = 0; i < num_outputs; ++i) statements.Add(MakeTryCellAssign(o, i + 1, Clone(outputs[i])));
  return mps_make_function_definition(ctx, spmd_tagged_body(ctx, statements.Release()), start_pos, end_pos,
                                      &input_list.list, &output_list.list, function);
}

template <class T>
_constant* SpmdAnalyzer_T<T>::MakeAssignOutputs() {
  _ir_context* ir = ctx->ir_context;
  ctx_vector<const T*> names(num_outputs, nullptr, ctx_allocator(ctx->memory_context));
  for (std::size_t i = 0; i < num_outputs; ++i) names[i] = ctx->to_T(outputs[i]->name);
  ProtectVariableList input_list(ir, num_outputs);
  ProtectVariableList output_list(ir, 0);
  mps_fill_input_output_lists<T>(ctx, start_pos, static_cast<int>(num_outputs), names.data(), &input_list.list, 0,
                              nullptr, &output_list.list);
  ProtectTerm statements(ir, MakeAssignList(outputs.data(), input_list));

  const T* name = mps_make_fname(ctx, GenFuncName(sl::ASSIGN_OUTPUTS<T>::value, false));
  variable_node* function = mps_new_function_variable(ctx, name, 0);
  fl::util::scope_guard release_function([&] { mps_delete_variable(ir, function); });
  term_node* definition = mps_make_function_definition(ctx, statements.take(), start_pos, end_pos,
                                                       &input_list.list, &output_list.list, function);
  release_function.cancel();
  spmd_register_function(ir, ctx->support_function_variables, ctx->support_function_definitions, function,
                         definition);
  return mps_new_procedure_constant(ctx, name);
}

template <class T>
term_node* SpmdAnalyzer_T<T>::MakeAssignList(variable_node* const* targets, ProtectVariableList& received) const {
  _ir_context* ir = ctx->ir_context;
  _common_context* common = ctx->common_context;
  // name(operand) for the M function `name`; takes the operand.
  auto call = [&](const T* name, term_node* operand) {
    ProtectTerm owned(ir, operand);
    _constant* function = MakeMFunctionConstant(name);
    fl::util::scope_guard release([&] { mps_delete_constant(ctx->type_context, function); });
    SpmdApplication application(ir, start_pos, function, 1);
    application.Add(owned.take());
    return application.Release();
  };

  const std::uint32_t n = received.list.count;
  SpmdApplication statements(ir, start_pos, mps_common_constant(common, mps_common::sequence), n);
  for (std::uint32_t i = 0; i < n; ++i) {
    variable_node* value = received.list.variables[i];
    // if not(isempty(x_in)), x = x_in{1}; end
    SpmdApplication condition(ir, start_pos, mps_builtin_constant(builtins, mps_builtin::condition), 1);
    condition.Add(call(sl::_not<T>::value,
                       call(sl::ISEMPTY<T>::value, mps_make_dereference(common, start_pos, value))));
    SpmdApplication element(ir, start_pos, mps_builtin_constant(builtins, mps_builtin::rbrace), 2);
    element.Add(mps_make_dereference(common, start_pos, value));
    element.Add(MakeIntToMxarrayApp(1));
    SpmdApplication named(ir, start_pos, mps_builtin_constant(builtins, mps_builtin::indexref), 2);
    named.Add(MakeDummyIndexrefString());
    named.Add(element.Release());
    SpmdApplication branch(ir, start_pos, mps_common_constant(common, mps_common::if_chain), 2);
    branch.Add(condition.Release());
    branch.Add(spmd_lambda(ir, start_pos, MakeAssign(targets[i], named.Release())));
    statements.Add(branch.Release());
  }
  return spmd_tagged_body(ctx, statements.Release());
}

#define MFE_SPMD_FUNCTIONS(T)                                                                                       \
  template void SpmdAnalyzer_T<T>::AddFunctionPositions(unsigned) const;                                            \
  template _constant* SpmdAnalyzer_T<T>::MakeGetF(ProtectTerm&);                                                    \
  template term_node* SpmdAnalyzer_T<T>::MakeUnpackInputs(variable_node*, variable_node*);                          \
  template term_node* SpmdAnalyzer_T<T>::MakeResolveRefAssignment(variable_node*, variable_node*, variable_node*,   \
                                                                  unsigned long) const;                             \
  template term_node* SpmdAnalyzer_T<T>::MakeBody(ProtectTerm&, variable_node*);                                    \
  template term_node* SpmdAnalyzer_T<T>::MakeGetOutputs(variable_node*);                                            \
  template _constant* SpmdAnalyzer_T<T>::MakeAssignOutputs();                                                       \
  template term_node* SpmdAnalyzer_T<T>::MakeAssignList(variable_node* const*, ProtectVariableList&) const;
MFE_SPMD_FUNCTIONS(char)
MFE_SPMD_FUNCTIONS(char16_t)
#undef MFE_SPMD_FUNCTIONS
