// The parfor scanner's records of each use of a variable: whole and indexed
// assignments and reads, result lists, reduction assignments, and the
// generated "%T" temporaries a subscript may be computed into.
#include <fl/scope_guard.h>

#include "diagnostics/message_ids.h"
#include "frontend/text/string_literals.h"
#include "frontend/text/text_utils.h"
#include "parallel/parfor_diagnostics.h"
#include "parallel/parfor_topics.h"
#include "parallel/parfor_scanner.h"

namespace lt = ORVANT::legacy_two_part;

// Sorts a plain assignment into a reduction or an ordinary write. It counts as a reduction when
// GetReductionOperands gives exactly two operands and one of them is a plain read of the target;
// otherwise the write is recorded and the value scanned. A target that is not a variable has just
// its value scanned.
template <class T>
void ParforScanner_T<T>::ScanSimpleAssignment(term_node* t) {
  term_node* target = Operand(t, 1);
  term_node* e = NumOperands(t) > 2 ? Operand(t, 2) : nullptr;
  if (!mps_is_variable_term(target)) {
    Scan(e);
    return;
  }
  variable_node* v = target->variable;
  if (IsGeneratedTemporary(v)) {
    // try_emplace keeps a definition that is still waiting for its first read, so a second one
    // does not displace it. The temporary is also recorded as an ordinary assignment further down.
    pending_temporary_definitions.try_emplace(v, t);
  } else if (mps_is_application(e) && v != loop_variable && mps_is_constant_term(Operator(e))) {
    terms ops = GetReductionOperands(e, v);
    if (ops.size() == 2) {
      term_node* other = nullptr;
      bool right = false;
      // The left operand is tried first. x = x + e gives other = e with right false, x = e + x
      // gives the same other with right true, and x = x + x counts as the left form.
      if (IsReferenceToVar(ops[0], v)) {
        other = ops[1];
      } else if (IsReferenceToVar(ops[1], v)) {
        other = ops[0];
        right = true;
      }
      if (other != nullptr) {
        term_node* f = Operator(e);
        if (HeadIs(e, mps_builtin::indexref)) {
          // A call through a variable holding a function: the variable is the function.
          term_node* call = Strip(Operand(Operand(e, 2), 1));
          // Scanning the call records the use of the variable that holds the function, which
          // scanning just the other operand would miss.
          Scan(call);
          f = Operand(call, 1);
        }
        // Addition lets partial results be combined in any grouping, which subtraction does not:
        // with x = 10 and e2 = 3, 10 - 3 becomes 10 + (-3), still 7. Only the left form can be
        // rewritten, since x = e - x negates the old x and is not x plus something.
        if (!right && IsMFunction(f, string_literals::minus<T>::value)) {
          // x = x - e2 reduces as x = x + (-e2).
          term_node* plus = MakeFunctionTerm(string_literals::plus<T>::value, parfor_position);
          fl::util::scope_guard release_plus([&] { mps_delete_term(ctx->ir_context, plus); });
          term_node* e2 = Operand(e, 2);
          term_node* uminus = MakeFunctionTerm(string_literals::uminus<T>::value, mps_position(e2));
          fl::util::scope_guard release_uminus([&] { mps_delete_term(ctx->ir_context, uminus); });
          // A copy is negated because e2 still sits in the tree at this point. It is swapped out
          // and deleted once the negated term is ready.
          term_node* copy = mps_clone_term(ctx->ir_context, e2);
          fl::util::scope_guard release_copy([&] { mps_delete_term_recursively(ctx->ir_context, copy); });
          term_node* negated = mps_new_application_unary(ctx->ir_context, mps_position(e2), uminus, copy);
          release_uminus.cancel();
          release_copy.cancel();
          term_node* minus = Operator(e);
          // The new term is put in place before the old one is deleted, so the tree never points
          // at a deleted operator. Once it is in, the tree owns plus and the guard must let go.
          mps_replace_term(ctx->ir_context, minus, plus);
          release_plus.cancel();
          mps_delete_term_recursively(ctx->ir_context, minus);
          mps_replace_term(ctx->ir_context, e2, negated);
          mps_delete_term_recursively(ctx->ir_context, e2);
          // Both pointers have to move to the new terms, because minus and e2 are gone; the
          // reduction record keeps f, and the scan below walks other.
          f = plus;
          other = negated;
        }
        // The reduction is recorded in place of an ordinary assignment, and the read of v that
        // makes it a reduction is not recorded as a reference. Just the other operand is scanned.
        AddReduction(target, f, right);
        AddReductionAssignment(v, t);
        Scan(other);
        return;
      }
    }
  }
  AddAssignment(v, t);
  Scan(e);
}

