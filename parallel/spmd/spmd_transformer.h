#pragma once

// The lowering of one spmd statement: the block is analysed, its generated
// functions get_f, assign_outputs and do_spmd_feval are registered in the
// translation context, and the statement becomes
//
//   ans = do_spmd_feval%N(argument expressions)
//
// without display.

#include <string>
#include <vector>

#include <ir/ir_term.h>
#include <mfe/export.h>

#include "m2ir/context.h"
#include "m2ir/parallel_lowerings.h"
#include "m2ir/protected_terms.h"
#include "parallel/spmd/spmd_analyzer.h"

template <class T>
class SpmdTransformer_T {
 public:
  // Analyses the block (which may raise the limitation errors). The lists
  // and names that the shared statement driver passes are not used.
  SpmdTransformer_T(_M_to_IR_T<T>* ctx, ProtectTerm& block, ProtectTermList& args, unsigned long start,
                    unsigned long end, _variable_list** variables, _term_list** definitions,
                    const std::vector<std::basic_string<T>>* names);
  SpmdTransformer_T(const SpmdTransformer_T&) = delete;
  SpmdTransformer_T& operator=(const SpmdTransformer_T&) = delete;

  // The replacement statement, which the caller owns. Takes the block's
  // statements (into the generated body) and the argument terms (into the
  // call).
  term_node* Transform();

  [[noreturn]] static void ThrowPcodeScriptError(_M_to_IR_T<T>* ctx) { SpmdAnalyzer_T<T>::ThrowPcodeScriptError(ctx); }

 private:
  SpmdAnalyzer_T<T> analyser;
  _M_to_IR_T<T>* ctx;
  ProtectTermList& args;
  unsigned long start;
  ProtectTerm& block;
};
