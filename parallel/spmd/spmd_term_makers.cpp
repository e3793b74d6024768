// The small terms that the generated spmd functions are assembled from:
// integers, function constants, a statement inside a try that swallows its
// error, a cell element stored inside such a try, and local scopes.
#include <fl/scope_guard.h>
#include <ir/ir_variables.h>

#include "frontend/text/string_literals.h"
#include "m2ir/procedure_constants.h"
#include "parallel/spmd/spmd_application.h"
#include "parallel/spmd/spmd_analyzer.h"

namespace {

// The placeholder name of the named index builtins.
constexpr const char* kPlaceholderName = "(?)";

// A function constant of `type` over the procedure constant of `name`.
template <class T>
_constant* FunctionConstant(_M_to_IR_T<T>* ctx, const T* name, mps_builtin type) {
  _constant* procedure = mps_new_procedure_constant(ctx, name);
  return mps_new_constant(ctx->type_context, mps_builtin_type(ctx->builtin_context, type), &procedure);
}

}  // namespace

// The generated functions run each store and each resolve of a value
// inside a try whose catch part is empty, on purpose: an input or output
// that has no value yet (never assigned before the statement, or not
// assigned by the block) leaves its cell element empty instead of failing,
// and the parallel evaluator reports the block's own errors at run time.
template <class T>
term_node* SpmdAnalyzer_T<T>::MakeTry(term_node* t) const {
  _ir_context* ir = ctx->ir_context;
  ProtectTerm owned(ir, t);
  SpmdApplication attempt(ir, start_pos, mps_builtin_constant(builtins, mps_builtin::try_catch), 2);
  attempt.Add(spmd_lambda(ir, start_pos, owned.take()));
  attempt.Add(spmd_lambda(ir, start_pos,
                          mps_new_constant_application_constant(
                              ctx->common_context, start_pos, mps_common_constant(ctx->common_context, mps_common::nop),
                              {})));
  return attempt.Release();
}

template <class T>
term_node* SpmdAnalyzer_T<T>::MakeTryCellAssign(variable_node* cell, unsigned long i, variable_node* value) const {
  ProtectTerm element(ctx->ir_context, mps_make_dereference(ctx->common_context, start_pos, value));
  if (ctx->host_option_flag) {
    element.term = mps_new_constant_application_constant(
        ctx->common_context, start_pos, mps_builtin_constant(builtins, mps_builtin::host_mode_value), {element.term});
  }
  return MakeTryCellStore(cell, i, element.take());
}

template <class T>
term_node* SpmdAnalyzer_T<T>::MakeTryCellStore(variable_node* cell, unsigned long i, term_node* element) const {
  _common_context* common = ctx->common_context;
  ProtectTerm one_cell(ctx->ir_context, element);
  one_cell.term = mps_new_constant_application_constant(
      common, start_pos, mps_builtin_constant(builtins, mps_builtin::element_list), {one_cell.term});
  one_cell.term = mps_new_constant_application_constant(
      common, start_pos, mps_builtin_constant(builtins, mps_builtin::cellhorzcat), {one_cell.term});
  SpmdApplication target(ctx->ir_context, start_pos, mps_builtin_constant(builtins, mps_builtin::lbrace), 2);
  target.Add(mps_new_variable_term(ctx->ir_context, start_pos, cell));
  target.Add(MakeIntToMxarrayApp(static_cast<int>(i)));
  SpmdApplication store(ctx->ir_context, start_pos, mps_builtin_constant(builtins, mps_builtin::indexassign), 3);
  store.Add(MakeDummyIndexrefString());
  store.Add(target.Release());
  store.Add(one_cell.take());
  return MakeTry(store.Release());
}

template <class T>
term_node* SpmdAnalyzer_T<T>::MakeLocalsDef(term_node* t, ProtectVariableList& locals) const {
  _ir_context* ir = ctx->ir_context;
  ProtectTerm body(ir, t);
  const std::uint32_t k = locals.list.count;
  ProtectTermList unassigned(ir, k);
  for (std::uint32_t i = 0; i < k; ++i) {
    spmd_append(ir, &unassigned.list, mps_make_new_UNASSIGNED_mxArray(builtins, start_pos));
  }
  term_node* scope =
      mps_make_block(ir, start_pos, start_pos, k, locals.list.variables, body.term, unassigned.list.terms);
  // The scope holds the variables and the initial values now.
  body.take();
  locals.owns = false;
  unassigned.owns = false;
  return scope;
}

template <class T>
variable_node* SpmdAnalyzer_T<T>::MakeLocalVar(const T* name) const {
  return mps_new_variable_with_annotation(ctx->ir_context, mps_builtin_type(builtins, mps_builtin::variable_type),
                                          to_char_name_fn(intern_name_fn(name)));
}

template <class T>
_constant* SpmdAnalyzer_T<T>::MakeMFunctionConstant(const T* name) const {
  return FunctionConstant(ctx, intern_name_fn(name), mps_builtin::m_function_type);
}

