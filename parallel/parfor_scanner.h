#pragma once

// The parfor scanner: the analysis of one `parfor` loop. It walks the IR of
// the loop body, records every use of every variable, classifies each
// variable (loop, sliced input or output, broadcast, reduction, temporary),
// raises the first parfor rule the body breaks, and prepares the lists the
// lowering reads.
//
// The records hold borrowed terms of the loop body, in the order the walk
// met them. The scanner changes the body in places: a display statement and
// the definition of a generated subscript temporary become empty statement
// sequences, and x = x - e becomes x = x + (-e). A term it takes out of the
// body stays alive, owned by the scanner, because its records may still
// point into it.

#include <string>
#include <vector>

#include <ir/ir_term.h>

#include "m2ir/context.h"
#include "m2ir/protected_terms.h"
#include "parallel/context_containers.h"
#include "parallel/ir_analyzer.h"

// What the scanner knows of one variable of the loop body.
struct VariableInfo {
  enum Category : std::int32_t {
    Unclassified = 0,  // not classified; also an unassigned generated "%T" temporary
    Loop = 1,          // the loop variable
    Reduction = 2,     // only updated by reduction assignments such as x = x + e
    Temporary = 3,     // assigned as a whole, private to each iteration; ans is one
    SlicedInput = 4,   // sliced and never assigned by index
    SlicedOutput = 5,  // sliced, assigned by index at the top level before any read
    SlicedInputOutput = 6,
    Broadcast = 7,     // only read, not sliced: the same value in every iteration
    BroadcastLcv = 8,  // variable of an inner for loop over a colon range with broadcast bounds
  };
  // One recognised reduction assignment.
  struct reduction {
    term_node* variable_term;  // the variable term the assignment assigns
    term_node* function_term;  // the reduction function
    bool variable_is_right_operand;
  };
  using terms = ctx_vector<term_node*>;

  explicit VariableInfo(_memory_context* memory)
      : references(ctx_allocator(memory)),
        assignments(ctx_allocator(memory)),
        reduction_assignments(ctx_allocator(memory)),
        indexed_references(ctx_allocator(memory)),
        indexed_assignments(ctx_allocator(memory)),
        indexed_deletions(ctx_allocator(memory)),
        comma_list_assignments(ctx_allocator(memory)),
        reductions(ctx_allocator(memory)),
        slice_subscripts(ctx_allocator(memory)) {}

  Category category = Unclassified;
  terms references;                  // reads of the whole variable
  ctx_set<term_node*> assignments;   // whole assignments (statements, result lists, inner loops, catches)
  terms reduction_assignments;
  terms indexed_references;
  terms indexed_assignments;
  terms indexed_deletions;
  terms comma_list_assignments;      // brace-indexed outputs of a multiple assignment
  ctx_vector<reduction> reductions;
  terms slice_subscripts;            // the subscripts every indexed use shares
  term_node* lcv_range = nullptr;    // an inner loop's colon-object range with broadcast bounds
  unsigned long slice_position = 0;  // 1-based position of the subscript carrying the loop index
  bool nested_reduction = false;     // recognised through a left-nested chain of one operator
  bool reduction_not_simple = false; // more than one reduction assignment, or one in an inner loop
};

// A function constant of `type` (the M-function or M-ans-function type) over
// the procedure constant of `name`, which is interned; the caller owns it.
template <class T>
_constant* parfor_function_constant(_M_to_IR_T<T>* context, const T* name, mps_builtin type);

template <class T>
class ParforScanner_T : public IRAnalyzer_T<T> {
 public:
  using set = typename IRAnalyzer_T<T>::set;
  using variables = ctx_deque<variable_node*>;
  using terms = VariableInfo::terms;
  using names = std::vector<std::basic_string<T>>;

  // Orders variables by name: two distinct variables of one name share a record.
  struct less_variable {
    bool operator()(const variable_node* a, const variable_node* b) const;
  };

