#pragma once

// The base of the two analysers of parallel statements (the parfor scanner
// and the spmd analyser): a walk over the IR of a loop or block body that
// sorts the variables the body touches into four sets.
//
//   top level         assigned as a whole at the top level of the body
//                     (outside abstractions, loop bodies and conditional
//                     branches, before any `continue`), or in every branch of
//                     an if chain that ends in an else, before being read
//   assigned          assigned anywhere (whole, by index, as a loop or catch
//                     variable, or as an entry of a result list)
//   referenced first  read, or assigned by index, where not yet assigned at
//                     the level being walked
//   read before       read at the top level before any assignment of them
//   assignment        had been met anywhere in the walk
//
// The walk also tells whether it met a `continue` of the analysed loop at a
// place that can end the body early: statements after it are no longer
// certain to run, so their assignments no longer count as top level.
//
// The walk keeps no state in the object; every result is in the caller's
// sets, which are ordered by pointer and allocate from the translation
// context's memory context.

#include <ir/ir_term.h>

#include "m2ir/context.h"
#include "parallel/context_containers.h"

// An ordered set of variables, by pointer, over a memory context.
using VariableSet = ctx_set<variable_node*>;

// `t` without the wrappers around a read of a variable: the host's warp
// input, and the named form the translation gives every read of a variable,
// (variable-value R 'x') or (input-variable-value R 'x'), whose operand 1 is
// the read R itself, (@ x). Any other term is `t` itself (null stays null).
term_node* strip_read_wrappers(const _common_context_M_builtin* builtins, term_node* t);

template <class T>
class IRAnalyzer_T {
 public:
  using set = VariableSet;

  explicit IRAnalyzer_T(_M_to_IR_T<T>* context);
  IRAnalyzer_T(const IRAnalyzer_T&) = delete;
  IRAnalyzer_T& operator=(const IRAnalyzer_T&) = delete;

  // Whether `t` is a `continue` of the loop under analysis; the base knows
  // no loop.
  virtual bool IsContinue(term_node* t);
  virtual ~IRAnalyzer_T() = default;
  // Records one indexed assignment met by the walk (`t` heads a paren-, dot-
  // or brace-assignment of a variable term). The base treats it as a change
  // of a value that must already exist: the variable is assigned and, unless
  // it was assigned at this level, referenced first.
  virtual bool FindTopLevelSubscriptedAssignments(term_node* t, set* top, set& current, set& assigned,
                                                  set& referenced_first, set& read_before_assignment);

  // The entry point: walks `t` with `top_level` as the top-level set. The
  // sets are not cleared first, so several walks may fill the same sets.
  // True when the walk met a `continue` of the analysed loop.
  bool FindTopLevelAssignments(term_node* t, set& top_level, set& assigned, set& referenced_first,
                               set& read_before_assignment);
  // The recursive walk: `current` receives the whole assignments of the
  // level being walked; the walk is at the top level exactly when `current`
  // is the set `top` points to.
  bool FindTopLevelAssignments(term_node* t, set* top, set& current, set& assigned, set& referenced_first,
                               set& read_before_assignment);
  // An if chain that ends in an else: a variable assigned in every branch
  // counts as assigned at the level of the if.
  bool FindTopLevelAssignmentsForIfElseifElse(term_node* t, set* top, set& current, set& assigned,
                                              set& referenced_first, set& read_before_assignment);

  // An application of one of the four simple-assignment builtins (=, =ans,
  // =print-ans, =ans-print-variable). A warp-input wrapper is not stripped.
  bool IsSimpleAssignmentTerm(term_node* t) const;

  // An empty set over the context's memory context.
  set NewSet() const { return set(mir_memory_allocator<variable_node*>(ctx->memory_context)); }

  // Accessors on terms.
  static term_node* Body(term_node* t) { return t->body; }
  static term_node* Operator(term_node* t) { return t->operands[0]; }
  static term_node* Operand(term_node* t, unsigned long i) { return t->operands[i]; }
  static std::uint32_t NumOperands(term_node* t) { return t->count; }

  // Whether `t` is an application headed by a constant term of builtin `e`.
  bool HeadIs(const term_node* t, mps_builtin e) const {
    return mps_head_constant(t) != nullptr && mps_head_constant(t) == mps_builtin_constant(builtins, e);
  }
  bool HeadIs(const term_node* t, mps_common e) const {
    return mps_head_constant(t) != nullptr && mps_head_constant(t) == mps_common_constant(builtins->common, e);
  }
  // `t` without the wrappers of a variable read (strip_read_wrappers).
  term_node* Strip(term_node* t) const { return strip_read_wrappers(builtins, t); }
  // Whether `t` reads a variable: (@ x) or (@0 x).
  bool IsAt(const term_node* t) const { return t != nullptr && mps_is_application_of_at(builtins, t) != 0; }

 protected:
  _M_to_IR_T<T>* ctx;
  _common_context_M_builtin* builtins;

 private:
  // Records `v` as assigned at the level of `current`.
  static void RecordAssigned(variable_node* v, set& current, set& assigned, const set& referenced_first);
  // Records a read of `v`.
  static void RecordRead(variable_node* v, set* top, set& current, const set& assigned, set& referenced_first,
                         set& read_before_assignment);
  // Walks entries `first` to the last of `a` in order; true at the first
  // walk that returns true.
  bool WalkOperands(term_node* a, unsigned long first, set* top, set& current, set& assigned, set& referenced_first,
                    set& read_before_assignment);
};

extern template class IRAnalyzer_T<char>;
extern template class IRAnalyzer_T<char16_t>;