// Operand 0 is the operator, so targets start at 1. In [a, b(i)] = f(), a is recorded as assigned
// by the list, while b(i) goes through Scan.
template <class T>
void ParforScanner_T<T>::ScanResultList(term_node* t) {
  for (unsigned long i = 1; i < NumOperands(t); ++i) {
    term_node* operand = Operand(t, i);
    if (mps_is_variable_term(operand)) {
      AddAssignment(operand->variable, t);
    } else {
      Scan(operand);
    }
  }
}

template <class T>
void ParforScanner_T<T>::ScanSimpleReference(term_node* t) {
  term_node* vt = Operand(t, 1);
  variable_node* v = vt->variable;
  // Only the first read of a generated temporary is linked to its definition.
  auto pending = pending_temporary_definitions.find(v);
  if (pending != pending_temporary_definitions.end()) {
    // The link is keyed by this variable term, not by the variable. Erasing the pending entry
    // leaves later reads unlinked until the temporary is defined again.
    temporary_definitions_by_reference.try_emplace(vt, pending->second);
    pending_temporary_definitions.erase(pending);
  }
  AddReference(v, t);
}

template <class T>
void ParforScanner_T<T>::ScanIndexPlace(term_node* t) {
  variable_node* v = Operand(t, 1)->variable;
  AddIndexedAssignment(v, t);
  // The statement form the indexed assignment stands in.
  term_node* stop = nullptr;
  // Climbs to the nearest enclosing result list, indexed assignment or deletion, passing over
  // parents without a constant head. A deletion such as x(i) = [] is recorded in addition to the
  // indexed assignment above.
  for (term_node* p = t->parent; p != nullptr; p = p->parent) {
    if (mps_head_constant(p) == nullptr) continue;
    if (HeadIs(p, mps_builtin::result_list) || HeadIs(p, mps_builtin::result_list_indexed) ||
        HeadIs(p, mps_builtin::indexassign)) {
      stop = p;
      break;
    }
    if (HeadIs(p, mps_builtin::deletion)) {
      AddIndexedDeletion(v, t);
      stop = p;
      break;
    }
  }
  for (unsigned long i = 2; i < NumOperands(t); ++i) Scan(Operand(t, i));
  // A brace target in a result list can stand for several outputs: [c{1:3}] = f() assigns three
  // cells. It is therefore recorded as a comma-list assignment too.
  if ((HeadIs(stop, mps_builtin::result_list) || HeadIs(stop, mps_builtin::result_list_indexed)) &&
      HeadIs(t, mps_builtin::lbrace)) {
    AddCommaListAssignment(v, t);
  }
}

template <class T>
void ParforScanner_T<T>::ScanIndexRef(term_node* t) {
  variable_node* v = Operand(Strip(Operand(t, 1)), 1)->variable;
  // A subscripted read of the loop variable, such as i(1), breaks a parfor rule and is reported
  // here. A plain read of i takes the ScanSimpleReference path instead.
  if (v == loop_variable) {
    mir_parfor_error<lt::mir_error_parfor_loop_variable_subscripted_ref, lt::mir_parfor_loop_variable>(
        ctx, mps_position(t), MessageName(v).c_str(),
        parfor_topics::MIR_ERROR_PARFOR_LOOP_VARIABLE_SUBSCRIPTED_REF<T>::value);
  }
  AddIndexedReference(v, t);
  for (unsigned long i = 2; i < NumOperands(t); ++i) Scan(Operand(t, i));
}

template <class T>
void ParforScanner_T<T>::AddReductionAssignment(variable_node* v, term_node* t) {
  VariableInfo& info = GetInfo(v);
  // Tested before the push, so a first assignment at nesting 0 leaves the flag alone. A second one
  // sets it, and so does a first one met while scanner_nesting is 1. Nothing here clears it again.
  if (!info.reduction_assignments.empty() || scanner_nesting != 0) info.reduction_not_simple = true;
  info.reduction_assignments.push_back(t);
}

// Stores pointers to the terms, not copies, so the recorded terms must stay alive in the loop for
// as long as the record is read.
template <class T>
void ParforScanner_T<T>::AddReduction(term_node* variable_term, term_node* function_term, bool right) {
  GetInfo(variable_term->variable).reductions.push_back({variable_term, function_term, right});
}

