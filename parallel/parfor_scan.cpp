// The parfor scanner's driver: the top-level analysis, the numbering of the
// variables in order of first appearance, the walk that records every use
// and refuses the statements a parfor body must not hold, and the
// classification of each variable.
#include <fl/scope_guard.h>

#include "diagnostics/message_ids.h"
#include "frontend/text/string_literals.h"
#include "m2ir/source_regions.h"
#include "m2ir/generated_names.h"
#include "parallel/parfor_diagnostics.h"
#include "parallel/parfor_topics.h"
#include "parallel/parfor_scanner.h"

namespace lt = ORVANT::legacy_two_part;

// The set made here is working state for the walk and is dropped afterwards. The lasting results
// are the three members: top_level_assigned separates sliced outputs from input-outputs, while
// referenced_first and read_before_assignment drive the checks of temporaries.
template <class T>
void ParforScanner_T<T>::FindTopLevelAssignments(term_node* t) {
  set assigned = this->NewSet();
  FindTopLevelAssignments(t, top_level_assigned, assigned, referenced_first, read_before_assignment);
}

// The steps build on one another. The sets of top-level assignments and the records of uses must
// be complete before the first Classify, and the variable lists must be complete before the
// reductions are sorted and the temporaries examined.
template <class T>
void ParforScanner_T<T>::Scan() {
  term_node* body = ParforBody();
  FindTopLevelAssignments(body);
  // The loop variable is numbered ahead of the variables in the body, so it is also classified
  // ahead of them.
  SetSerialNumber(loop_variable);
  ScanVariables(body);
  Scan(body);

  // The records in order of first appearance, fixed before any decision: a
  // record made while classifying is not classified.
  ctx_vector<std::pair<variable_node*, VariableInfo*>> order(serial_numbers.size(), {nullptr, nullptr},
                                                             ctx_allocator(ctx->memory_context));
  // A serial number is used as an index, so the numbers must run from 0 without exceeding the
  // vector. A number without a record leaves a null pair, which the next loop skips. The vector
  // keeps addresses of records, so these must stay in place while Classify runs.
  for (auto& [v, info] : variable_infos) {
    auto serial = serial_numbers.find(v);
    if (serial != serial_numbers.end()) order[serial->second] = {v, &info};
  }
  for (auto& [v, info] : order) {
    if (v != nullptr) Classify(v, *info);
  }

  // This must come before the loop over temporary_vars below, which starts at 1 because entry 0 is
  // ans.
  MakeAnsFirstTemporary();
  SortReductions(commutative_reductions, true);
  SortReductions(noncommutative_reductions, false);
  for (std::size_t i = 1; i < temporary_vars.size(); ++i) {
    if (referenced_first.count(temporary_vars[i]) != 0) {
      temporary_vars_without_top_level_assignments.push_back(temporary_vars[i]);
    }
  }
  // One temporary serves all the reduction assignments without an identity, and none is made if
  // there are none. It is appended after the loop above and so takes no part in that check.
  if (!reduction_assignments_without_identity.empty()) {
    const T* name = ctx->intern_name(string_literals::PERCENT_RT0_PERCENT<T>::value);
    reduction_temp_term = mps_new_local_variable_term(ctx, generated_position, name);
    temporary_vars.push_back(reduction_temp_term->variable);
  }
}

template <class T>
void ParforScanner_T<T>::MakeAnsFirstTemporary() {
  const char* ans = ctx->to_narrow(ctx->ans_name);
  // The names are compared as pointers, not as text. This relies on to_narrow giving the same
  // pointer that the variable node carries.
  if (!temporary_vars.empty() && temporary_vars.front()->name == ans) return;
  term_node* t = mps_ans_variable_term(ctx, generated_position);
  // The term is needed just to obtain its variable, so it is deleted on the way out, also when
  // adding the variable throws.
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ctx->ir_context, t); });
  AddAnsToTemporaryVars(t->variable);
}

