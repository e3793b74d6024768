/*
 * Holds the state of one parfor analysis and the small services the rest of the scanner builds on:
 * variable records, removal of body terms, and construction of constants and calls. The
 * constructor takes the loop variable and the body's control variables from the parfor term, so
 * later queries have something to compare against. Terms replaced here go through Detach, which
 * keeps the old term alive for records that still point at it. Functions that build IR put a scope
 * guard around a new piece until another owner holds it.
 */
#include "parallel/parfor_scanner.h"

#include <cstring>

#include <fl/scope_guard.h>

#include "frontend/text/string_literals.h"
#include "frontend/text/text_utils.h"
#include "m2ir/generated_names.h"

// The order is bytewise, so "X" sorts before "a". This comparator serves variable_infos;
// serial_numbers is declared without it, so there two distinct variables of one name get separate
// entries.
template <class T>
bool ParforScanner_T<T>::less_variable::operator()(const variable_node* a, const variable_node* b) const {
  return std::strcmp(a->name, b->name) < 0;
}

// The head of t fixes the kind of the view once, at construction. A term with no constant head
// counts as an assignment target, so callers still have to test the term itself with
// IsIndexMxarray or IsCellIndex.
template <class T>
ParforScanner_T<T>::IndexTerm::IndexTerm(term_node* t, _M_to_IR_T<T>* context) {
  _common_context_M_builtin* b = context->builtin_context;
  const _constant* head = mps_head_constant(t);
  // A dot read also makes this a read view, although only the paren and brace builtins are kept
  // for later comparison.
  isRef = head != nullptr && (head == mps_builtin_constant(b, mps_builtin::rparen) ||
                              head == mps_builtin_constant(b, mps_builtin::rbrace) ||
                              head == mps_builtin_constant(b, mps_builtin::rdot));
  paren = mps_builtin_constant(b, isRef ? mps_builtin::rparen : mps_builtin::lparen);
  brace = mps_builtin_constant(b, isRef ? mps_builtin::rbrace : mps_builtin::lbrace);
}

// Matches only the kind the view was built from: with a view made from a read, a paren-indexed
// assignment target gives false.
template <class T>
bool ParforScanner_T<T>::IndexTerm::IsIndexMxarray(term_node* u) const {
  return mps_head_constant(u) != nullptr && mps_head_constant(u) == paren;
}

template <class T>
bool ParforScanner_T<T>::IndexTerm::IsCellIndex(term_node* u) const {
  return mps_head_constant(u) != nullptr && mps_head_constant(u) == brace;
}

// Keeps a reference to local_functions, not a copy, so the caller's list must outlive the scanner.
// The category is set in the body because it goes through variable_infos, which must already be
// constructed.
template <class T>
ParforScanner_T<T>::ParforScanner_T(_M_to_IR_T<T>* context, term_node* parfor, const names& local_functions)
    : IRAnalyzer_T<T>(context),
      parfor_term(parfor),
      parfor_position(mps_position(parfor)),
      temporary_vars(ctx_allocator(context->memory_context)),
      temporary_vars_without_top_level_assignments(ctx_allocator(context->memory_context)),
      broadcast_vars(ctx_allocator(context->memory_context)),
      broadcast_lcv_vars(ctx_allocator(context->memory_context)),
      broadcast_colon_objects(ctx_allocator(context->memory_context)),
      sliced_indices_using_broadcast_lcv(ctx_allocator(context->memory_context)),
      commutative_reduction_vars(ctx_allocator(context->memory_context)),
      noncommutative_reduction_vars(ctx_allocator(context->memory_context)),
      output_vars(ctx_allocator(context->memory_context)),
      input_vars(ctx_allocator(context->memory_context)),
      input_output_vars(ctx_allocator(context->memory_context)),
      variable_infos(ctx_allocator(context->memory_context)),
      serial_numbers(ctx_allocator(context->memory_context)),
      commutative_reductions(context),
      noncommutative_reductions(context),
      pending_temporary_definitions(ctx_allocator(context->memory_context)),
      temporary_definitions_by_reference(ctx_allocator(context->memory_context)),
      top_level_assigned(ctx_allocator(context->memory_context)),
      referenced_first(ctx_allocator(context->memory_context)),
      read_before_assignment(ctx_allocator(context->memory_context)),
      reduction_assignments_without_identity(ctx_allocator(context->memory_context)),
      local_function_names(local_functions),
      detached_terms(context->ir_context) {
  loop_variable = Operand(parfor, 1)->variable;
  SetVarCategory(loop_variable, VariableInfo::Loop);
  term_node* body = Operand(parfor, 3);
  // The body binds its control variables by position: the first is continue, the second break.
  // With fewer bound, the matching pointer stays null.
  if (mps_is_abstraction(body) && body->count > 0) continue_variable = body->variables[0];
  if (mps_is_abstraction(body) && body->count > 1) break_variable = body->variables[1];
  return_variable = mps_get_return_variable(context);
  parallel_function_catalyst = MakeCatalyst(string_literals::PARALLEL_FUNCTION<T>::value);
  empty_catalyst = MakeCatalyst(string_literals::EMPTY<T>::value);
}