  // The reductions of one kind (commutative, or concatenations and matrix
  // products): their first rows, those with an identity first, and the
  // identity of each, in the same order.
  class Reductions {
   public:
    explicit Reductions(_M_to_IR_T<T>* context)
        : list(ctx_allocator(context->memory_context)), ctx(context), identity_terms(context->ir_context) {}
    ctx_vector<VariableInfo::reduction*>& GetReductionList() { return list; }
    const ctx_vector<VariableInfo::reduction*>& GetReductionList() const { return list; }
    ProtectedTermVector& GetIdentityTerms() { return identity_terms; }
    const ProtectedTermVector& GetIdentityTerms() const { return identity_terms; }

   private:
    ctx_vector<VariableInfo::reduction*> list;
    _M_to_IR_T<T>* ctx;
    ProtectedTermVector identity_terms;
  };

  // A view of an indexing term: a read (rparen, rbrace, rdot) or an
  // assignment target, with the paren and brace builtins of its kind.
  class IndexTerm {
   public:
    IndexTerm(term_node* t, _M_to_IR_T<T>* context);
    bool IsRef() const { return isRef; }
    bool IsIndexMxarray(term_node* u) const;
    bool IsCellIndex(term_node* u) const;

   private:
    bool isRef;
    _constant* paren;
    _constant* brace;
  };

  ParforScanner_T(_M_to_IR_T<T>* context, term_node* parfor, const names& local_function_names);
  ~ParforScanner_T() override;

  // ---- The driver ----
  void Scan();
  void Scan(term_node* t);
  void ScanVariables(term_node* t);
  using IRAnalyzer_T<T>::FindTopLevelAssignments;
  void FindTopLevelAssignments(term_node* t);
  using IRAnalyzer_T<T>::HeadIs;
  using IRAnalyzer_T<T>::Strip;
  using IRAnalyzer_T<T>::IsAt;

  // ---- Uses of variables ----
  void ScanSimpleAssignment(term_node* t);
  void ScanResultList(term_node* t);
  void ScanSimpleReference(term_node* t);
  void ScanIndexPlace(term_node* t);
  void ScanIndexRef(term_node* t);
  void AddAssignment(variable_node* v, term_node* t) { GetInfo(v).assignments.insert(t); }
  void AddReference(variable_node* v, term_node* t) { GetInfo(v).references.push_back(t); }
  void AddIndexedReference(variable_node* v, term_node* t) { GetInfo(v).indexed_references.push_back(t); }
  void AddIndexedAssignment(variable_node* v, term_node* t) { GetInfo(v).indexed_assignments.push_back(t); }
  void AddIndexedDeletion(variable_node* v, term_node* t) { GetInfo(v).indexed_deletions.push_back(t); }
  void AddCommaListAssignment(variable_node* v, term_node* t) { GetInfo(v).comma_list_assignments.push_back(t); }
  void AddReductionAssignment(variable_node* v, term_node* t);
  void AddReduction(term_node* variable_term, term_node* function_term, bool variable_is_right_operand);
  bool FindTopLevelSubscriptedAssignments(term_node* t, set* top, set& current, set& assigned,
                                          set& referenced_first, set& read_before_assignment) override;
  bool IsOutermostSubsassign(term_node* t) const;
  bool IsContinue(term_node* t) override;
  variable_node* GetReferencedVariable(term_node* t);
  term_node* GetReferencedVariableTerm(term_node* t);
  bool IsReferenceToVar(term_node* t, variable_node* v) { return GetReferencedVariable(t) == v; }
  bool IsLoopIndexRef(term_node* t) { return IsReferenceToVar(t, LoopVariable()); }
  bool HasReferences(variable_node* v);
  void AddAnsToTemporaryVars(variable_node* v);
  const T* NestedFunctionName(term_node* t) const;
  [[noreturn]] void NestedFunctionError(term_node* t);
  void ReplaceTermWithNop(term_node* t);
  term_node* MakeFunctionTerm(const T* name, size_t position);
  term_node* MakeVoidMFunction(const T* name);
  static unsigned long GetMinSource(const terms& list);
  bool CompareTerms(term_node* a, term_node* b) const { return mps_compare_terms_ignore_annot(a, b) == 0; }
  VariableInfo& GetInfo(variable_node* v);
  void SetVarCategory(variable_node* v, VariableInfo::Category c) { GetInfo(v).category = c; }
  void SetVarCategory(term_node* t, VariableInfo::Category c) { SetVarCategory(t->variable, c); }
  VariableInfo::Category GetVarCategory(variable_node* v) { return GetInfo(v).category; }
  VariableInfo::Category GetVarCategory(term_node* t) { return GetVarCategory(t->variable); }

