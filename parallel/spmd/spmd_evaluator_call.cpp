// do_spmd_feval: the generated function that the statement replacing an
// spmd block calls. Nested in the function being translated, it reads and
// writes that function's own variables: it packs the block's inputs,
// collects the current values of its outputs, gets the three handles of
// get_f and hands all of them, with the handle of assign_outputs and the
// values of the statement's argument expressions, to the parallel
// evaluator spmd_feval.
#include <cstdio>

#include <fl/scope_guard.h>
#include <ir/ir_variables.h>

#include "frontend/text/string_literals.h"
#include "m2ir/formal_lists.h"
#include "m2ir/generated_names.h"
#include "m2ir/procedure_constants.h"
#include "parallel/spmd/spmd_analyzer.h"
#include "parallel/spmd/spmd_application.h"
#include "parallel/spmd/spmd_function_definition.h"

namespace sl = string_literals;

namespace {

// The name of the formal parameter of argument expression j (from 1).
constexpr const char* kArgumentNameFormat = "spmd_arg%%%d";
// The package function that packs one input for the workers.
constexpr const char* kPackagePrefix = "spmdlang";
constexpr const char* kPackFunction = "packBlockInput";
// Room for the formatted argument name: the format's text and the digits of an int.
constexpr std::size_t kArgumentNameRoom = 24;

// The interned name of argument expression j, in T (an ASCII text widened
// unit by unit).
template <class T>
const T* ArgumentName(const boost::function<const T*(const T*)>& intern, unsigned long j) {
  char text[kArgumentNameRoom];
  std::snprintf(text, sizeof text, kArgumentNameFormat, static_cast<int>(j));
  T wide[kArgumentNameRoom];
  std::size_t i = 0;
  for (; text[i] != '\0'; ++i) wide[i] = static_cast<T>(static_cast<unsigned char>(text[i]));
  wide[i] = T(0);
  return intern(wide);
}

}  // namespace

