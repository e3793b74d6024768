// The parfor scanner's rules for sliced variables: every use indexes the
// variable with the same subscripts, exactly one of which carries the loop
// index (i, i + k, k + i, i - k or k - i), the others being literal
// integers, `:`, `end` or variables the body never changes. A subscript
// computed into a generated "%T" temporary is judged by its definition,
// which the first use then takes in place of the temporary.
#include <algorithm>

#include <fl/scope_guard.h>

#include "frontend/text/string_literals.h"
#include "parallel/parfor_scanner.h"

// Takes the first use as the pattern and requires the others to match it. It can rewrite the body
// through IsSliceSubscriptList, and it reads the recorded uses, so the walk must have collected
// them first.
template <class T>
bool ParforScanner_T<T>::IsSlicedVariable(VariableInfo& info, bool* usesBroadcastLcv) {
  *usesBroadcastLcv = false;
  // Slicing needs each use to be indexed; one read or assignment of the whole variable, a
  // reduction or an indexed deletion rules it out.
  if (!info.assignments.empty() || !info.references.empty() || !info.reductions.empty() ||
      !info.indexed_deletions.empty()) {
    return false;
  }
  // Reads come before assignments here, so the pattern is a read whenever the variable has one.
  terms uses(info.indexed_references.begin(), info.indexed_references.end(), ctx_allocator(ctx->memory_context));
  uses.insert(uses.end(), info.indexed_assignments.begin(), info.indexed_assignments.end());
  if (uses.empty()) return false;
  info.slice_position = 0;
  if (!IsSliceSubscriptList(uses.front(), &info.slice_position, usesBroadcastLcv)) return false;
  // Taken after the check above, because that call may have put definitions in place of
  // temporaries.
  terms slice = GetSliceSubscriptList(uses.front());
  for (std::size_t i = 1; i < uses.size(); ++i) {
    if (!CompareSliceSubscriptLists(uses[i], slice)) {
      // For x(i, 1) and x(i, 2) the second use fails, and the marks set on the pattern's
      // subscripts are withdrawn because the variable is not sliced.
      for (term_node* s : slice) sliced_indices_using_broadcast_lcv.erase(s);
      return false;
    }
    if (ContainsBroadcastLcv(uses[i])) {
      *usesBroadcastLcv = true;
      sliced_indices_using_broadcast_lcv.insert(uses[i]);
    }
  }
  info.slice_subscripts = slice;
  return true;
}

// Works in two passes: the first only judges, the second substitutes. A list that is rejected
// leaves the body untouched.
template <class T>
bool ParforScanner_T<T>::IsSliceSubscriptList(term_node* t, size_t* position, bool* usesBroadcastLcv) {
  const IndexTerm view(t, ctx);
  if (!mps_is_application(t) || !(view.IsIndexMxarray(t) || view.IsCellIndex(t)) || NumOperands(t) < 3) {
    return false;
  }
  bool has_loop_index = false;
  for (unsigned long i = 2; i < NumOperands(t); ++i) {
    term_node* tested = GetActualSubscript(Operand(t, i));
    if (IsValidSliceSubscriptLoopIndex(tested)) {
      // A second subscript with the loop index, as in x(i, i), disqualifies the use.
      if (has_loop_index) return false;
      has_loop_index = true;
      // Operands 0 and 1 are the operator and the variable, so in x(1, i) the index is operand 3
      // and the position is 2. It may be written even if a later subscript makes the result false.
      if (position != nullptr) *position = i - 1;
    } else if (!IsValidSliceSubscript(tested, true)) {
      return false;
    }
  }
  if (!has_loop_index) return false;
  for (unsigned long i = 2; i < NumOperands(t); ++i) {
    ReplaceSliceSubscript(Operand(t, i));
    // Fetched again because the replacement may have put a new term in this slot.
    term_node* s = Operand(t, i);
    if (ContainsBroadcastLcv(s)) {
      if (usesBroadcastLcv != nullptr) *usesBroadcastLcv = true;
      sliced_indices_using_broadcast_lcv.insert(s);
    }
  }
  return true;
}

// Decides from the records gathered so far whether a variable is fixed enough to be a subscript.
// The flag separates the two callers: an inner loop variable with a recorded range may stand
// alone, as j in x(i, j), but may not be the offset in x(i + j).
template <class T>
bool ParforScanner_T<T>::IsValidSliceSubscript(term_node* s, bool allowInnerLoopVariable) {
  variable_node* v = GetReferencedVariable(s);
  if (v != nullptr) {
    const VariableInfo& info = GetInfo(v);
    return info.assignments.empty() && info.indexed_assignments.empty() && info.reductions.empty() &&
           (allowInnerLoopVariable || info.lcv_range == nullptr);
  }
  return HeadIs(s, mps_builtin::int_to_mxarray) || HeadIs(s, mps_builtin::all_indices) ||
         HeadIs(s, mps_builtin::end_value);
}

