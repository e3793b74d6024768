#pragma once

// The parfor lowering: replaces one `parfor` loop by IR that hands the loop
// to a parallel runtime. After the scanner has classified the body's
// variables (and raised any rule the body breaks), it builds
//
//   (; (=ans ans (parfor_sliced_fcnhdl_check 'x' (variable-reference x) ...))
//      ("parallel-function" R S ans range F broadcasts consume supply
//                           reduce reductions identities
//                           concat reductions identities options...))
//
// and defines the generated functions it names: the loop function F (in
// the file's list of generated functions), and the consume, supply, reduce
// and concat functions (in the lists of the scope being translated). The
// generated code is made of catalysts, named constants that mark each
// construct for the rewriting passes that run later.
//
// The loop term stays the caller's; the lowering changes it in place (the
// reductions without identity are wrapped, the broadcast loop variables are
// marked) and clones what it keeps.

#include <cstdint>
#include <string>
#include <vector>

#include <ir/ir_term.h>

#include "m2ir/context.h"
#include "m2ir/parallel_lowerings.h"
#include "m2ir/protected_terms.h"
#include "parallel/context_containers.h"
#include "parallel/parfor_scanner.h"

// Process-wide switch: nonzero makes every lowering print its scanner's
// dump (the class of each variable, then the scanner's lists and the uses
// of each variable) to the standard error stream once the scan has passed.
// Nothing in the library sets it; the mfe tool's `ir --parfor-dump` does.
extern int parfor_dump_switch;

template <class T>
class ParforTransformer_T {
 public:
  using names = std::vector<std::basic_string<T>>;
  using variables = typename ParforScanner_T<T>::variables;

  // Gives each variable of the loop body one fresh variable of the same
  // name, made on first request; every list of F and F's body name the
  // same clone. The cloner holds the creating reference of each clone and
  // releases it when it goes: the terms that name a clone hold their own.
  class VariableCloner {
   public:
    explicit VariableCloner(_M_to_IR_T<T>* context);
    VariableCloner(const VariableCloner&) = delete;
    VariableCloner& operator=(const VariableCloner&) = delete;
    ~VariableCloner();
    variable_node* operator()(variable_node* v);

   private:
    _M_to_IR_T<T>* ctx;
    ctx_map<variable_node*, variable_node*> clones;
  };
  // Names every variable by itself.
  struct DefaultCloner {
    variable_node* operator()(variable_node* v) const { return v; }
  };

  ParforTransformer_T(_M_to_IR_T<T>* context, term_node* loop, ProtectedTermVector& options, std::uint64_t start,
                      std::uint64_t end, _variable_list** variables, _term_list** definitions, const names* names);
  ParforTransformer_T(const ParforTransformer_T&) = delete;
  ParforTransformer_T& operator=(const ParforTransformer_T&) = delete;

  // The replacement of the loop; the caller owns it.
  term_node* Transform();
  [[noreturn]] static void ThrowPcodeScriptError(_M_to_IR_T<T>* context);

  // ---- Builders; each returns a term the caller owns ----
  term_node* MakeSliceCheck();
  term_node* MakeParallelFunction();
  term_node* MakeF();
  term_node* MakeConsume();
  term_node* MakeSupply();
  term_node* MakeReduce(bool commutative);
  term_node* MakeProcedureTerm(const T* name);

  // ---- Variable lists, cloning and the body of F ----
  template <class Cloner>
  void AddVarList(term_node* app, const variables& vars, Cloner& cloner, bool flag);
  template <class Cloner>
  void AddVarList(term_node* app, const variables& first, const variables& second, Cloner& cloner, bool flag);
  void AddVarList(term_node* app, const variables& vars, bool flag) {
    DefaultCloner self;
    AddVarList(app, vars, self, flag);
  }
  void AddVarList(term_node* app, const variables& first, const variables& second, bool flag) {
    DefaultCloner self;
    AddVarList(app, first, second, self, flag);
  }
  void AddSliceSubscripts(term_node* app, const variables& vars);
  void TransformBody(term_node* body, VariableCloner& cloner);
  void ReplaceWithVariableReference(term_node* t, variable_node* v) const;
  void AddAnonymousFunctions(term_node* app);

