// The parfor scanner's reductions: the operands of a candidate x = f(x, e),
// the functions that may reduce, their identities, the agreement of all
// reduction assignments of one variable, and their order for the lowering.
#include <fl/scope_guard.h>

#include "diagnostics/message_ids.h"
#include "frontend/text/string_literals.h"
#include "frontend/text/text_utils.h"
#include "parallel/parfor_diagnostics.h"
#include "parallel/parfor_topics.h"
#include "parallel/parfor_scanner.h"

namespace lt = ORVANT::legacy_two_part;
namespace sl = string_literals;

namespace {

// The term whose operands 1 on are the elements of the concatenation `e`:
// `e` itself as the translation gives it, (horzcat x a); the one operand of
// `e` in the element-list form, (horzcat (list x a)).
term_node* concatenated_elements(term_node* e, const _constant* element_list) {
  // The count includes the operator at index 0, so a count of 2 means a single operand. A
  // concatenation such as [x] has that count too, but its operand is not headed by the element
  // list, and e itself is returned.
  if (e->count == 2 && mps_head_constant(e->operands[1]) == element_list) return e->operands[1];
  return e;
}

}  // namespace

// Gives the stripped operands of a candidate, or an empty list when its shape does not fit. The
// operator of e must be a constant term, because its constant is read without a test. NumOperands
// counts the operator as operand 0, so two real operands show up as 3.
template <class T>
typename ParforScanner_T<T>::terms ParforScanner_T<T>::GetReductionOperands(term_node* e, variable_node* v) {
  term_node* f = Operator(e);
  if (NestedFunctionName(f) != nullptr) NestedFunctionError(f);
  terms result = NewTerms();
  const auto builtin = [&](mps_builtin b) { return mps_builtin_constant(builtins, b); };
  const _constant* c = f->constant;
  const _constant* element_list = builtin(mps_builtin::element_list);

  if (c == builtin(mps_builtin::horzcat) || c == builtin(mps_builtin::cellhorzcat)) {
    // [x, a] and {x, a}.
    term_node* elements = concatenated_elements(e, element_list);
    // [x, a] counts 3 and yields x and a. [x, a, b] counts 4 and yields the empty list, so a
    // longer concatenation is not taken apart the way x + a + b is further down.
    if (NumOperands(elements) == 3) {
      result.push_back(Strip(Operand(elements, 1)));
      result.push_back(Strip(Operand(elements, 2)));
    }
    return result;
  }
  if (c == builtin(mps_builtin::vertcat) || c == builtin(mps_builtin::cellvertcat)) {
    // [x; a] and {x; a}: two rows of one element each.
    const _constant* row_head = builtin(c == builtin(mps_builtin::vertcat) ? mps_builtin::horzcat : mps_builtin::cellhorzcat);
    term_node* rows = concatenated_elements(e, element_list);
    if (NumOperands(rows) != 3) return result;
    for (unsigned long i = 1; i <= 2; ++i) {
      term_node* row = Operand(rows, i);
      // A row must be headed by the concatenation that matches the outer one and must hold one
      // element. [x; a] passes, while [x; a, b] fails at its second row, which counts 3.
      term_node* elements = mps_head_constant(row) == row_head ? concatenated_elements(row, element_list) : nullptr;
      if (elements == nullptr || NumOperands(elements) != 2) {
        // The first row may already have been pushed, and a lone operand must not reach the caller
        // as a partial answer.
        result.clear();
        return result;
      }
      result.push_back(Strip(Operand(elements, 1)));
    }
    return result;
  }
  if (c == builtin(mps_builtin::indexref)) {
    // A call through a variable holding a function: its arguments.
    term_node* call = NumOperands(e) > 2 ? Operand(e, 2) : nullptr;
    if (HeadIs(call, mps_builtin::rparen) && IsAt(Strip(Operand(call, 1))) && NumOperands(call) >= 3) {
      // Arguments start at 2, after the reference to the function's variable at 1. Their number is
      // not limited here: f(x, a) gives two entries and f(x, a, b) gives three, so the size of the
      // result still has to be checked.
      for (unsigned long i = 2; i < NumOperands(call); ++i) result.push_back(Strip(Operand(call, i)));
    }
    return result;
  }
  if (c->type->code != builtins->m_function_code || NumOperands(e) != 3) return result;
  term_node* left = Operand(e, 1);
  // x + a + b arrives as (x + a) + b, so the same function must head both levels. In a + b + x the
  // second operand is the variable itself, so there is no descent and the operands are a + b and
  // x.
  if (IsAssociativeInfix(f) && mps_is_application(left) && NumOperands(left) == 3 &&
      CompareTerms(Operator(left), f) && !IsReferenceToVar(Operand(e, 2), v)) {
    // x + a + b reduces through x + a; b is an operand of the reduction.
    terms inner = GetReductionOperands(left, v);
    if (inner.size() == 2) {
      // The returned pair does not mention b, so the uses inside b are recorded here. For x + a +
      // b + c the recursion scans b first and this level then scans c.
      Scan(Operand(e, 2));
      GetInfo(v).nested_reduction = true;
      return inner;
    }
  }
  result.push_back(Strip(Operand(e, 1)));
  result.push_back(Strip(Operand(e, 2)));
  return result;
}