template <class T>
bool ParforScanner_T<T>::IsValidSliceSubscriptLoopIndex(term_node* s) {
  if (IsLoopIndexRef(s)) return true;
  // Three operands means the operator and two arguments, so a unary minus such as -i is refused.
  if (!mps_is_application(s) || NumOperands(s) != 3) return false;
  term_node* f = Operator(s);
  if (!IsMFunction(f, string_literals::plus<T>::value) && !IsMFunction(f, string_literals::minus<T>::value)) {
    return false;
  }
  return (IsValidSliceSubscript(Operand(s, 1), false) && IsLoopIndexRef(Operand(s, 2))) ||
         (IsValidSliceSubscript(Operand(s, 2), false) && IsLoopIndexRef(Operand(s, 1)));
}

// Only looks, without changing the body: with %T1 = i + 1, the subscript %T1 is judged as i + 1.
// The lookup key is the variable term of this particular read, not the variable.
template <class T>
term_node* ParforScanner_T<T>::GetActualSubscript(term_node* s) {
  term_node* vt = GetReferencedVariableTerm(s);
  if (vt == nullptr) return s;
  auto definition = temporary_definitions_by_reference.find(vt);
  return definition != temporary_definitions_by_reference.end() ? Operand(definition->second, 2) : s;
}

// Does nothing unless the subscript is a read with a recorded definition. Otherwise the subscript
// becomes a copy of the defining value, and the definition statement becomes an empty sequence.
template <class T>
void ParforScanner_T<T>::ReplaceSliceSubscript(term_node* s) {
  term_node* vt = GetReferencedVariableTerm(s);
  if (vt == nullptr) return;
  auto found = temporary_definitions_by_reference.find(vt);
  if (found == temporary_definitions_by_reference.end()) return;
  term_node* d = found->second;
  variable_node* v = vt->variable;

  // Everything that may fail first; then the body changes at once. The
  // subscript and the definition stay with the scanner, as records point
  // into them.
  term_node* value = mps_clone_term(ctx->ir_context, Operand(d, 2));
  fl::util::scope_guard release_value([&] { mps_delete_term_recursively(ctx->ir_context, value); });
  term_node* nop = NewNop(mps_position(d));
  fl::util::scope_guard release_nop([&] { mps_delete_term_recursively(ctx->ir_context, nop); });
  // Room for both terms is made now, so the two push_back calls below cannot fail between changes
  // to the body.
  detached_terms.reserve(detached_terms.size() + 2);
  VariableInfo& info = GetInfo(v);

  mps_replace_term(ctx->ir_context, s, value);
  release_value.cancel();
  detached_terms.push_back(s);
  mps_replace_term(ctx->ir_context, d, nop);
  release_nop.cancel();
  detached_terms.push_back(d);
  info.assignments.erase(d);
  // The temporary leaves the list only when its last assignment is gone; another definition
  // elsewhere keeps it there.
  if (info.assignments.empty()) {
    auto listed = std::find(temporary_vars.begin(), temporary_vars.end(), v);
    if (listed != temporary_vars.end()) temporary_vars.erase(listed);
  }
  temporary_definitions_by_reference.erase(found);
}

// The result holds borrowed operand pointers, so it describes the term as it stands at the time of
// the call.
template <class T>
typename ParforScanner_T<T>::terms ParforScanner_T<T>::GetSliceSubscriptList(term_node* t) const {
  terms list = NewTerms();
  for (unsigned long i = 2; i < NumOperands(t); ++i) list.push_back(Operand(t, i));
  return list;
}

// Only the subscripts are compared, not the head, so a read x(i) matches an assignment to x(i).
// x(i) and x(i, 1) differ by count.
template <class T>
bool ParforScanner_T<T>::CompareSliceSubscriptLists(term_node* t, const terms& list) const {
  // The first test keeps the unsigned subtraction from wrapping around.
  if (NumOperands(t) < 2 || NumOperands(t) - 2 != list.size()) return false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!CompareTerms(Operand(t, i + 2), list[i])) return false;
  }
  return true;
}

// The definitions above are visible only in this file, so a member added here and called from
// elsewhere needs a line in this list.
#define MFE_PARFOR_SLICES(T)                                                                       \
  template bool ParforScanner_T<T>::IsSlicedVariable(VariableInfo&, bool*);                       \
  template bool ParforScanner_T<T>::IsSliceSubscriptList(term_node*, size_t*, bool*);             \
  template bool ParforScanner_T<T>::IsValidSliceSubscript(term_node*, bool);                      \
  template bool ParforScanner_T<T>::IsValidSliceSubscriptLoopIndex(term_node*);                   \
  template term_node* ParforScanner_T<T>::GetActualSubscript(term_node*);                         \
  template void ParforScanner_T<T>::ReplaceSliceSubscript(term_node*);                            \
  template ParforScanner_T<T>::terms ParforScanner_T<T>::GetSliceSubscriptList(term_node*) const; \
  template bool ParforScanner_T<T>::CompareSliceSubscriptLists(term_node*, const terms&) const;
MFE_PARFOR_SLICES(char)
MFE_PARFOR_SLICES(char16_t)
#undef MFE_PARFOR_SLICES
