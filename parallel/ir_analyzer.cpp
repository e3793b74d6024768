/*
 * Walks a term tree recursively and sorts the variables it meets into sets the caller owns. The
 * entry overload passes its top-level set twice, as `top` and as `current`, so comparing addresses
 * later tells whether the walk is still at the top level. Abstractions, branches of an else-ended
 * if chain and statements after a possible `continue` get a scratch set as `current`, while
 * `assigned` is shared by the whole walk. The boolean result carries a `continue` upward, and the
 * order in which operands are walked decides whether a variable counts as read first or assigned
 * first.
 */
#include "parallel/ir_analyzer.h"

namespace {

// The statements of a branch of an if chain: the body of its abstraction.
term_node* BranchBody(term_node* branch) { return mps_is_abstraction(branch) ? branch->body : branch; }

}  // namespace

// The result is a subterm of `t`, not a copy, so replacing or deleting it changes the tree. Warp
// input is stripped twice, outside the named form and again around the read within it.
term_node* strip_read_wrappers(const _common_context_M_builtin* builtins, term_node* t) {
  t = mps_strip_warp_input(builtins, t);
  if (t == nullptr) return t;
  const _constant* head = mps_head_constant(t);
  // Fewer than two entries means there is no operand 1 to unwrap below.
  if (head == nullptr || t->count < 2) return t;
  if (head != mps_builtin_constant(builtins, mps_builtin::variable_value) &&
      head != mps_builtin_constant(builtins, mps_builtin::input_variable_value)) {
    return t;
  }
  return mps_strip_warp_input(builtins, t->operands[1]);
}

// Only pointers are kept, so the context and its builtins must outlive the analyser.
template <class T>
IRAnalyzer_T<T>::IRAnalyzer_T(_M_to_IR_T<T>* context) : ctx(context), builtins(context->builtin_context) {}

// In the base no walk can return true, because a true result starts here and is merely passed up.
template <class T>
bool IRAnalyzer_T<T>::IsContinue(term_node*) {
  return false;
}

template <class T>
bool IRAnalyzer_T<T>::FindTopLevelSubscriptedAssignments(term_node* t, set*, set& current, set& assigned,
                                                         set& referenced_first, set&) {
  // For `x(i) = v` with `x` not yet assigned at this level, `x` lands in both `referenced_first`
  // and `assigned`. It is not added to `current`, and a later `x = 0` cannot add it either, since
  // RecordAssigned refuses variables that were referenced first.
  variable_node* v = Operand(t, 1)->variable;
  if (current.count(v) == 0) referenced_first.insert(v);
  assigned.insert(v);
  return false;
}

template <class T>
bool IRAnalyzer_T<T>::FindTopLevelAssignments(term_node* t, set& top_level, set& assigned, set& referenced_first,
                                              set& read_before_assignment) {
  return FindTopLevelAssignments(t, &top_level, top_level, assigned, referenced_first, read_before_assignment);
}

template <class T>
void IRAnalyzer_T<T>::RecordAssigned(variable_node* v, set& current, set& assigned, const set& referenced_first) {
  // `y = x; x = 1` leaves `x` out of `current`, because the read came first; `x = 1; y = x` puts
  // it in, and RecordRead then ignores the read.
  assigned.insert(v);
  if (referenced_first.count(v) == 0) current.insert(v);
}

template <class T>
void IRAnalyzer_T<T>::RecordRead(variable_node* v, set* top, set& current, const set& assigned,
                                 set& referenced_first, set& read_before_assignment) {
  // A read below the top level, or after a possible `continue`, uses a scratch set, so it can be
  // referenced first but never read before assignment. As `assigned` is shared, a variable
  // assigned only inside an abstraction and read after it is referenced first, yet not read before
  // assignment.
  if (current.count(v) != 0) return;
  referenced_first.insert(v);
  if (&current == top && assigned.count(v) == 0) read_before_assignment.insert(v);
}

template <class T>
bool IRAnalyzer_T<T>::WalkOperands(term_node* a, unsigned long first, set* top, set& current, set& assigned,
                                   set& referenced_first, set& read_before_assignment) {
  // Operands after the first one that returns true are not visited, so their variables reach no
  // set.
  for (unsigned long i = first; i < NumOperands(a); ++i) {
    if (FindTopLevelAssignments(Operand(a, i), top, current, assigned, referenced_first, read_before_assignment)) {
      return true;
    }
  }
  return false;
}