template <class T>
_constant* SpmdAnalyzer_T<T>::MakeMAnsFunctionConstant(const T* name) const {
  return FunctionConstant(ctx, intern_name_fn(name), mps_builtin::m_ans_function_type);
}

template <class T>
term_node* SpmdAnalyzer_T<T>::MakeIntTerm(int n) const {
  return mps_make_int_term(ctx->common_context, start_pos, n);
}

template <class T>
term_node* SpmdAnalyzer_T<T>::MakeIntToMxarrayApp(int n) const {
  SpmdApplication value(ctx->ir_context, start_pos, mps_builtin_constant(builtins, mps_builtin::int_to_mxarray), 1);
  value.Add(MakeIntTerm(n));
  return value.Release();
}

template <class T>
term_node* SpmdAnalyzer_T<T>::MakeDummyIndexrefString() const {
  return mps_make_constant_string_term(ctx->common_context, start_pos, kPlaceholderName);
}

template <class T>
term_node* SpmdAnalyzer_T<T>::MakeOutputLetExp(const VariableSet& variables, term_node* t) const {
  _ir_context* ir = ctx->ir_context;
  ProtectTerm body(ir, t);
  const auto k = static_cast<std::uint32_t>(variables.size());
  ProtectVariableList fresh(ir, k);
  ProtectTermList values(ir, k);
  for (variable_node* v : variables) {
    spmd_append(ir, &fresh.list,
                mps_new_variable_with_annotation(ir, mps_builtin_type(builtins, mps_builtin::variable_type), v->name));
    ProtectTerm read(ir, mps_new_variable_term(ir, start_pos, v));
    term_node* value = mps_make_new(ctx->common_context, read.term);
    read.take();
    spmd_append(ir, &values.list, value);
  }
  term_node* let = mps_new_abstraction(ir, start_pos, k, fresh.list.variables, body.term);
  fresh.owns = false;
  body.take();
  ProtectTerm owned_let(ir, let);
  term_node* result = mps_new_application(ir, start_pos, let, k, values.list.terms);
  owned_let.take();
  values.owns = false;
  return result;
}

template <class T>
term_node* SpmdAnalyzer_T<T>::MakeAssign(variable_node* target, term_node* value) const {
  ProtectTerm owned(ctx->ir_context, value);
  SpmdApplication assignment(ctx->ir_context, start_pos, mps_builtin_constant(builtins, mps_builtin::assign), 2);
  assignment.Add(mps_new_variable_term(ctx->ir_context, start_pos, target));
  assignment.Add(owned.take());
  return assignment.Release();
}

template <class T>
term_node* SpmdAnalyzer_T<T>::MakeCellRow(int n) const {
  _constant* cell = MakeMFunctionConstant(string_literals::CELL<T>::value);
  fl::util::scope_guard release([&] { mps_delete_constant(ctx->type_context, cell); });
  SpmdApplication call(ctx->ir_context, start_pos, cell, 2);
  call.Add(MakeIntToMxarrayApp(1));
  call.Add(MakeIntToMxarrayApp(n));
  return call.Release();
}

#define MFE_SPMD_TERM_MAKERS(T)                                                                                       \
  template term_node* SpmdAnalyzer_T<T>::MakeTry(term_node*) const;                                                   \
  template term_node* SpmdAnalyzer_T<T>::MakeTryCellAssign(variable_node*, unsigned long, variable_node*) const;      \
  template term_node* SpmdAnalyzer_T<T>::MakeLocalsDef(term_node*, ProtectVariableList&) const;                      \
  template variable_node* SpmdAnalyzer_T<T>::MakeLocalVar(const T*) const;                                            \
  template _constant* SpmdAnalyzer_T<T>::MakeMFunctionConstant(const T*) const;                                       \
  template _constant* SpmdAnalyzer_T<T>::MakeMAnsFunctionConstant(const T*) const;                                    \
  template term_node* SpmdAnalyzer_T<T>::MakeIntTerm(int) const;                                                      \
  template term_node* SpmdAnalyzer_T<T>::MakeIntToMxarrayApp(int) const;                                              \
  template term_node* SpmdAnalyzer_T<T>::MakeDummyIndexrefString() const;                                             \
  template term_node* SpmdAnalyzer_T<T>::MakeOutputLetExp(const VariableSet&, term_node*) const;                      \
  template term_node* SpmdAnalyzer_T<T>::MakeAssign(variable_node*, term_node*) const;                                \
  template term_node* SpmdAnalyzer_T<T>::MakeCellRow(int) const;                                                      \
  template term_node* SpmdAnalyzer_T<T>::MakeTryCellStore(variable_node*, unsigned long, term_node*) const;
MFE_SPMD_TERM_MAKERS(char)
MFE_SPMD_TERM_MAKERS(char16_t)
#undef MFE_SPMD_TERM_MAKERS