// Holds when f is a constant for the M function called name. The function's 8-bit name is
// converted to T before the comparison, and a name with no T form counts as no match. A constant
// flagged as holding a variable fails, whatever its name.
template <class T>
bool ParforScanner_T<T>::IsMFunction(term_node* f, const T* name) const {
  if (!mps_is_constant_term(f)) return false;
  const _constant* c = f->constant;
  if (c->type->code != builtins->m_function_code || (c->flags & mps_constant_holds_variable) != 0) return false;
  const _constant* procedure = c->value.constant;
  if (procedure == nullptr || procedure->type->code != builtins->procedure_code) return false;
  const T* function = ctx->to_T(procedure->value.string.chars);
  if (function == nullptr || m_parser::strcmp(function, name) != 0) return false;
  // A function of that name defined in the file shadows the builtin meaning.
  for (const std::basic_string<T>& local : local_function_names) {
    if (m_parser::strcmp(local.c_str(), name) == 0) return false;
  }
  return true;
}

// Accepts both spellings of a concatenation: brackets give a builtin constant, compared by
// pointer, and a call such as horzcat(x, a) gives an M function, compared by name.
template <class T>
bool ParforScanner_T<T>::IsConcat(term_node* f) const {
  if (mps_is_constant_term(f)) {
    const _constant* c = f->constant;
    for (mps_builtin b : {mps_builtin::horzcat, mps_builtin::vertcat, mps_builtin::cellhorzcat,
                          mps_builtin::cellvertcat}) {
      if (c == mps_builtin_constant(builtins, b)) return true;
    }
  }
  return IsMFunction(f, sl::HORZCAT<T>::value) || IsMFunction(f, sl::VERTCAT<T>::value) ||
         IsMFunction(f, sl::CELLHORZCAT<T>::value);
}

// Decides by exclusion: a function that is neither a concatenation nor mtimes counts as
// commutative, and that takes in minus and user functions. This is why ValidateReductions needs a
// separate check for minus.
template <class T>
bool ParforScanner_T<T>::IsCommutative(term_node* f) const {
  return !IsConcat(f) && !IsMFunction(f, sl::mtimes<T>::value);
}

// Tells GetReductionOperands whether it may descend into a chain. Since minus is not in the list,
// x - a - b gives the operands x - a and b.
template <class T>
bool ParforScanner_T<T>::IsAssociativeInfix(term_node* f) const {
  return IsMFunction(f, sl::plus<T>::value) || IsMFunction(f, sl::times<T>::value) ||
         IsMFunction(f, sl::mtimes<T>::value) || IsMFunction(f, sl::_and<T>::value) ||
         IsMFunction(f, sl::_or<T>::value);
}