  // ---- Reductions and broadcast markers ----
  void AddReductionReturnVariables(term_node* app);
  void AddReductions(term_node* app, bool commutative);
  void AddIdentity(term_node* app, bool commutative);
  void AddReductionWithoutIdentityCatalyst();
  void ReverseNoncommutativeReduction(term_node* assignment);
  term_node* RotateReduction(term_node* chain, term_node* right);
  void AddBroadcastLcvCatalysts(term_node* t, bool inside);
  term_node* MakeBroadcastColonobjCatalyst(term_node* parent, unsigned long i, term_node* t);
  term_node* ReplaceBroadcastLcvWithColon(term_node* t);
  term_node* RemoveBroadcastLcvCatalysts(term_node* t);
  bool ContainsBroadcastLcvCatalyst(term_node* t) const;

  // ---- Generated names ----
  const T* GenName(const char* format, int offset);
  const T* GenSimpleName(const char* format, int offset);
  int SerialNumber(int offset) const;
  static const T* Keyword();
  static std::size_t AppendVariableNameList(_M_to_IR_T<T>* context, T* buffer, std::size_t pos, bool* first,
                                            const variables& vars);

  // ---- Small terms at the loop's position ----
  term_node* NilCatalystTerm() const { return Catalyst(nil_catalyst, position); }
  term_node* MakeBool(bool b) const;
  term_node* Null() const;
  void AddRange(term_node* app);
  void AddIndexVariable(term_node* app);
  void FillApplicationWithClone(term_node* app, term_node* t);
  void AddInputSubscripts(term_node* app) { AddSliceSubscripts(app, scanner.GetInputVars()); }
  void AddOutputSubscripts(term_node* app) { AddSliceSubscripts(app, scanner.GetOutputVars()); }
  void AddInputOutputSubscripts(term_node* app) { AddSliceSubscripts(app, scanner.GetInputOutputVars()); }
  static std::uint32_t NumOperands(term_node* t) { return t->count; }
  static term_node* Operand(term_node* t, unsigned long i) { return t->operands[i]; }
  static term_node* Operator(term_node* t) { return t->operands[0]; }
  static term_node* Body(term_node* t) { return t->body; }
  void DumpTerm(term_node* t) const { mps_dbg_unparse_term(ctx->ir_context, ctx->type_io_context, t); }

  const ParforScanner_T<T>& Scanner() const { return scanner; }

 private:
  // A constant term of `c` at `at`.
  term_node* Catalyst(_constant* c, unsigned long at) const;
  // An application of a constant term of `head` (both at `at`) with room
  // for `room` operands.
  term_node* NewApplication(_constant* head, unsigned long at, unsigned long room) const;
  // A list (the common list constant) at `at`.
  term_node* NewList(unsigned long at) const;
  // Appends `operand` to `app`; when appending fails the operand is deleted.
  void Append(term_node* app, term_node* operand) const;
  // (int-to-mxarray 1) at `at`.
  term_node* IntegerOne(unsigned long at) const;
  // A variable term of `v` at `at`.
  term_node* VariableTerm(variable_node* v, unsigned long at) const;
  // A generated function: its variable in `function_list`, its definition
  // in `definition_list`, both or neither.
  void Define(variable_node* function, term_node* definition, _variable_list* function_list,
              _term_list* definition_list);
  // Defines a support function in the lists of the scope being translated.
  void DefineInScope(variable_node* function, term_node* definition);
  // The function variable and definition of consume or supply.
  term_node* MakeSliceMover(_constant* catalyst, const char* format, const variables& vars,
                            unsigned long first_position);
  bool IsSliced(variable_node* v);

  _M_to_IR_T<T>* ctx;
  _common_context_M_builtin* builtins;
  term_node* loop;
  ProtectedTermVector& options;
  ParforScanner_T<T> scanner;
  unsigned long position;
  std::uint64_t start;
  std::uint64_t end;
  _variable_list** variables_made;
  _term_list** definitions_made;
  ProtectedTermVector detached_terms;
  ctx_set<variable_node*> concat_reduction_variables;
  _constant* consume_catalyst;
  _constant* supply_catalyst;
  _constant* reduce_catalyst;
  _constant* concat_catalyst;
  _constant* f_catalyst;
  _constant* nil_catalyst;
  _constant* reduction_without_identity_catalyst;
  _constant* broadcast_lcv_catalyst;
  _constant* broadcast_colonobj_catalyst;
};