template <class T>
_constant* SpmdAnalyzer_T<T>::MakeDoSpmdFeval(_constant* get_f, _constant* assign_outputs, unsigned long k) {
  _ir_context* ir = ctx->ir_context;
  _common_context* common = ctx->common_context;

  ProtectVariableList locals(ir, 6);
  for (const T* local : {sl::INPUTS<T>::value, sl::INITIAL_OUTPUTS<T>::value, sl::F<T>::value,
                         sl::GET_OUTPUTS<T>::value, sl::UNPACK_INPUTS<T>::value}) {
    spmd_append(ir, &locals.list, MakeLocalVar(local));
  }
  spmd_append(ir, &locals.list,
              mps_new_variable_with_annotation(ir, mps_builtin_type(builtins, mps_builtin::variable_type), AnsName()));
  variable_node* const packed = locals.list.variables[0];
  variable_node* const initial_outputs = locals.list.variables[1];
  variable_node* const f = locals.list.variables[2];
  variable_node* const get_outputs = locals.list.variables[3];
  variable_node* const unpack_inputs = locals.list.variables[4];
  variable_node* const ans = locals.list.variables[5];

  SpmdApplication statements(ir, start_pos, mps_common_constant(common, mps_common::sequence),
                             num_inputs + num_outputs + 4);
  statements.Add(MakeAssign(packed, MakeCellRow(static_cast<int>(num_inputs))));
  statements.Add(MakeAssign(initial_outputs, MakeCellRow(static_cast<int>(num_outputs))));
  for (std::size_t i = 0; i < num_inputs; ++i) statements.Add(MakePackInputsAssign(packed, i + 1, inputs[i]));
  for (std::size_t i = 0; i < num_outputs; ++i) {
    statements.Add(MakeTryCellAssign(initial_outputs, i + 1, outputs[i]));
  }

  // [f, get_outputs, unpack_inputs] = get_f(inputs)
  SpmdApplication targets(ir, start_pos, mps_builtin_constant(builtins, mps_builtin::result_list), 3);
  for (variable_node* target : {f, get_outputs, unpack_inputs}) {
    targets.Add(mps_new_variable_term(ir, start_pos, target));
  }
  SpmdApplication handles(ir, start_pos, get_f, 2);
  handles.Add(targets.Release());
  handles.Add(mps_make_dereference(common, start_pos, packed));
  statements.Add(handles.Release());

  // One formal parameter per argument expression.
  ctx_vector<const T*> argument_names(ctx_allocator(ctx->memory_context));
  argument_names.reserve(k);
  for (unsigned long j = 1; j <= k; ++j) argument_names.push_back(ArgumentName(intern_name_fn, j));
  ProtectVariableList arguments(ir, k);
  ProtectVariableList no_outputs(ir, 0);
  mps_fill_input_output_lists<T>(ctx, start_pos, static_cast<int>(k), argument_names.data(), &arguments.list, 0, nullptr,
                              &no_outputs.list);

  // ans = spmd_feval(f, @assign_outputs, get_outputs, unpack_inputs,
  //                  initial_outputs, inputs, spmd_arg%1, ...)
  _constant* evaluator = MakeMAnsFunctionConstant(sl::SPMD_FEVAL<T>::value);
  fl::util::scope_guard release_evaluator([&] { mps_delete_constant(ctx->type_context, evaluator); });
  SpmdApplication evaluation(ir, start_pos, evaluator, k + 6);
  release_evaluator.invoke();
  evaluation.Add(mps_make_dereference(common, start_pos, f));
  evaluation.Add(MakeFuncToMxarrayApp(assign_outputs));
  for (variable_node* value : {get_outputs, unpack_inputs, initial_outputs, packed}) {
    evaluation.Add(mps_make_dereference(common, start_pos, value));
  }
  for (std::uint32_t j = 0; j < arguments.list.count; ++j) {
    ProtectTerm argument(ir, mps_new_variable_term(ir, start_pos, arguments.list.variables[j]));
    term_node* value = mps_make_dereference_term(common, argument.term);
    argument.take();
    evaluation.Add(value);
  }
  SpmdApplication last(ir, start_pos, mps_builtin_constant(builtins, mps_builtin::assign_ans), 2);
  last.Add(mps_new_variable_term(ir, start_pos, ans));
  last.Add(evaluation.Release());
  statements.Add(last.Release());

  ProtectTerm body(ir, MakeLocalsDef(spmd_tagged_body(ctx, statements.Release()), locals));
  const T* name = mps_make_fname(ctx, GenFuncName(sl::DO_SPMD_FEVAL<T>::value, false));
  variable_node* function = mps_new_function_variable(ctx, name, 0);
  fl::util::scope_guard release_function([&] { mps_delete_variable(ir, function); });
  // The definition carries position 0, not the statement's span.
  term_node* definition =
      mps_make_function_definition(ctx, body.take(), 0, 0, &arguments.list, &no_outputs.list, function);
  release_function.cancel();
  spmd_register_function(ir, ctx->support_function_variables, ctx->support_function_definitions, function,
                         definition);
  return MakeMAnsFunctionConstant(name);
}

template <class T>
term_node* SpmdAnalyzer_T<T>::MakePackInputsAssign(variable_node* cell, unsigned long i, variable_node* x) const {
  _ir_context* ir = ctx->ir_context;
  _common_context* common = ctx->common_context;
  // spmdlang.packBlockInput(x): a call of a package function.
  _constant* package_call = MakeMFunctionConstant(sl::_class_dot_paren<T>::value);
  fl::util::scope_guard release([&] { mps_delete_constant(ctx->type_context, package_call); });
  SpmdApplication call(ir, start_pos, package_call, 3);
  release.invoke();
  call.Add(mps_make_constant_string_term(common, start_pos, kPackagePrefix));
  call.Add(mps_make_constant_string_term(common, start_pos, kPackFunction));
  ProtectTerm value(ir, mps_new_variable_term(ir, start_pos, x));
  term_node* read = mps_make_dereference_term(common, value.term);
  value.take();
  call.Add(read);
  return MakeTryCellStore(cell, i, call.Release());
}

#define MFE_SPMD_EVALUATOR_CALL(T)                                                                      \
  template _constant* SpmdAnalyzer_T<T>::MakeDoSpmdFeval(_constant*, _constant*, unsigned long);        \
  template term_node* SpmdAnalyzer_T<T>::MakePackInputsAssign(variable_node*, unsigned long, variable_node*) const;
MFE_SPMD_EVALUATOR_CALL(char)
MFE_SPMD_EVALUATOR_CALL(char16_t)
#undef MFE_SPMD_EVALUATOR_CALL
