// The parfor scanner's broadcast values (constants, variables the body never
// changes, and sums and differences of them) and the variables of inner for
// loops over colon ranges with broadcast bounds.
#include "frontend/text/string_literals.h"
#include "parallel/parfor_scanner.h"

// Recurses through sums and differences down to constants and variables. In `n + 1`, the read of
// `n` is unwrapped to its variable and the 1 passes as a constant or as an int_to_mxarray of one;
// `n * 2` fails, since no other operator is accepted. Without `strict` any variable passes,
// whatever its category.
template <class T>
bool ParforScanner_T<T>::IsBroadcastValue(term_node* t, bool strict) {
  if (t == nullptr || mps_is_abstraction(t)) return false;
  if (mps_is_constant_term(t)) return true;
  if (mps_is_variable_term(t)) return !strict || GetVarCategory(t) == VariableInfo::Broadcast;
  term_node* u = Strip(t);
  // Three entries are the operator and two operands, so a unary minus does not match here.
  if (NumOperands(u) == 3 && (IsMFunction(Operator(u), string_literals::plus<T>::value) ||
                              IsMFunction(Operator(u), string_literals::minus<T>::value))) {
    return IsBroadcastValue(Operand(u, 1), strict) && IsBroadcastValue(Operand(u, 2), strict);
  }
  if (IsAt(u)) return IsBroadcastValue(Operand(u, 1), strict);
  return HeadIs(u, mps_builtin::int_to_mxarray) && NumOperands(u) > 1 && mps_is_constant_term(Operand(u, 1));
}

template <class T>
term_node* ParforScanner_T<T>::ColonobjStart(term_node* t) const {
  // The colon object of a range a:b or a:s:b: (_colonobj a b), (_colonobj a s b).
  if (!HeadIs(t, mps_builtin::colon_object) || (NumOperands(t) != 3 && NumOperands(t) != 4)) return nullptr;
  // The start is operand 1 in both shapes. Null also serves as the answer "not a colon range",
  // which IsBroadcastColonobj relies on.
  return Operand(t, 1);
}

template <class T>
bool ParforScanner_T<T>::IsBroadcastColonobj(term_node* t, bool strict) {
  // Every bound of the range (and its step) a broadcast value.
  if (ColonobjStart(t) == nullptr) return false;
  // Starts at 1 to skip the head; for `1:2:n` it checks 1, 2 and `n`.
  for (unsigned long i = 1; i < NumOperands(t); ++i) {
    if (!IsBroadcastValue(Operand(t, i), strict)) return false;
  }
  return true;
}

template <class T>
bool ParforScanner_T<T>::ContainsBroadcastLcv(term_node* t) {
  // Searches the whole subtree, operators and abstraction bodies included, and a bare variable
  // term is enough. IsBroadcastLcvRef instead asks only whether `t` itself is a reference.
  if (t == nullptr || mps_is_constant_term(t)) return false;
  if (mps_is_variable_term(t)) return GetVarCategory(t) == VariableInfo::BroadcastLcv;
  if (mps_is_abstraction(t)) return ContainsBroadcastLcv(Body(t));
  for (unsigned long i = 0; i < NumOperands(t); ++i) {
    if (ContainsBroadcastLcv(Operand(t, i))) return true;
  }
  return false;
}

template <class T>
bool ParforScanner_T<T>::IsBroadcastLcvRef(term_node* t) {
  // Null when `t` refers to no variable, hence the test before the category is looked up.
  variable_node* v = GetReferencedVariable(t);
  return v != nullptr && GetVarCategory(v) == VariableInfo::BroadcastLcv;
}

// Both outputs are cleared before the first return, so a false result leaves them null.
// `variableTerm` may be null, `range` may not. The range handed out is the recorded term itself; a
// caller that puts it into a tree must clone it, as the lowering does.
template <class T>
bool ParforScanner_T<T>::IsWarpInputOfBroadcastLcv(term_node* t, term_node** range, term_node** variableTerm) {
  *range = nullptr;
  if (variableTerm != nullptr) *variableTerm = nullptr;
  term_node* vt = GetReferencedVariableTerm(t);
  if (vt == nullptr || GetVarCategory(vt) != VariableInfo::BroadcastLcv) return false;
  if (variableTerm != nullptr) *variableTerm = vt;
  *range = GetInfo(vt->variable).lcv_range;
  return true;
}

// Instantiates members one by one, because other members of the class are defined in other source
// files. A member added here needs its own row, or uses of it elsewhere may not link.
#define MFE_PARFOR_BROADCAST(T)                                                                 \
  template bool ParforScanner_T<T>::IsBroadcastValue(term_node*, bool);                         \
  template term_node* ParforScanner_T<T>::ColonobjStart(term_node*) const;                      \
  template bool ParforScanner_T<T>::IsBroadcastColonobj(term_node*, bool);                      \
  template bool ParforScanner_T<T>::ContainsBroadcastLcv(term_node*);                           \
  template bool ParforScanner_T<T>::IsBroadcastLcvRef(term_node*);                              \
  template bool ParforScanner_T<T>::IsWarpInputOfBroadcastLcv(term_node*, term_node**, term_node**);
MFE_PARFOR_BROADCAST(char)
MFE_PARFOR_BROADCAST(char16_t)
#undef MFE_PARFOR_BROADCAST