template <class T>
bool IRAnalyzer_T<T>::FindTopLevelAssignments(term_node* t, set* top, set& current, set& assigned,
                                              set& referenced_first, set& read_before_assignment) {
  // A bare variable term is not a read; reads are recorded from their (@ x) form below.
  if (t == nullptr || mps_is_constant_term(t) || mps_is_variable_term(t)) return false;
  if (mps_is_abstraction(t)) {
    // The copy lets the body see what is already assigned around it, while whole assignments made
    // in the body vanish with the copy. Reads still reach the caller's `referenced_first`.
    set scratch(current);
    return FindTopLevelAssignments(Body(t), top, scratch, assigned, referenced_first, read_before_assignment);
  }
  term_node* a = Strip(t);
  if (!mps_is_application(a)) return false;
  const std::uint32_t n = NumOperands(a);

  // An assignment or a for loop: the value (or range) first, then the
  // variable, then what follows (the loop body).
  if (IsSimpleAssignmentTerm(a) || HeadIs(a, mps_builtin::for_loop)) {
    // In `x = x + 1` the value is walked first, so `x` is referenced first and then only joins
    // `assigned`. Recording the target first would hide that read. The results of these walks are
    // dropped: a `continue` found in the loop body does not cut short the statements around the
    // loop.
    FindTopLevelAssignments(Operand(a, 2), top, current, assigned, referenced_first, read_before_assignment);
    if (mps_is_variable_term(Operand(a, 1))) {
      RecordAssigned(Operand(a, 1)->variable, current, assigned, referenced_first);
    }
    if (n >= 4) {
      FindTopLevelAssignments(Operand(a, 3), top, current, assigned, referenced_first, read_before_assignment);
    }
    return false;
  }
  if ((HeadIs(a, mps_builtin::lparen) || HeadIs(a, mps_builtin::ldot) || HeadIs(a, mps_builtin::lbrace)) &&
      mps_is_variable_term(Operand(a, 1))) {
    // Subscripts and value come before the variable, so `x(k) = x(1)` records the read of `x`
    // before the hook sees the assignment. A derived class can override the hook to note the
    // assignment itself.
    if (WalkOperands(a, 2, top, current, assigned, referenced_first, read_before_assignment)) return true;
    return FindTopLevelSubscriptedAssignments(a, top, current, assigned, referenced_first, read_before_assignment);
  }
  // Variable entries count as whole assignments; other entries, such as indexed targets, are
  // walked like terms of their own.
  if (HeadIs(a, mps_builtin::result_list)) {
    for (unsigned long i = 1; i < n; ++i) {
      term_node* operand = Operand(a, i);
      if (mps_is_variable_term(operand)) {
        RecordAssigned(operand->variable, current, assigned, referenced_first);
      } else {
        FindTopLevelAssignments(operand, top, current, assigned, referenced_first, read_before_assignment);
      }
    }
    return false;
  }
  const bool indexed_read = (HeadIs(a, mps_builtin::rparen) || HeadIs(a, mps_builtin::rdot) ||
                             HeadIs(a, mps_builtin::rbrace)) &&
                            n > 1 && IsAt(Strip(Operand(a, 1)));
  if (IsAt(a) || indexed_read) {
    // Both shapes end at the variable term: for (@ x), operand 1 is `x` already; for an indexed
    // read, operand 1 strips to (@ x) and one more step reaches `x`. The subscripts are walked
    // afterwards.
    term_node* read = Strip(Operand(a, 1));
    if (IsAt(read)) read = Operand(read, 1);
    RecordRead(read->variable, top, current, assigned, referenced_first, read_before_assignment);
    return WalkOperands(a, 2, top, current, assigned, referenced_first, read_before_assignment);
  }
  // Head, condition and branch pairs, and an else make an even count: one condition with an else
  // gives 1 + 2 + 1 = 4. Without an else the count is odd, and the chain falls through to the
  // plain walk at the end, as no branch is certain to run.
  if (HeadIs(a, mps_common::if_chain) && n % 2 == 0) {
    return FindTopLevelAssignmentsForIfElseifElse(a, top, current, assigned, referenced_first,
                                                  read_before_assignment);
  }
  if (IsContinue(a)) return true;

  const _constant* head = mps_head_constant(a);
  // Going backwards, a result list that stands before the arguments is recorded after the
  // arguments have been read.
  if (HeadIs(a, mps_builtin::indexassign) || HeadIs(a, mps_builtin::output_binding) ||
      (head != nullptr && head->type == mps_builtin_type(builtins, mps_builtin::procedure_type))) {
    // Calls by name and the named assignments: last operand first.
    for (unsigned long i = n; i-- > 0;) {
      if (FindTopLevelAssignments(Operand(a, i), top, current, assigned, referenced_first,
                                  read_before_assignment)) {
        return true;
      }
    }
    return false;
  }
  if (HeadIs(a, mps_common::sequence)) {
    // After a statement that may `continue`, the later statements may not
    // run: their assignments go to a scratch set.
    bool may_continue = false;
    set scratch = NewSet();
    set* in_use = &current;
    for (unsigned long i = 0; i < n; ++i) {
      term_node* statement = Operand(a, i);
      // Statements after a bare `continue` are not walked at all, so they leave no trace in the
      // sets.
      if (IsContinue(statement)) return true;
      // The walk must stay the left operand of &&: once `may_continue` is set, later statements
      // still have to be walked for their reads and assignments. After `if c, continue, end`, a
      // statement `x = 1` puts `x` in `assigned` but not in the top-level set.
      if (FindTopLevelAssignments(statement, top, *in_use, assigned, referenced_first, read_before_assignment) &&
          !may_continue) {
        may_continue = true;
        // Copying what is assigned so far keeps later reads of those variables from counting as
        // first references.
        scratch = *in_use;
        in_use = &scratch;
      }
    }
    return may_continue;
  }
  // The operands are skipped, so an `end` inside a subscript records no read.
  if (HeadIs(a, mps_builtin::end_value)) return false;
  if (HeadIs(a, mps_builtin::try_catch) && n == 4 && mps_is_variable_term(Operand(a, 3))) {
    FindTopLevelAssignments(Operand(a, 1), top, current, assigned, referenced_first, read_before_assignment);
    variable_node* caught = Operand(a, 3)->variable;
    assigned.insert(caught);
    set scratch(current);
    // The caught variable enters only the handler's scratch set: the handler can read it without a
    // first reference, but code after the try cannot count on it being assigned.
    if (referenced_first.count(caught) == 0) scratch.insert(caught);
    FindTopLevelAssignments(Operand(a, 2), top, scratch, assigned, referenced_first, read_before_assignment);
    return false;
  }
  return WalkOperands(a, 0, top, current, assigned, referenced_first, read_before_assignment);
}