// The first test that matches decides, so their order matters. Assignments to the whole variable
// come first, then reads of the whole variable, then pure reductions, and a variable used by index
// alone is left for the end.
template <class T>
void ParforScanner_T<T>::Classify(variable_node* v, VariableInfo& info) {
  if (v == loop_variable) {
    info.category = VariableInfo::Loop;
    if (!info.assignments.empty() || !info.indexed_assignments.empty()) {
      terms all(info.assignments.begin(), info.assignments.end(), ctx_allocator(ctx->memory_context));
      all.insert(all.end(), info.indexed_assignments.begin(), info.indexed_assignments.end());
      mir_parfor_error<lt::mir_error_parfor_loop_variable_assignment, lt::mir_parfor_loop_variable>(
          ctx, GetMinSource(all), MessageName(v).c_str(),
          parfor_topics::MIR_ERROR_PARFOR_LOOP_VARIABLE_ASSIGNMENT<T>::value);
    }
    return;
  }
  const auto bad_temporary = [&] {
    mir_parfor_error<lt::mir_error_parfor_bad_temporary_variable, lt::mir_parfor_recommended_usage>(
        ctx, mps_position(info.indexed_assignments.front()), MessageName(v).c_str(),
        parfor_topics::MIR_ERROR_PARFOR_BAD_TEMPORARY_VARIABLE<T>::value);
  };
  if (v->name == ctx->to_narrow(ctx->ans_name)) {
    info.category = VariableInfo::Temporary;
    AddAnsToTemporaryVars(v);
    CheckTemporary(v, info);
    return;
  }
  // Such a variable is given no category and enters none of the lists.
  if (IsGeneratedTemporary(v) && info.assignments.empty()) return;
  const bool used_otherwise =
      !info.indexed_references.empty() || !info.references.empty() || !info.indexed_assignments.empty();
  // A reduction counts as one if the variable has no other use. s = s + i alone goes on to the
  // reduction case, but with y(i) = s added, s has a read as well and is treated as a temporary.
  if (!info.assignments.empty() || (!info.reductions.empty() && used_otherwise)) {
    ClassifyTemporaryOrLoopControl(v, info);
    return;
  }
  if (!info.references.empty()) {
    // A variable read as a whole is broadcast, which does not go together with assigning its
    // elements, as in y(i) = 1 beside z = y.
    if (!info.indexed_assignments.empty()) bad_temporary();
    info.category = VariableInfo::Broadcast;
    broadcast_vars.push_back(v);
    return;
  }
  if (!info.reductions.empty()) {
    ValidateReductions(info.reductions);
    // After validation the rows agree on the function, so the first can speak for the others.
    // SortReductions looks at this row alone.
    info.reductions.erase(info.reductions.begin() + 1, info.reductions.end());
    info.category = VariableInfo::Reduction;
    term_node* f = info.reductions.front().function_term;
    if (IsConcat(f) || IsMFunction(f, string_literals::mtimes<T>::value)) {
      // The result of a concatenation or a matrix product depends on the order of its operands, so
      // the direction of the worker loop is of concern here and not for commutative functions.
      if (info.reduction_not_simple) run_worker_loop_forward = true;
      noncommutative_reduction_vars.push_back(v);
    } else {
      commutative_reduction_vars.push_back(v);
    }
    return;
  }
  bool uses_broadcast_lcv = false;
  if (!IsSlicedVariable(info, &uses_broadcast_lcv)) {
    if (!info.indexed_deletions.empty() || !info.indexed_assignments.empty()) bad_temporary();
    info.category = VariableInfo::Broadcast;
    broadcast_vars.push_back(v);
  } else if (info.indexed_assignments.empty() && !uses_broadcast_lcv) {
    // In y(i) = a*x(i), x is such an input: it is read by index and has no indexed assignment. y
    // has one and goes on to the next test.
    info.category = VariableInfo::SlicedInput;
    input_vars.push_back(v);
  } else if (top_level_assigned.count(v) != 0) {
    info.category = VariableInfo::SlicedOutput;
    output_vars.push_back(v);
  } else {
    // Besides variables assigned by index but not at the top level, this takes one that is read
    // through the counter of a broadcast inner loop, since uses_broadcast_lcv rules out the input
    // case.
    info.category = VariableInfo::SlicedInputOutput;
    input_output_vars.push_back(v);
  }
}

// For an inner loop, Scan records the loop term itself as the assignment of its variable, and the
// range's parent is that term. With for j = 1:n as the one assignment, j is a loop counter. A
// further j = 0, or a second loop over j, makes two assignments and j becomes a temporary.
template <class T>
void ParforScanner_T<T>::ClassifyTemporaryOrLoopControl(variable_node* v, VariableInfo& info) {
  // The variable of an inner loop over a colon range with broadcast bounds,
  // assigned by nothing else.
  if (info.lcv_range != nullptr && info.assignments.size() == 1 &&
      *info.assignments.begin() == info.lcv_range->parent && IsBroadcastColonobj(info.lcv_range, true)) {
    broadcast_lcv_vars.push_back(v);
    broadcast_colon_objects.insert(info.lcv_range);
    info.assignments.clear();
    info.category = VariableInfo::BroadcastLcv;
    return;
  }
  info.category = VariableInfo::Temporary;
  temporary_vars.push_back(v);
  CheckTemporary(v, info);
}