// Releases the two raw pointers the scanner owns. The member containers, detached_terms among
// them, are destroyed only after this body has run.
template <class T>
ParforScanner_T<T>::~ParforScanner_T() {
  mps_delete_variable(ctx->ir_context, ans_variable);
  mps_delete_term_recursively(ctx->ir_context, reduction_temp_term);
}

// Gives one shared constant per name. A name met for the first time is built as a name string,
// registered, and then looked up again, so both paths return the constant the name table holds.
template <class T>
_constant* ParforScanner_T<T>::MakeCatalyst(const T* name) const {
  _constant* found = mps_name_to_constant(ctx->type_io_context, ctx->to_narrow(name));
  if (found != nullptr) return found;
  const char* narrow = ctx->to_narrow(ctx->intern_name(name));
  const mps_string_value value{narrow, std::strlen(narrow)};
  _constant* made = mps_new_constant(ctx->type_context,
                                     mps_common_type(ctx->common_context, mps_common::name_string_type), &value);
  // Never cancelled on purpose of ownership: the local constant is released on success as well,
  // and the result comes from the table.
  fl::util::scope_guard release([&] { mps_delete_constant(ctx->type_context, made); });
  mps_new_named_constant(ctx->type_io_context, narrow, made);
  return mps_name_to_constant(ctx->type_io_context, narrow);
}

template <class T>
term_node* ParforScanner_T<T>::EmptyCatalystTerm(unsigned long position) const {
  return mps_new_constant_term(ctx->ir_context, position, empty_catalyst);
}

// Numbers variables from 0 in order of first call. The size is taken before the insertion and an
// existing entry is left alone, so the calls a, b, a give a = 0 and b = 1.
template <class T>
void ParforScanner_T<T>::SetSerialNumber(variable_node* v) {
  serial_numbers.try_emplace(v, serial_numbers.size());
}

// Creates an Unclassified record on first use. Even a plain query such as GetVarCategory therefore
// adds an entry for a variable not seen before.
template <class T>
VariableInfo& ParforScanner_T<T>::GetInfo(variable_node* v) {
  return variable_infos.try_emplace(v, ctx->memory_context).first->second;
}

// A continue is an application whose operator is the variable bound by the loop body. The count is
// tested before the operator is read, since an application without operands has none.
template <class T>
bool ParforScanner_T<T>::IsContinue(term_node* t) {
  return mps_is_application(t) && t->count > 0 && mps_is_variable_term(Operator(t)) &&
         Operator(t)->variable == continue_variable;
}

// In a nested target such as x(i).f, a step whose parent is itself headed by an assignment index
// is an inner one and gives false.
template <class T>
bool ParforScanner_T<T>::IsOutermostSubsassign(term_node* t) const {
  const term_node* p = t->parent;
  return !(HeadIs(p, mps_builtin::lparen) || HeadIs(p, mps_builtin::lbrace) || HeadIs(p, mps_builtin::ldot));
}

template <class T>
bool ParforScanner_T<T>::FindTopLevelSubscriptedAssignments(term_node* t, set*, set& current, set& assigned,
                                                            set& referenced_first_set, set&) {
  // Only the outermost of nested indexed assignments counts; made before
  // any read, it assigns the variable at this level.
  if (!IsOutermostSubsassign(t)) return false;
  variable_node* v = Operand(t, 1)->variable;
  assigned.insert(v);
  // A variable already read first is still recorded as assigned but does not enter current. For y
  // = x(1) followed by x(i) = 2, x reaches assigned only, provided the read has put it in
  // referenced_first_set.
  if (referenced_first_set.count(v) == 0) current.insert(v);
  return false;
}

