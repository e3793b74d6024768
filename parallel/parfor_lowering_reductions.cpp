// The parfor lowering's reductions (their result variables, groups and
// identities, the marking of those without identity, the reversal of the
// non-commutative ones for a worker loop that runs backwards) and the
// markers of broadcast loop variables and their colon ranges.
#include <utility>

#include <fl/scope_guard.h>

#include "m2ir/generated_names.h"
#include "parallel/parfor_transformer.h"

// Appends exactly two operands, commutative first, with nil standing in for a kind that needs no
// variable, so their positions stay fixed. Both names share one serial number: with serial 7 they
// are R%7 and S%7.
template <class T>
void ParforTransformer_T<T>::AddReductionReturnVariables(term_node* app) {
  const auto& commutative = scanner.GetReductions(true);
  const auto& noncommutative = scanner.GetReductions(false);
  const std::size_t nC = commutative.GetReductionList().size(), iC = commutative.GetIdentityTerms().size();
  const std::size_t nN = noncommutative.GetReductionList().size(), iN = noncommutative.GetIdentityTerms().size();
  const int serial = SerialNumber(1);
  // One reduction with an identity returns its value itself.
  const auto operand = [&](std::size_t n, std::size_t identities, std::size_t others, const char* format) {
    // One commutative reduction with an identity and no other gives nil twice. Without the
    // identity it gets an R variable; with a non-commutative reduction beside it, both kinds get a
    // variable.
    if (n == 0 || (n == 1 && identities == 1 && others == 0)) return NilCatalystTerm();
    return mps_new_local_variable_term(ctx, position, mps_genname(ctx, format, serial));
  };
  Append(app, operand(nC, iC, nN, "R%%%d"));
  Append(app, operand(nN, iN, nC, "S%%%d"));
}

// Builds one flat list with three entries per reduction: variable, function, and whether the
// variable is the right operand. `s = s + x` gives false as the third entry, `s = x + s` gives
// true. The terms are cloned because a term has a single parent and the rows point into the loop's
// own tree.
template <class T>
void ParforTransformer_T<T>::AddReductions(term_node* app, bool commutative) {
  _ir_context* ir = ctx->ir_context;
  term_node* list = NewList(position);
  // Frees the partly built list if a clone or an append raises an error.
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ir, list); });
  for (const VariableInfo::reduction* row : scanner.GetReductions(commutative).GetReductionList()) {
    Append(list, mps_clone_term(ir, row->variable_term));
    Append(list, mps_clone_term(ir, row->function_term));
    Append(list, MakeBool(row->variable_is_right_operand));
  }
  // From here the list passes to `app`; a guard still armed would delete it while `app` refers to
  // it.
  release.cancel();
  Append(app, list);
}

// Builds its list the way AddReductions does, but with one entry per identity. The counts can
// differ, so an entry's place here need not match a reduction's place there.
template <class T>
void ParforTransformer_T<T>::AddIdentity(term_node* app, bool commutative) {
  _ir_context* ir = ctx->ir_context;
  term_node* list = NewList(0);
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ir, list); });
  for (term_node* identity : scanner.GetReductions(commutative).GetIdentityTerms()) {
    Append(list, mps_clone_term(ir, identity));
  }
  release.cancel();
  Append(app, list);
}

// Puts a marker in place of each such assignment, holding the scanner's temporary variable and a
// clone of the assignment. The original leaves the tree and is kept in `detached_terms`.
template <class T>
void ParforTransformer_T<T>::AddReductionWithoutIdentityCatalyst() {
  _ir_context* ir = ctx->ir_context;
  for (term_node* r : scanner.GetReductionAssignmentsWithoutIdentity()) {
    term_node* marked = NewApplication(reduction_without_identity_catalyst, position, 2);
    fl::util::scope_guard release([&] { mps_delete_term_recursively(ir, marked); });
    Append(marked, mps_clone_term(ir, scanner.GetReductionAssignmentsTempVariable()));
    Append(marked, mps_clone_term(ir, r));
    // The assignment itself stays alive: the scanner's rows point into it.
    detached_terms.reserve(detached_terms.size() + 1);
    // The room reserved above means the push_back after the replacement cannot fail; otherwise an
    // error there would leave the original in neither the tree nor the list.
    release.cancel();
    mps_replace_term(ir, r, marked);
    detached_terms.push_back(r);
  }
}