// Relies on the sets filled by FindTopLevelAssignments. A read before assignment is an error, with
// its own message if the variable also has reductions, since it then looks like a reduction
// spoiled by another use. A variable that is merely in referenced_first gets a warning.
template <class T>
void ParforScanner_T<T>::CheckTemporary(variable_node* v, VariableInfo& info) {
  terms reads(info.references.begin(), info.references.end(), ctx_allocator(ctx->memory_context));
  reads.insert(reads.end(), info.indexed_references.begin(), info.indexed_references.end());
  const std::basic_string<T> name = MessageName(v);
  if (read_before_assignment.count(v) != 0) {
    if (!info.reductions.empty()) {
      mir_parfor_error<lt::mir_error_uninitialized_temporary_variable_with_reductions,
                       lt::mir_parfor_uninitialized_temporary_with_reductions>(
          ctx, GetMinSource(info.reduction_assignments), name.c_str(),
          parfor_topics::MIR_ERROR_UNINITIALIZED_TEMPORARY_VARIABLE_WITH_REDUCTIONS<T>::value);
    }
    mir_parfor_error<lt::mir_error_uninitialized_temporary_variable, lt::mir_parfor_uninitialized_temporary>(
        ctx, GetMinSource(reads), name.c_str(), parfor_topics::MIR_ERROR_UNINITIALIZED_TEMPORARY_VARIABLE<T>::value);
  }
  if (referenced_first.count(v) != 0) {
    mir_parfor_warning<lt::mir_warning_maybe_uninitialized_temporary, lt::mir_parfor_temporary_variables>(
        ctx, GetMinSource(reads), name.c_str(), name.c_str(), parfor_topics::PARFOR_TEMPORARY_VARIABLES<T>::value);
  }
}

// Records the uses in t and its subterms. The specific forms are tested before the general walk at
// the end, because that walk would treat their operands as ordinary expressions and miss
// assignments and forbidden statements.
template <class T>
void ParforScanner_T<T>::Scan(term_node* t) {
  // A bare variable is not a use by itself. Reads are recorded where the variable stands under a
  // reference term, and assignments by the branch that knows the statement.
  if (t == nullptr || mps_is_variable_term(t)) return;
  if (mps_is_abstraction(t)) {
    Scan(Body(t));
    return;
  }
  if (mps_is_constant_term(t)) {
    if (NestedFunctionName(t) != nullptr) NestedFunctionError(t);
    return;
  }
  term_node* a = Strip(t);
  if (!mps_is_application(a)) return;
  term_node* op = Operator(a);
  const unsigned long at = op != nullptr ? mps_position(op) : mps_position(a);
  const bool variable_operand = NumOperands(a) > 1 && mps_is_variable_term(Operand(a, 1));

  if (this->IsSimpleAssignmentTerm(a)) {
    ScanSimpleAssignment(a);
  } else if (HeadIs(a, mps_builtin::for_loop) && variable_operand && NumOperands(a) > 3) {
    term_node* range = Operand(a, 2);
    Scan(range);
    variable_node* w = Operand(a, 1)->variable;
    // The range is remembered as a candidate only. ClassifyTemporaryOrLoopControl tests it again
    // once the other assignments of the variable are known.
    if (IsBroadcastColonobj(range, false)) GetInfo(w).lcv_range = range;
    AddAssignment(w, a);
    ++scanner_nesting;
    // The guard lowers the nesting again on every way out of the branch, so an exception cannot
    // leave the count too high.
    fl::util::scope_guard unnest([&] { --scanner_nesting; });
    Scan(Operand(a, 3));
  } else if (HeadIs(a, mps_builtin::while_loop)) {
    // The condition is scanned before the nesting is raised, so it counts as part of the
    // surrounding level.
    if (NumOperands(a) > 1) Scan(Operand(a, 1));
    ++scanner_nesting;
    fl::util::scope_guard unnest([&] { --scanner_nesting; });
    for (unsigned long i = 2; i < NumOperands(a); ++i) Scan(Operand(a, i));
  } else if (HeadIs(a, mps_builtin::try_catch) && NumOperands(a) == 4 && mps_is_variable_term(Operand(a, 3))) {
    Scan(Operand(a, 1));
    // The caught error's variable is assigned after the body and before the handler, so the scan
    // follows the order in which the statements run.
    AddAssignment(Operand(a, 3)->variable, a);
    Scan(Operand(a, 2));
  } else if (HeadIs(a, mps_builtin::result_list)) {
    ScanResultList(a);
  } else if ((HeadIs(a, mps_builtin::lparen) || HeadIs(a, mps_builtin::ldot) || HeadIs(a, mps_builtin::lbrace)) &&
             variable_operand) {
    ScanIndexPlace(a);
  } else if ((HeadIs(a, mps_builtin::rparen) || HeadIs(a, mps_builtin::rdot) || HeadIs(a, mps_builtin::rbrace)) &&
             NumOperands(a) > 1 && IsAt(Strip(Operand(a, 1)))) {
    ScanIndexRef(a);
  } else if (HeadIs(a, mps_builtin::persistent_declaration)) {
    mir_parfor_error<lt::mir_error_parfor_persistent, lt::mir_parfor_global_and_persistent>(
        ctx, at, parfor_topics::MIR_ERROR_PARFOR_PERSISTENT<T>::value);
  } else if (HeadIs(a, mps_builtin::global_declaration)) {
    mir_parfor_error<lt::mir_error_parfor_global, lt::mir_parfor_global_and_persistent>(
        ctx, at, parfor_topics::MIR_ERROR_PARFOR_GLOBAL<T>::value);
  } else if (mps_head_constant(a) != nullptr && mps_head_constant(a) == parallel_function_catalyst) {
    mir_parfor_error<lt::mir_error_parfor_nested_loop, lt::mir_parfor_nesting>(
        ctx, at, parfor_topics::MIR_ERROR_PARFOR_NESTED_LOOP<T>::value);
  } else if (HeadIs(a, mps_builtin::variable_or_call)) {
    variable_node* named = NumOperands(a) > 1 ? GetReferencedVariable(Operand(a, 1)) : nullptr;
    const std::basic_string<T> name = named != nullptr ? MessageName(named) : std::basic_string<T>();
    mir_parfor_error<lt::mir_error_parfor_ambiguous_name, lt::mir_parfor_unambigous_names>(
        ctx, at, name.c_str(), parfor_topics::MIR_ERROR_PARFOR_AMBIGUOUS_NAME<T>::value);
  } else if (mps_is_variable_term(op) && op->variable == break_variable && break_variable != nullptr) {
    mir_parfor_error<lt::mir_error_parfor_break, lt::mir_parfor_break_return>(
        ctx, at, parfor_topics::MIR_ERROR_PARFOR_BREAK<T>::value);
  } else if (mps_is_variable_term(op) && op->variable == return_variable && return_variable != nullptr) {
    mir_parfor_error<lt::mir_error_parfor_return, lt::mir_parfor_break_return>(
        ctx, at, parfor_topics::MIR_ERROR_PARFOR_RETURN<T>::value);
  } else if (IsAt(a)) {
    ScanSimpleReference(a);
  } else if (HeadIs(a, mps_builtin::display_variable)) {
    // The display is removed from the body, and its operands are not scanned, so showing a
    // variable does not count as reading it.
    ReplaceTermWithNop(a);
  } else if (!HeadIs(a, mps_builtin::end_value)) {
    // Starts at 0 so that the operator is scanned too; a nested function in that place is then
    // found by the constant case above. An end inside an index never gets here, and its operands
    // are not recorded as uses.
    for (unsigned long i = 0; i < NumOperands(a); ++i) Scan(Operand(a, i));
  }
}