template <class T>
term_node* ParforScanner_T<T>::GetReferencedVariableTerm(term_node* t) {
  term_node* read = Strip(t);
  return IsAt(read) ? Operand(read, 1) : nullptr;
}

template <class T>
variable_node* ParforScanner_T<T>::GetReferencedVariable(term_node* t) {
  term_node* vt = GetReferencedVariableTerm(t);
  return vt != nullptr ? vt->variable : nullptr;
}

// A variable used just as the accumulator of a recognized reduction can give false, since
// ScanSimpleAssignment does not record that read.
template <class T>
bool ParforScanner_T<T>::HasReferences(variable_node* v) {
  const VariableInfo& info = GetInfo(v);
  return !info.references.empty() || !info.indexed_references.empty();
}

template <class T>
void ParforScanner_T<T>::AddAnsToTemporaryVars(variable_node* v) {
  // The copy is made, and v pushed, before ans_variable is touched, so a failure in either step
  // leaves the old ans_variable in place. Afterwards the copy takes over its role and the old one
  // is released.
  variable_node* copy = mps_copy_variable(ctx->ir_context, v);
  fl::util::scope_guard release([&] { mps_delete_variable(ctx->ir_context, copy); });
  temporary_vars.push_front(v);
  release.cancel();
  mps_delete_variable(ctx->ir_context, ans_variable);
  ans_variable = copy;
}

// Gives the part after the slash in a procedure name, so outer/inner yields inner, and null for a
// name without a slash or with a percent sign. The result points into the converted name; no new
// string is made.
template <class T>
const T* ParforScanner_T<T>::NestedFunctionName(term_node* t) const {
  if (!mps_is_constant_term(t)) return nullptr;
  const _constant* c = t->constant;
  if (c->type->code == builtins->m_function_code || c->type->code == builtins->m_ans_function_code) {
    // With this flag the constant holds a variable, so there is no inner constant to unwrap and no
    // name to give.
    if ((c->flags & mps_constant_holds_variable) != 0) return nullptr;
    c = c->value.constant;
  }
  if (c == nullptr || c->type->code != builtins->procedure_code) return nullptr;
  const T* name = ctx->to_T(c->value.string.chars);
  if (name == nullptr || m_parser::strchr(name, T('%')) != nullptr) return nullptr;
  const T* slash = m_parser::strchr(name, T('/'));
  return slash != nullptr ? slash + 1 : nullptr;
}

// Meant for a term for which NestedFunctionName gives a name, since it is asked again here for the
// message text.
template <class T>
void ParforScanner_T<T>::NestedFunctionError(term_node* t) {
  mir_parfor_error<lt::mir_error_parfor_nested_function, lt::mir_parfor_nested_functions>(
      ctx, mps_position(t), NestedFunctionName(t), parfor_topics::MIR_ERROR_PARFOR_NESTED_FUNCTION<T>::value);
}

#define MFE_PARFOR_USES(T)                                                                                   \
  template void ParforScanner_T<T>::ScanSimpleAssignment(term_node*);                                        \
  template void ParforScanner_T<T>::ScanResultList(term_node*);                                              \
  template void ParforScanner_T<T>::ScanSimpleReference(term_node*);                                         \
  template void ParforScanner_T<T>::ScanIndexPlace(term_node*);                                              \
  template void ParforScanner_T<T>::ScanIndexRef(term_node*);                                                \
  template void ParforScanner_T<T>::AddReductionAssignment(variable_node*, term_node*);                      \
  template void ParforScanner_T<T>::AddReduction(term_node*, term_node*, bool);                              \
  template term_node* ParforScanner_T<T>::GetReferencedVariableTerm(term_node*);                             \
  template variable_node* ParforScanner_T<T>::GetReferencedVariable(term_node*);                             \
  template bool ParforScanner_T<T>::HasReferences(variable_node*);                                           \
  template void ParforScanner_T<T>::AddAnsToTemporaryVars(variable_node*);                                   \
  template const T* ParforScanner_T<T>::NestedFunctionName(term_node*) const;                                \
  template void ParforScanner_T<T>::NestedFunctionError(term_node*);
MFE_PARFOR_USES(char)
MFE_PARFOR_USES(char16_t)
#undef MFE_PARFOR_USES