// A worker running backwards must prepend where the source appends. Forwards, `x = [x, a]` yields
// a1, a2, a3; backwards, the swapped `x = [a, x]` goes from a3 to a2, a3 to a1, a2, a3, the same
// order. Values that are neither a concatenation nor a matrix product are left alone.
template <class T>
void ParforTransformer_T<T>::ReverseNoncommutativeReduction(term_node* a) {
  term_node* e = Operand(a, 2);
  if (!mps_is_application(e) || !(scanner.IsConcat(Operator(e)) ||
                                   scanner.IsMFunction(Operator(e), string_literals::mtimes<T>::value))) {
    return;
  }
  term_node* n = e;
  // A concatenation may hold its elements in one element list; the operands to reorder are then
  // inside that list.
  if (NumOperands(e) == 2 && scanner.HeadIs(Operand(e, 1), mps_builtin::element_list)) n = Operand(e, 1);
  if (!mps_is_application(n) || NumOperands(n) < 3) return;
  if (!scanner.GetInfo(Operand(a, 1)->variable).nested_reduction) {
    // Both operands keep the same parent, so exchanging the pointers is enough.
    std::swap(n->operands[1], n->operands[2]);
    return;
  }
  // Only a chain of two-operand applications down to the reference.
  for (term_node* c = Operand(n, 1);; c = Operand(c, 1)) {
    if (!mps_is_application(c) || NumOperands(c) != 3) return;
    if (scanner.IsAt(scanner.Strip(Operand(c, 1)))) break;
  }
  term_node* reference = RotateReduction(Operand(n, 1), Operand(n, 2));
  // Until this store, the old right operand stands both here and in the rotated chain; the
  // reference now overwrites this second place.
  mps_put_operand(n, 2, reference);
}

template <class T>
term_node* ParforTransformer_T<T>::RotateReduction(term_node* chain, term_node* right) {
  // op(op(op(x, a), b), c) becomes op(op(op(a, b), c), x): each level takes
  // the right operand of the level above, and the innermost gives up x.
  term_node* carried = right;
  // With chain op(op(x, a), b) and right operand c, the outer level takes c and gives up b, the
  // inner takes b and gives up a, and a replaces x. The chain is then op(op(a, b), c), and x is
  // returned without a parent for the caller to place.
  for (term_node* c = chain;; c = Operand(c, 1)) {
    term_node* old_right = Operand(c, 2);
    mps_put_operand(c, 2, carried);
    carried = old_right;
    if (scanner.IsAt(scanner.Strip(Operand(c, 1)))) {
      term_node* reference = Operand(c, 1);
      mps_put_operand(c, 1, carried);
      reference->parent = nullptr;
      return reference;
    }
  }
}

// The wrapper is allocated before the tree is touched, so a failure there changes nothing. `i` is
// ignored when the parent is an abstraction, whose single body is set directly together with the
// parent link.
template <class T>
term_node* ParforTransformer_T<T>::MakeBroadcastColonobjCatalyst(term_node* parent, unsigned long i, term_node* t) {
  term_node* wrapper = NewApplication(broadcast_colonobj_catalyst, position, 1);
  if (mps_is_abstraction(parent)) {
    parent->body = wrapper;
    wrapper->parent = parent;
  } else {
    mps_put_operand(parent, i, wrapper);
  }
  mps_append_operand(ctx->ir_context, wrapper, t);  // within its room: nothing can fail
  return wrapper;
}

// `inside` means the walk is within a sliced index that uses a broadcast loop variable; reads
// there stay unmarked, and the flag holds for everything below. Colon ranges are wrapped in either
// case.
template <class T>
void ParforTransformer_T<T>::AddBroadcastLcvCatalysts(term_node* t, bool inside) {
  if (mps_is_abstraction(t)) {
    AddBroadcastLcvCatalysts(Body(t), inside);
    if (scanner.TermIsBroadcastColonobj(Body(t))) MakeBroadcastColonobjCatalyst(t, 0, Body(t));
    return;
  }
  if (!mps_is_application(t)) return;
  bool entries_inside = true;
  if (!inside && !scanner.TermIsSlicedIndexUsingBroadcastLcv(t)) {
    entries_inside = false;
    term_node* range = nullptr;
    if (scanner.IsWarpInputOfBroadcastLcv(t, &range, nullptr)) {
      // broadcast-lcv(the read, the start of its range)
      _ir_context* ir = ctx->ir_context;
      // For a read of `j` over `2:n` the marker becomes broadcast-lcv(read of j, 2). The start is
      // cloned because the range keeps its own, and the guard frees the clone if making the marker
      // fails.
      term_node* first = mps_clone_term(ir, scanner.ColonobjStart(range));
      fl::util::scope_guard release_first([&] { mps_delete_term_recursively(ir, first); });
      term_node* marked = NewApplication(broadcast_lcv_catalyst, mps_position(t), 2);
      release_first.cancel();
      // The marker must take the place of `t` before `t` becomes its operand, since the
      // replacement finds that place through the parent of `t`. The return keeps the walk from
      // meeting the same read under its marker and marking it again.
      mps_replace_term(ir, t, marked);
      mps_append_operand(ir, marked, t);
      mps_append_operand(ir, marked, first);
      return;
    }
  }
  for (unsigned long i = 0; i < NumOperands(t); ++i) {
    AddBroadcastLcvCatalysts(Operand(t, i), entries_inside);
    // The operand is fetched again because the walk may have replaced it. Wrapping after the walk
    // matters: a range wrapped first would be met again inside its wrapper and wrapped once more.
    if (scanner.TermIsBroadcastColonobj(Operand(t, i))) MakeBroadcastColonobjCatalyst(t, i, Operand(t, i));
  }
}