// Numbers the variables without recording uses. Unlike Scan it also visits bare variables and the
// operands of displays and of end.
template <class T>
void ParforScanner_T<T>::ScanVariables(term_node* t) {
  if (t == nullptr || mps_is_constant_term(t)) return;
  if (mps_is_variable_term(t)) {
    SetSerialNumber(t->variable);
  } else if (mps_is_abstraction(t)) {
    ScanVariables(Body(t));
  } else if (HeadIs(t, mps_builtin::for_loop) && NumOperands(t) > 3) {
    // The range is evaluated before the loop variable gets a value, so its variables come first:
    // for j = 1:n meets n before j, although j is the earlier operand.
    ScanVariables(Operand(t, 2));
    ScanVariables(Operand(t, 1));
    ScanVariables(Operand(t, 3));
  } else {
    for (unsigned long i = 0; i < NumOperands(t); ++i) ScanVariables(Operand(t, i));
  }
}

// Both Scan overloads are listed, the driver without arguments and the walk over a term; the
// argument list tells them apart.
#define MFE_PARFOR_SCAN(T)                                                                  \
  template void ParforScanner_T<T>::FindTopLevelAssignments(term_node*);                    \
  template void ParforScanner_T<T>::Scan();                                                 \
  template void ParforScanner_T<T>::MakeAnsFirstTemporary();                                \
  template void ParforScanner_T<T>::Classify(variable_node*, VariableInfo&);                \
  template void ParforScanner_T<T>::ClassifyTemporaryOrLoopControl(variable_node*, VariableInfo&); \
  template void ParforScanner_T<T>::CheckTemporary(variable_node*, VariableInfo&);          \
  template void ParforScanner_T<T>::Scan(term_node*);                                       \
  template void ParforScanner_T<T>::ScanVariables(term_node*);
MFE_PARFOR_SCAN(char)
MFE_PARFOR_SCAN(char16_t)
#undef MFE_PARFOR_SCAN