template <class T>
bool IRAnalyzer_T<T>::FindTopLevelAssignmentsForIfElseifElse(term_node* t, set* top, set& current, set& assigned,
                                                             set& referenced_first, set& read_before_assignment) {
  const std::uint32_t n = NumOperands(t);
  FindTopLevelAssignments(Operand(t, 1), top, current, assigned, referenced_first, read_before_assignment);

  // Assigned in every branch so far, and read first in some branch.
  set common = NewSet();
  set read_first_somewhere = NewSet();
  // `common` starts empty rather than as a copy of `current`, so it holds only what the branch
  // itself assigns. Reads of variables assigned before the if are therefore gathered too, and
  // filtered out at the end.
  bool may_continue = FindTopLevelAssignments(BranchBody(Operand(t, 2)), top, common, assigned, read_first_somewhere,
                                              read_before_assignment);
  for (unsigned long i = 3; i < n; ++i) {
    // With n = 6 the entries are condition 1, branch 2, condition 3, branch 4 and else 5. Index 5
    // is odd like a condition, so the last entry is excluded by name.
    if (i % 2 == 1 && i != n - 1) {
      FindTopLevelAssignments(Operand(t, i), top, current, assigned, referenced_first, read_before_assignment);
      continue;
    }
    set branch_assigned = NewSet();
    set branch_read_first = NewSet();
    if (FindTopLevelAssignments(BranchBody(Operand(t, i)), top, branch_assigned, assigned, branch_read_first,
                                read_before_assignment)) {
      may_continue = true;
    }
    read_first_somewhere.insert(branch_read_first.begin(), branch_read_first.end());
    // Intersects `common` with this branch; erase returns the next iterator, which keeps the loop
    // valid while it removes.
    for (auto it = common.begin(); it != common.end();) {
      it = branch_assigned.count(*it) != 0 ? std::next(it) : common.erase(it);
    }
  }
  for (variable_node* v : common) {
    if (referenced_first.count(v) == 0) current.insert(v);
  }
  // For `x = 1; if c, y = x; else, y = 2; end`, `y` has just joined `current`, and the read of `x`
  // is dropped here because `x` was assigned before the if.
  for (variable_node* v : read_first_somewhere) {
    if (current.count(v) == 0) referenced_first.insert(v);
  }
  return may_continue;
}

template <class T>
bool IRAnalyzer_T<T>::IsSimpleAssignmentTerm(term_node* t) const {
  return HeadIs(t, mps_builtin::assign) || HeadIs(t, mps_builtin::assign_ans) ||
         HeadIs(t, mps_builtin::assign_print_ans) || HeadIs(t, mps_builtin::assign_print_ans_variable);
}

// The member bodies live in this source file, so both character widths are instantiated here to
// match the extern declarations in the header.
template class IRAnalyzer_T<char>;
template class IRAnalyzer_T<char16_t>;
