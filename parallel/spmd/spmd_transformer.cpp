#include "parallel/spmd/spmd_transformer.h"

#include <fl/scope_guard.h>

#include "m2ir/source_regions.h"
#include "parallel/spmd/spmd_application.h"
#include "parallel/transparent_statement.h"

template <class T>
SpmdTransformer_T<T>::SpmdTransformer_T(_M_to_IR_T<T>* context, ProtectTerm& body, ProtectTermList& arguments,
                                        unsigned long statement_start, unsigned long end, _variable_list**,
                                        _term_list**, const std::vector<std::basic_string<T>>*)
    : analyser(context, body.term, statement_start, end, arguments),
      ctx(context),
      args(arguments),
      start(statement_start),
      block(body) {}

template <class T>
term_node* SpmdTransformer_T<T>::Transform() {
  _ir_context* ir = ctx->ir_context;
  _constant* get_f = analyser.MakeGetF(block);
  _constant* assign_outputs = analyser.MakeAssignOutputs();
  const std::uint32_t k = args.list.count;
  _constant* do_spmd_feval = analyser.MakeDoSpmdFeval(get_f, assign_outputs, k);
  fl::util::scope_guard release([&] { mps_delete_constant(ctx->type_context, do_spmd_feval); });

  SpmdApplication statement(ir, start, mps_builtin_constant(ctx->builtin_context, mps_builtin::assign_ans), 2);
  statement.Add(mps_ans_variable_term(ctx, start));
  SpmdApplication call(ir, start, do_spmd_feval, k);
  release.invoke();
  // Each argument term moves into the call: the list lets go of it first.
  for (std::uint32_t i = 0; i < k; ++i) {
    term_node* argument = args.list.terms[i];
    args.list.terms[i] = nullptr;
    call.Add(argument);
  }
  args.owns = false;
  statement.Add(call.Release());
  return statement.Release();
}

template class SpmdTransformer_T<char>;
template class SpmdTransformer_T<char16_t>;

template <class T>
term_node* mps_convert_spmd(_M_to_IR_T<T>* ctx, ProtectTerm& block, ProtectTermList& args, unsigned long start,
                            unsigned long end, _variable_list** variables, _term_list** definitions) {
  return mps_convert_transparent_stmt<T, SpmdTransformer_T<T>, ProtectTerm, ProtectTermList>(
      ctx, block, args, start, end, variables, definitions, nullptr);
}

template MFE_API term_node* mps_convert_spmd<char>(_M_to_IR_T<char>*, ProtectTerm&, ProtectTermList&, unsigned long,
                                           unsigned long, _variable_list**, _term_list**);
template MFE_API term_node* mps_convert_spmd<char16_t>(_M_to_IR_T<char16_t>*, ProtectTerm&, ProtectTermList&, unsigned long,
                                               unsigned long, _variable_list**, _term_list**);