// The identity leaves the other operand unchanged: 0 + a and 1 * a are both a. A successful call
// builds a term that the caller has to delete or hand on. The result is nullptr where no identity
// is known, as for minus, cell concatenations and a function held in a variable.
template <class T>
term_node* ParforScanner_T<T>::Identity(term_node* f) {
  if (!mps_is_constant_term(f)) return nullptr;
  _common_context* common = ctx->common_context;
  if (f->constant->type->code == builtins->m_function_code) {
    if (IsMFunction(f, sl::plus<T>::value)) return mps_make_double_constant_term(common, parfor_position, 0.0);
    if (IsMFunction(f, sl::_and<T>::value)) return MakeVoidMFunction(sl::_TRUE<T>::value);
    if (IsMFunction(f, sl::_or<T>::value)) return MakeVoidMFunction(sl::_FALSE<T>::value);
    if (IsMFunction(f, sl::times<T>::value) || IsMFunction(f, sl::mtimes<T>::value)) {
      return mps_make_double_constant_term(common, parfor_position, 1.0);
    }
    if (IsMFunction(f, sl::HORZCAT<T>::value) || IsMFunction(f, sl::VERTCAT<T>::value)) {
      return EmptyCatalystTerm(parfor_position);
    }
    return nullptr;
  }
  if (f->constant == mps_builtin_constant(builtins, mps_builtin::horzcat) ||
      f->constant == mps_builtin_constant(builtins, mps_builtin::vertcat)) {
    return EmptyCatalystTerm(parfor_position);
  }
  return nullptr;
}

template <class T>
std::basic_string<T> ParforScanner_T<T>::FunctionText(term_node* f) const {
  // An M function by its name; a concatenation builtin by the name of the
  // function it stands for (horzcat, vertcat, cellhorzcat, cellvertcat).
  if (!mps_is_constant_term(f)) return std::basic_string<T>();
  const _constant* c = f->constant;
  if (c->type->code == builtins->m_function_code && (c->flags & mps_constant_holds_variable) == 0) {
    const T* name = ctx->to_T(c->value.constant->value.string.chars);
    return name != nullptr ? std::basic_string<T>(name) : std::basic_string<T>();
  }
  // A constant flagged as holding a variable ends up here together with the builtins. The 8-bit
  // name is widened to T one character at a time.
  const char* name = mps_constant_to_name(ctx->type_io_context, c);
  return std::basic_string<T>(name, name + std::strlen(name));
}

// The rows must not be empty, because the first one is the reference for the rest. One comparison
// per row is enough: rows that agree with the first agree with each other.
template <class T>
bool ParforScanner_T<T>::ValidateReductions(const ctx_vector<VariableInfo::reduction>& rows) {
  const VariableInfo::reduction& first = rows.front();
  const bool commutative = IsCommutative(first.function_term);
  const std::basic_string<T> name = MessageName(first.variable_term->variable);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    term_node* f = rows[i].function_term;
    // x = x + a together with x = x * b is reported here, at the position of the second function.
    if (!CompareTerms(f, first.function_term)) {
      mir_parfor_error<lt::mir_error_parfor_reduction_same_function, lt::mir_parfor_basic_reduction>(
          ctx, mps_position(f), name.c_str(), parfor_topics::MIR_ERROR_PARFOR_REDUCTION_SAME_FUNCTION<T>::value);
    }
    // A noncommutative function needs the variable on the same side throughout. x = [x, a] with x
    // = [b, x] is reported, while x = x + a with x = b + x passes.
    if (!commutative && rows[i].variable_is_right_operand != first.variable_is_right_operand) {
      mir_parfor_error<lt::mir_error_parfor_reduction_commutative_inconsistent, lt::mir_parfor_commutativity>(
          ctx, mps_position(f), name.c_str(), FunctionText(f).c_str(),
          parfor_topics::MIR_ERROR_PARFOR_REDUCTION_COMMUTATIVE_INCONSISTENT<T>::value);
    }
  }
  for (const VariableInfo::reduction& row : rows) {
    // IsCommutative accepts minus, so the side is checked separately, the first row included: x =
    // x - a passes and x = a - x is reported.
    if (row.variable_is_right_operand && IsMFunction(row.function_term, sl::minus<T>::value)) {
      mir_parfor_error<lt::mir_error_parfor_illegal_reduction, lt::mir_parfor_reduction_variables>(
          ctx, mps_position(row.function_term), name.c_str(), parfor_topics::MIR_ERROR_PARFOR_ILLEGAL_REDUCTION<T>::value);
    }
  }
  return true;
}