  // ---- Sliced variables ----
  bool IsSlicedVariable(VariableInfo& info, bool* usesBroadcastLcv);
  bool IsSliceSubscriptList(term_node* t, size_t* position, bool* usesBroadcastLcv);
  bool IsValidSliceSubscript(term_node* s, bool allowInnerLoopVariable);
  bool IsValidSliceSubscriptLoopIndex(term_node* s);
  term_node* GetActualSubscript(term_node* s);
  void ReplaceSliceSubscript(term_node* s);
  terms GetSliceSubscriptList(term_node* t) const;
  bool CompareSliceSubscriptLists(term_node* t, const terms& list) const;

  // ---- Reductions ----
  terms GetReductionOperands(term_node* e, variable_node* v);
  bool IsMFunction(term_node* f, const T* name) const;
  bool IsConcat(term_node* f) const;
  bool IsCommutative(term_node* f) const;
  bool IsAssociativeInfix(term_node* f) const;
  term_node* Identity(term_node* f);
  bool ValidateReductions(const ctx_vector<VariableInfo::reduction>& rows);
  void SortReductions(Reductions& r, bool commutative);

  // ---- Broadcast values ----
  bool IsBroadcastValue(term_node* t, bool strict);
  // The start of a colon object (the range a:b or a:s:b as the translation
  // gives it, (_colonobj a b) or (_colonobj a s b)), or null for any other term.
  term_node* ColonobjStart(term_node* t) const;
  bool IsBroadcastColonobj(term_node* t, bool strict);
  bool TermIsBroadcastColonobj(term_node* t) const { return broadcast_colon_objects.count(t) != 0; }
  bool TermIsSlicedIndexUsingBroadcastLcv(term_node* t) const {
    return sliced_indices_using_broadcast_lcv.count(t) != 0;
  }
  bool ContainsBroadcastLcv(term_node* t);
  bool IsBroadcastLcvRef(term_node* t);
  bool IsWarpInputOfBroadcastLcv(term_node* t, term_node** range, term_node** variableTerm);

  // ---- The debug dump (standard error) ----
  // "classes", then one line "NAME: CLASS" per variable, in name order.
  void DumpClasses();
  void Dump();
  void DumpVarSet(const variables& vars);
  void DumpVarInfo(VariableInfo& info) const;
  void DumpTermSet(const terms& list) const;
  void DumpTermSet(const ctx_set<term_node*>& list) const;
  void DumpTerm(term_node* t) const;

