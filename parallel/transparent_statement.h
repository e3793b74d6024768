#pragma once

// The driver of the transparent statements, `parfor` and `spmd`, whose body
// runs elsewhere. The statement translation hands over the statement as it
// translated it (a loop or a block) and receives the term that replaces it:
//
//   1. in a script, ans = eval('<the statement's source text>'): the
//      statement is translated again where the script runs; a script read
//      from a P-file has no text to evaluate, and the statement is refused;
//   2. for one statement given as text, the same evaluation at position 0,
//      unless the statement starts the text, has no source text or lies
//      inside another parfor or spmd body;
//   3. anywhere else, what the statement's transformer builds.
//
// The transformer is a class with a constructor taking the driver's eight
// arguments, `Transform()` returning the replacement, and a class-level
// `ThrowPcodeScriptError(ctx)` that never returns.

#include <cstdint>
#include <string>
#include <vector>

#include <fl/scope_guard.h>
#include <ir/ir_term.h>

#include "m2ir/context.h"
#include "m2ir/protected_terms.h"
#include "m2ir/source_regions.h"

// The source position of the statement as the lowering received it.
inline unsigned long transparent_statement_position(term_node* statement) { return mps_position(statement); }
inline unsigned long transparent_statement_position(const ProtectTerm& statement) {
  return statement.term != nullptr ? mps_position(statement.term) : 0;
}

// ans = eval('<source text from start to end>') at `position`, the value
// not displayed. Without source text the evaluated text is empty; a region
// past the end of a text of known length is cut there.
template <class T>
term_node* transparent_statement_evaluation(_M_to_IR_T<T>* ctx, unsigned long position, std::uint64_t start,
                                            std::uint64_t end) {
  _ir_context* ir = ctx->ir_context;
  term_node* head =
      mps_new_constant_term(ir, position, mps_builtin_constant(ctx->builtin_context, mps_builtin::assign_ans));
  fl::util::scope_guard release_head([&] { mps_delete_term(ir, head); });
  term_node* assignment = mps_new_protected_application(ir, position, 2, head);
  release_head.cancel();
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ir, assignment); });
  mps_append_operand(ir, assignment, mps_ans_variable_term(ctx, position));
  static const T no_text[1] = {0};
  const T* text = ctx->source_text != nullptr ? ctx->source_text : no_text;
  std::uint64_t from = start, to = end;
  if (ctx->source_text == nullptr) {
    from = to = 0;
  } else if (ctx->source_length != 0) {
    from = start < ctx->source_length ? start : ctx->source_length;
    to = end < ctx->source_length ? end : ctx->source_length;
  }
  term_node* eval = mps_eval_string_region(ctx, text + from, to > from ? to - from : 0, start, true);
  mps_append_operand(ir, assignment, eval);
  release.cancel();
  return assignment;
}

template <class T, class Transformer, class Statement, class Options>
term_node* mps_convert_transparent_stmt(_M_to_IR_T<T>* ctx, Statement& statement, Options& options,
                                        std::uint64_t start, std::uint64_t end, _variable_list** variables,
                                        _term_list** definitions, const std::vector<std::basic_string<T>>* names) {
  if (ctx->is_script_file) {
    mps_destroy_parfor_anonymous_function_defns(ctx, definitions);
    if (ctx->is_pcode_file) Transformer::ThrowPcodeScriptError(ctx);
    return transparent_statement_evaluation(ctx, transparent_statement_position(statement), start, end);
  }
  if (ctx->statement_goal_mode && !ctx->is_pcode_file && ctx->source_text != nullptr && start != 0 &&
      ctx->parfor_depth == 0 && ctx->spmd_depth == 0) {
    mps_destroy_parfor_anonymous_function_defns(ctx, definitions);
    return transparent_statement_evaluation(ctx, 0, start, end);
  }
  Transformer transformer(ctx, statement, options, start, end, variables, definitions, names);
  term_node* result = transformer.Transform();
  if (ctx->statement_goal_mode) {
    // A statement given as text is translated afresh whenever it is given,
    // and the anonymous functions of the lowered body keep the names made
    // from the counts so far. Complementing the counter moves the names made
    // later in the same text to a range of their own, so none of them can
    // take a name the lowered body already uses.
    ctx->anonymous_function_count = static_cast<std::int32_t>(~static_cast<std::uint32_t>(ctx->anonymous_function_count));
  }
  return result;
}