template <class T>
term_node* ParforScanner_T<T>::NewNop(unsigned long position) {
  term_node* head =
      mps_new_constant_term(ctx->ir_context, position, mps_common_constant(ctx->common_context, mps_common::sequence));
  // Covers a failure while the application is built; afterwards the head belongs to the nop and is
  // deleted along with it.
  fl::util::scope_guard release([&] { mps_delete_term(ctx->ir_context, head); });
  term_node* nop = mps_new_protected_application(ctx->ir_context, position, 0, head);
  release.cancel();
  return nop;
}

// Takes over t only once the swap is done. If making room fails, the body is unchanged and the
// caller still owns the replacement, so callers cancel their guard after this returns.
template <class T>
void ParforScanner_T<T>::Detach(term_node* t, term_node* replacement) {
  // Room first: once the replacement stands in the body, nothing may fail.
  detached_terms.reserve(detached_terms.size() + 1);
  mps_replace_term(ctx->ir_context, t, replacement);
  detached_terms.push_back(t);
}

// The empty sequence takes the position of t, so the place in the source is kept.
template <class T>
void ParforScanner_T<T>::ReplaceTermWithNop(term_node* t) {
  term_node* nop = NewNop(mps_position(t));
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ctx->ir_context, nop); });
  Detach(t, nop);
  release.cancel();
}

// Builds two layers: a procedure constant holding the name, then the function constant of the
// requested type over it. The inner guard is never cancelled, so the procedure constant is
// released here and only the outer one passes to the caller.
template <class T>
_constant* parfor_function_constant(_M_to_IR_T<T>* context, const T* name, mps_builtin type) {
  const char* narrow = context->to_narrow(context->intern_name(name));
  const mps_string_value value{narrow, std::strlen(narrow)};
  _common_context_M_builtin* b = context->builtin_context;
  _constant* procedure = mps_new_constant(context->type_context, mps_builtin_type(b, mps_builtin::procedure_type), &value);
  fl::util::scope_guard release([&] { mps_delete_constant(context->type_context, procedure); });
  // The value of this constant is itself a constant pointer, hence the address of the local
  // variable.
  return mps_new_constant(context->type_context, mps_builtin_type(b, type), &procedure);
}

// The function constant is released on return whether or not the term was made; the caller
// receives just the term.
template <class T>
term_node* ParforScanner_T<T>::MakeFunctionTerm(const T* name, size_t position) {
  _constant* function = parfor_function_constant(ctx, name, mps_builtin::m_function_type);
  fl::util::scope_guard release_function([&] { mps_delete_constant(ctx->type_context, function); });
  return mps_new_constant_term(ctx->ir_context, position, function);
}

// Makes a call without arguments, placed at the position of the parfor. The caller owns the whole
// call, head included.
template <class T>
term_node* ParforScanner_T<T>::MakeVoidMFunction(const T* name) {
  term_node* head = mps_new_M_procedure_term(ctx, ctx->intern_name(name), parfor_position, false);
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ctx->ir_context, head); });
  term_node* call = mps_new_protected_application(ctx->ir_context, parfor_position, 0, head);
  release.cancel();
  return call;
}

// An empty list gives 0. A later term at position 0 does not lower the result: positions 40, 0, 25
// give 25.
template <class T>
unsigned long ParforScanner_T<T>::GetMinSource(const terms& list) {
  if (list.empty()) return 0;
  unsigned long least = mps_position(list.front());
  for (std::size_t i = 1; i < list.size(); ++i) {
    const unsigned long p = mps_position(list[i]);
    if (p != 0 && p < least) least = p;
  }
  return least;
}

template <class T>
std::basic_string<T> ParforScanner_T<T>::MessageName(const variable_node* v) const {
  // Names of the IR are 8-bit; M names are ASCII, so each byte is one unit.
  const char* name = v->name;
  return std::basic_string<T>(name, name + std::strlen(name));
}

// The second character is read only after '%' has matched, so an empty name stops at its
// terminator.
template <class T>
bool ParforScanner_T<T>::IsGeneratedTemporary(const variable_node* v) const {
  return v->name[0] == '%' && v->name[1] == 'T';
}

// Explicit instantiation emits only members whose definitions are visible at this point. Members
// defined in another source file need their own instantiations there, as MFE_PARFOR_SLICES
// provides for the slice rules.
template class ParforScanner_T<char>;
template class ParforScanner_T<char16_t>;
template _constant* parfor_function_constant<char>(_M_to_IR_T<char>*, const char*, mps_builtin);
template _constant* parfor_function_constant<char16_t>(_M_to_IR_T<char16_t>*, const char16_t*, mps_builtin);