  // ---- Catalysts and results ----
  _constant* MakeCatalyst(const T* name) const;
  term_node* ParforBody() const { return parfor_term->operands[3]->body; }
  void SetSerialNumber(variable_node* v);
  term_node* EmptyCatalystTerm(unsigned long position) const;
  variable_node* LoopVariable() const { return loop_variable; }
  variable_node* ContinueVariable() const { return continue_variable; }
  bool RunWorkerLoopForward() const { return run_worker_loop_forward; }
  _constant* ParallelFunctionCatalyst() const { return parallel_function_catalyst; }
  const variables& GetTemporaryVars() const { return temporary_vars; }
  const variables& GetTemporaryVarsWithoutTopLevelAssignments() const {
    return temporary_vars_without_top_level_assignments;
  }
  const variables& GetBroadcastVars() const { return broadcast_vars; }
  const variables& GetBroadcastLcvVars() const { return broadcast_lcv_vars; }
  const variables& GetReductionVars(bool commutative) const {
    return commutative ? commutative_reduction_vars : noncommutative_reduction_vars;
  }
  const variables& GetOutputVars() const { return output_vars; }
  const variables& GetInputVars() const { return input_vars; }
  const variables& GetInputOutputVars() const { return input_output_vars; }
  const Reductions& GetReductions(bool commutative) const {
    return commutative ? commutative_reductions : noncommutative_reductions;
  }
  const terms& GetReductionAssignmentsWithoutIdentity() const { return reduction_assignments_without_identity; }
  term_node* GetReductionAssignmentsTempVariable() const { return reduction_temp_term; }

 private:
  using IRAnalyzer_T<T>::ctx;
  using IRAnalyzer_T<T>::builtins;
  using IRAnalyzer_T<T>::Operand;
  using IRAnalyzer_T<T>::Operator;
  using IRAnalyzer_T<T>::NumOperands;
  using IRAnalyzer_T<T>::Body;

  // The classification of one variable and its parts.
  void Classify(variable_node* v, VariableInfo& info);
  void ClassifyTemporaryOrLoopControl(variable_node* v, VariableInfo& info);
  void CheckTemporary(variable_node* v, VariableInfo& info);
  void MakeAnsFirstTemporary();
  // An empty statement sequence at `position`.
  term_node* NewNop(unsigned long position);
  // Puts `replacement` in the place of the body term `t`, which the scanner keeps.
  void Detach(term_node* t, term_node* replacement);
  // The variable's name in the translation's width, for messages.
  std::basic_string<T> MessageName(const variable_node* v) const;
  // The text standing for a reduction function in messages.
  std::basic_string<T> FunctionText(term_node* f) const;
  bool IsGeneratedTemporary(const variable_node* v) const;
  terms NewTerms() const { return terms(ctx_allocator(ctx->memory_context)); }

  term_node* parfor_term;
  unsigned long parfor_position;
  unsigned long generated_position = 0;
  variable_node* loop_variable = nullptr;
  bool run_worker_loop_forward = false;
  variables temporary_vars;
  variables temporary_vars_without_top_level_assignments;
  variables broadcast_vars;
  variables broadcast_lcv_vars;
  ctx_set<term_node*> broadcast_colon_objects;
  ctx_set<term_node*> sliced_indices_using_broadcast_lcv;
  variables commutative_reduction_vars;
  variables noncommutative_reduction_vars;
  variables output_vars;
  variables input_vars;
  variables input_output_vars;
  ctx_map<variable_node*, VariableInfo, less_variable> variable_infos;
  ctx_map<variable_node*, unsigned long> serial_numbers;
  variable_node* continue_variable = nullptr;
  variable_node* break_variable = nullptr;
  variable_node* return_variable = nullptr;
  _constant* parallel_function_catalyst = nullptr;
  _constant* empty_catalyst = nullptr;
  Reductions commutative_reductions;
  Reductions noncommutative_reductions;
  std::uint32_t scanner_nesting = 0;
  ctx_map<variable_node*, term_node*> pending_temporary_definitions;
  ctx_map<term_node*, term_node*> temporary_definitions_by_reference;
  set top_level_assigned;
  set referenced_first;
  set read_before_assignment;
  terms reduction_assignments_without_identity;
  term_node* reduction_temp_term = nullptr;
  variable_node* ans_variable = nullptr;
  const names& local_function_names;
  // Terms taken out of the body, kept while records may point into them.
  ProtectedTermVector detached_terms;
};