// Turns `x(j)` with `j` over `1:n` into `x(1:n)`. If `t` itself is the read, it is deleted, so a
// caller must go on with the returned term. Recursive calls can ignore the result, as the
// replacement is already in the tree.
template <class T>
term_node* ParforTransformer_T<T>::ReplaceBroadcastLcvWithColon(term_node* t) {
  if (mps_is_abstraction(t)) {
    ReplaceBroadcastLcvWithColon(Body(t));
    return t;
  }
  if (!mps_is_application(t)) return t;
  term_node* range = nullptr;
  if (scanner.IsWarpInputOfBroadcastLcv(t, &range, nullptr)) {
    // Each read gets its own copy, since several reads may share one range. The copy is not walked
    // in turn.
    term_node* copy = mps_clone_term(ctx->ir_context, range);
    mps_replace_term(ctx->ir_context, t, copy);
    mps_delete_term_recursively(ctx->ir_context, t);
    return copy;
  }
  for (unsigned long i = 0; i < NumOperands(t); ++i) ReplaceBroadcastLcvWithColon(Operand(t, i));
  return t;
}

// Undoes the markers of AddBroadcastLcvCatalysts but leaves the wrappers of colon ranges in place.
// As a marker at `t` is deleted, the caller must continue with the result.
template <class T>
term_node* ParforTransformer_T<T>::RemoveBroadcastLcvCatalysts(term_node* t) {
  if (mps_is_abstraction(t)) {
    RemoveBroadcastLcvCatalysts(Body(t));
    return t;
  }
  if (!mps_is_application(t)) return t;
  if (mps_head_constant(t) == broadcast_lcv_catalyst && NumOperands(t) > 1) {
    // The read takes the marker's place; the marker goes with the range start.
    _ir_context* ir = ctx->ir_context;
    term_node* read = Operand(t, 1);
    // Nil fills the slot of the read, so the recursive delete below frees the marker and the range
    // start but not the read.
    mps_put_operand(t, 1, NilCatalystTerm());
    read->parent = nullptr;
    mps_replace_term(ir, t, read);
    mps_delete_term_recursively(ir, t);
    t = read;
    if (!mps_is_application(t)) return t;
  }
  for (unsigned long i = 0; i < NumOperands(t); ++i) RemoveBroadcastLcvCatalysts(Operand(t, i));
  return t;
}

// Looks through the whole subtree and stops at the first marker; wrappers of colon ranges do not
// count.
template <class T>
bool ParforTransformer_T<T>::ContainsBroadcastLcvCatalyst(term_node* t) const {
  if (mps_is_abstraction(t)) return ContainsBroadcastLcvCatalyst(Body(t));
  if (!mps_is_application(t)) return false;
  if (mps_head_constant(t) == broadcast_lcv_catalyst) return true;
  for (unsigned long i = 0; i < NumOperands(t); ++i) {
    if (ContainsBroadcastLcvCatalyst(Operand(t, i))) return true;
  }
  return false;
}

// Lists the members defined in this source file for both widths; a new one needs a row here.
#define MFE_PARFOR_LOWERING_REDUCTIONS(T)                                                                  \
  template void ParforTransformer_T<T>::AddReductionReturnVariables(term_node*);                           \
  template void ParforTransformer_T<T>::AddReductions(term_node*, bool);                                   \
  template void ParforTransformer_T<T>::AddIdentity(term_node*, bool);                                     \
  template void ParforTransformer_T<T>::AddReductionWithoutIdentityCatalyst();                             \
  template void ParforTransformer_T<T>::ReverseNoncommutativeReduction(term_node*);                        \
  template term_node* ParforTransformer_T<T>::RotateReduction(term_node*, term_node*);                     \
  template term_node* ParforTransformer_T<T>::MakeBroadcastColonobjCatalyst(term_node*, unsigned long,     \
                                                                            term_node*);                   \
  template void ParforTransformer_T<T>::AddBroadcastLcvCatalysts(term_node*, bool);                        \
  template term_node* ParforTransformer_T<T>::ReplaceBroadcastLcvWithColon(term_node*);                    \
  template term_node* ParforTransformer_T<T>::RemoveBroadcastLcvCatalysts(term_node*);                     \
  template bool ParforTransformer_T<T>::ContainsBroadcastLcvCatalyst(term_node*) const;
MFE_PARFOR_LOWERING_REDUCTIONS(char)
MFE_PARFOR_LOWERING_REDUCTIONS(char16_t)
#undef MFE_PARFOR_LOWERING_REDUCTIONS
