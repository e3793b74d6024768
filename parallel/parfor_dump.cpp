// The parfor scanner's debug dump: the classification of one loop and every
// recorded use of every variable, on the standard error stream.
#include <cstdio>

#include "parallel/parfor_scanner.h"

namespace {

// There is no default case, so a compiler can warn when a new category lacks a name. Unclassified,
// and a value outside the enumeration, reach the final return.
const char* category_name(VariableInfo::Category c) {
  switch (c) {
    case VariableInfo::Loop: return "loop";
    case VariableInfo::Reduction: return "reduction";
    case VariableInfo::Temporary: return "temporary";
    case VariableInfo::SlicedInput: return "sliced input";
    case VariableInfo::SlicedOutput: return "sliced output";
    case VariableInfo::SlicedInputOutput: return "sliced input-output";
    case VariableInfo::Broadcast: return "broadcast";
    case VariableInfo::BroadcastLcv: return "broadcast loop variable";
    case VariableInfo::Unclassified: break;
  }
  return "unclassified";
}

}  // namespace

// Prints the category stored in each record and computes nothing, so a variable still marked
// Unclassified shows as such.
template <class T>
void ParforScanner_T<T>::DumpClasses() {
  std::fputs("classes\n", stderr);
  for (auto& [v, info] : variable_infos) {
    // The unparser writes through the passed `fputs` to the same stream as the direct prints,
    // which keeps the pieces in order.
    mps_unparse_variable(ctx->ir_context, ctx->type_io_context, std::fputs, stderr, v);
    std::fprintf(stderr, ": %s\n", category_name(info.category));
  }
}

// Prints the variable sets first and then the recorded uses of each variable. Categories are not
// part of it; DumpClasses prints those.
template <class T>
void ParforScanner_T<T>::Dump() {
  std::fputs("loop variable:", stderr);
  mps_unparse_variable(ctx->ir_context, ctx->type_io_context, std::fputs, stderr, loop_variable);
  std::fputs("\ntemp_vars\n", stderr);
  DumpVarSet(temporary_vars);
  std::fputs("\nreduction_vars\n", stderr);
  // Both kinds of reduction share one heading, with nothing to mark where the commutative ones
  // end.
  DumpVarSet(commutative_reduction_vars);
  DumpVarSet(noncommutative_reduction_vars);
  std::fputs("\ninput_vars\n", stderr);
  DumpVarSet(input_vars);
  std::fputs("\noutput_vars\n", stderr);
  DumpVarSet(output_vars);
  for (auto& [v, info] : variable_infos) {
    std::fputs("uses of ", stderr);
    mps_unparse_variable(ctx->ir_context, ctx->type_io_context, std::fputs, stderr, v);
    std::fputs("\n", stderr);
    DumpVarInfo(info);
  }
}

// An empty set prints nothing, leaving its heading alone in the output.
template <class T>
void ParforScanner_T<T>::DumpVarSet(const variables& vars) {
  for (variable_node* v : vars) {
    std::fputs("Variable: ", stderr);
    mps_unparse_variable(ctx->ir_context, ctx->type_io_context, std::fputs, stderr, v);
    std::fputs("\n", stderr);
  }
}

// The four headings appear even when their lists are empty, so each variable's block has the same
// shape.
template <class T>
void ParforScanner_T<T>::DumpVarInfo(VariableInfo& info) const {
  std::fputs("references:\n", stderr);
  DumpTermSet(info.references);
  std::fputs("assignments:\n", stderr);
  DumpTermSet(info.assignments);
  std::fputs("indexed_references:\n", stderr);
  DumpTermSet(info.indexed_references);
  std::fputs("indexed_assignments:\n", stderr);
  DumpTermSet(info.indexed_assignments);
}

// No separator is added between terms; what divides them is whatever the unparser writes.
template <class T>
void ParforScanner_T<T>::DumpTermSet(const terms& list) const {
  for (term_node* t : list) mps_unparse_term(ctx->ir_context, ctx->type_io_context, std::fputs, stderr, t, 0);
}

// This set is ordered by pointer, so terms need not appear in source order, and the order can
// change from run to run.
template <class T>
void ParforScanner_T<T>::DumpTermSet(const ctx_set<term_node*>& list) const {
  for (term_node* t : list) mps_unparse_term(ctx->ir_context, ctx->type_io_context, std::fputs, stderr, t, 0);
}

// Passes no writer or stream, unlike the other dumps: the host's debug unparser chooses where the
// text goes.
template <class T>
void ParforScanner_T<T>::DumpTerm(term_node* t) const {
  mps_dbg_unparse_term(ctx->ir_context, ctx->type_io_context, t);
}

// DumpTermSet has two rows, one for each overload.
#define MFE_PARFOR_DUMP(T)                                                         \
  template void ParforScanner_T<T>::DumpClasses();                                 \
  template void ParforScanner_T<T>::Dump();                                        \
  template void ParforScanner_T<T>::DumpVarSet(const variables&);                  \
  template void ParforScanner_T<T>::DumpVarInfo(VariableInfo&) const;              \
  template void ParforScanner_T<T>::DumpTermSet(const terms&) const;               \
  template void ParforScanner_T<T>::DumpTermSet(const ctx_set<term_node*>&) const; \
  template void ParforScanner_T<T>::DumpTerm(term_node*) const;
MFE_PARFOR_DUMP(char)
MFE_PARFOR_DUMP(char16_t)
#undef MFE_PARFOR_DUMP