// Moves the variables whose function has an identity ahead of the others, in vars and in the
// reduction list alike, and keeps the order inside both groups. With s reduced by plus, d by minus
// and p by times, the result is s, p, d. If r starts empty, identity term k therefore belongs to
// row k. Classify must have filled vars before.
template <class T>
void ParforScanner_T<T>::SortReductions(Reductions& r, bool commutative) {
  variables& vars = commutative ? commutative_reduction_vars : noncommutative_reduction_vars;
  variables with_identity(ctx_allocator(ctx->memory_context));
  variables without_identity(ctx_allocator(ctx->memory_context));
  ctx_vector<VariableInfo::reduction*> rows_without(ctx_allocator(ctx->memory_context));
  for (variable_node* v : vars) {
    VariableInfo& info = GetInfo(v);
    // Classify has cut the rows down to one, which stands for every reduction of v. Its address
    // goes into the reduction list, so info.reductions must not grow or shrink afterwards.
    VariableInfo::reduction* row = &info.reductions.front();
    term_node* identity = Identity(row->function_term);
    if (identity != nullptr) {
      // If push_back throws, nothing else owns the identity term yet and the guard deletes it.
      // Once the term is in the list, the guard has to be cancelled or the list would hold a
      // deleted term.
      fl::util::scope_guard release([&] { mps_delete_term_recursively(ctx->ir_context, identity); });
      r.GetIdentityTerms().push_back(identity);
      release.cancel();
      r.GetReductionList().push_back(row);
      with_identity.push_back(v);
    } else {
      rows_without.push_back(row);
      reduction_assignments_without_identity.insert(reduction_assignments_without_identity.end(),
                                                    info.reduction_assignments.begin(),
                                                    info.reduction_assignments.end());
      without_identity.push_back(v);
    }
  }
  r.GetReductionList().insert(r.GetReductionList().end(), rows_without.begin(), rows_without.end());
  with_identity.insert(with_identity.end(), without_identity.begin(), without_identity.end());
  vars.swap(with_identity);
}

// The member definitions are visible in this source file alone, so a member used from another one
// needs an entry here, or the program does not link.
#define MFE_PARFOR_REDUCTIONS(T)                                                                          \
  template ParforScanner_T<T>::terms ParforScanner_T<T>::GetReductionOperands(term_node*, variable_node*); \
  template bool ParforScanner_T<T>::IsMFunction(term_node*, const T*) const;                              \
  template bool ParforScanner_T<T>::IsConcat(term_node*) const;                                            \
  template bool ParforScanner_T<T>::IsCommutative(term_node*) const;                                       \
  template bool ParforScanner_T<T>::IsAssociativeInfix(term_node*) const;                                  \
  template term_node* ParforScanner_T<T>::Identity(term_node*);                                           \
  template std::basic_string<T> ParforScanner_T<T>::FunctionText(term_node*) const;                       \
  template bool ParforScanner_T<T>::ValidateReductions(const ctx_vector<VariableInfo::reduction>&);       \
  template void ParforScanner_T<T>::SortReductions(Reductions&, bool);
MFE_PARFOR_REDUCTIONS(char)
MFE_PARFOR_REDUCTIONS(char16_t)
#undef MFE_PARFOR_REDUCTIONS
