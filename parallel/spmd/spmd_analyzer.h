#pragma once

// The spmd analyser: everything the lowering of one `spmd` block needs to
// know about the block, and the builders of the code it is lowered into.
//
// The constructor does the whole analysis. It rejects what a block may not
// hold (the limitation walk), finds the block's inputs (variables it reads
// where it has not yet assigned them) and outputs (variables it assigns),
// gives each of them a clone (a fresh variable of the same name and
// annotation) under which the generated functions refer to it, and keeps
// the variables in arrays sorted by name. A read of `ans` before the block
// assigns it is refused: the generated functions cannot receive the
// caller's `ans`. After construction the analyser is read-only; the builders
// of the generated functions are its other operations.
//
// Arrays sort by `strcmp` of the narrow names; variables of one name keep
// the order in which they first appear in the block (then in the argument
// expressions), so the generated argument order does not depend on
// addresses.
//
// Every builder takes the terms it is given, also when it raises (see
// spmd_application.h), and returns a new term, variable or constant that the
// caller owns unless it says otherwise.

#include <cstddef>

#include <boost/function.hpp>
#include <ir/ir_term.h>

#include "m2ir/context.h"
#include "m2ir/protected_terms.h"
#include "parallel/context_containers.h"
#include "parallel/ir_analyzer.h"

// Orders variables by name (`strcmp` of their narrow names).
struct less_variable_name {
  bool operator()(const variable_node* a, const variable_node* b) const;
};

// The clone of each input and output of a block. The map holds one
// reference to each source variable and to each clone, and releases them
// when it goes.
class SpmdCloneMap {
 public:
  using map_type = ctx_map<variable_node*, variable_node*>;

  explicit SpmdCloneMap(_ir_context* ir);
  SpmdCloneMap(const SpmdCloneMap&) = delete;
  SpmdCloneMap& operator=(const SpmdCloneMap&) = delete;
  ~SpmdCloneMap();

  // Gives `source` a clone unless it has one.
  void Add(variable_node* source);
  // The clone of `v`, or null when `v` has none.
  variable_node* CloneOf(const variable_node* v) const;
  std::size_t size() const { return map_.size(); }
  map_type::const_iterator begin() const { return map_.begin(); }
  map_type::const_iterator end() const { return map_.end(); }

 private:
  _ir_context* ir_;
  map_type map_;
};

// Makes a generated function the innermost function of the code being
// built while the guard lives, so that names made meanwhile are prefixed by
// its name and output checks name it.
template <class T>
class PushNestingFunction {
 public:
  PushNestingFunction(_M_to_IR_T<T>* ctx, variable_node* function) : ctx_(ctx), node_{function, ctx->function_frame} {
    ctx->function_frame = &node_;
  }
  PushNestingFunction(const PushNestingFunction&) = delete;
  PushNestingFunction& operator=(const PushNestingFunction&) = delete;
  ~PushNestingFunction() { ctx_->function_frame = node_.enclosing; }

 private:
  _M_to_IR_T<T>* ctx_;
  _function_frame_T node_;
};

template <class T>
class SpmdAnalyzer_T : public IRAnalyzer_T<T> {
 public:
  using VariableArray = ctx_vector<variable_node*>;

  // Analyses `block`, the IR of the statement's body (the caller keeps it),
  // for the statement spanning `start` to `end` of the source, whose
  // argument expressions are `args` (read, not taken). Raises the
  // limitation errors.
  SpmdAnalyzer_T(_M_to_IR_T<T>* ctx, term_node* block, unsigned long start, unsigned long end, ProtectTermList& args);
  ~SpmdAnalyzer_T() override = default;

  // ---- Limitations ----
  // Walks `term` and raises the first limitation it meets, depth first and
  // left to right.
  void Scan(term_node* term);
  // Refuses a constant that names an anonymous or a nested function.
  void NestedFunctionCheck(term_node* term);
  // Raises mir_spmd_not_supported_in_pcode_script_files for the context's file.
  [[noreturn]] static void ThrowPcodeScriptError(_M_to_IR_T<T>* ctx);

  // ---- Generated names and building blocks ----
  // The serial number of generated names: the count of the translation's
  // generated functions.
  int SerialNumber() const;
  const T* HashName(const T* name) const;
  // name%serial, or with `descriptive` in statement-goal mode
  // name%serial(inputs,...)statement-text; interned.
  const T* GenFuncName(const T* name, bool descriptive) const;
  // Rewrites the variable terms of `term` in place: each input or output to
  // its clone and each `ans` to `ans_variable` (unless that is null).
  void ReplaceClonedVars(term_node* term, variable_node* ans_variable) const;
  // (function-to-mxarray function): the function as an array value; the
  // caller keeps `function`.
  term_node* MakeFuncToMxarrayApp(_constant* function) const;

  // ---- Term makers ----
  // try t; catch end: an error of t is swallowed (see the definition).
  term_node* MakeTry(term_node* t) const;
  // try cell{i} = {value}; catch end.
  term_node* MakeTryCellAssign(variable_node* cell, unsigned long i, variable_node* value) const;
  // t in the scope of `locals`, each initially unassigned; the term takes
  // the list's variables.
  term_node* MakeLocalsDef(term_node* t, ProtectVariableList& locals) const;
  // A new local variable named `name`.
  variable_node* MakeLocalVar(const T* name) const;
  // Function constants of the M function `name`, whose value is used or
  // which is called as a statement; `name` is recorded as called.
  _constant* MakeMFunctionConstant(const T* name) const;
  _constant* MakeMAnsFunctionConstant(const T* name) const;
  term_node* MakeIntTerm(int n) const;
  term_node* MakeIntToMxarrayApp(int n) const;
  // The placeholder name string '(?)' of the named index builtins.
  term_node* MakeDummyIndexrefString() const;
  // t in the scope of fresh copies of `variables` (in set order).
  term_node* MakeOutputLetExp(const VariableSet& variables, term_node* t) const;

  // ---- The generated functions ----
  // Builds get_f and its nested functions unpack_inputs, body and
  // get_outputs, registers get_f among the translation's generated
  // functions and returns its procedure constant (borrowed: the table of
  // called procedures holds it). Moves the block's statements into body.
  _constant* MakeGetF(ProtectTerm& block);
  term_node* MakeUnpackInputs(variable_node* packed_inputs, variable_node* function);
  term_node* MakeBody(ProtectTerm& block, variable_node* function);
  term_node* MakeGetOutputs(variable_node* function);
  // Builds and registers assign_outputs among the functions nested in the
  // function being translated; returns its procedure constant (borrowed).
  _constant* MakeAssignOutputs();
  term_node* MakeAssignList(variable_node* const* targets, ProtectVariableList& received) const;
  // target = resolver(inputs{i}{1})
  term_node* MakeResolveRefAssignment(variable_node* target, variable_node* resolver, variable_node* packed_inputs,
                                      unsigned long i) const;
  // Builds and registers do_spmd_feval, the call of the parallel evaluator,
  // for a statement of `k` argument expressions; returns a new statement
  // function constant naming it.
  _constant* MakeDoSpmdFeval(_constant* get_f, _constant* assign_outputs, unsigned long k);
  // try cell{i} = {spmdlang.packBlockInput(x)}; catch end.
  term_node* MakePackInputsAssign(variable_node* cell, unsigned long i, variable_node* x) const;

  // ---- What the analysis found ----
  boost::function<const T*(const T*)> intern_name_fn;
  boost::function<const char*(const T*)> to_char_name_fn;
  unsigned long start_pos;
  variable_node* return_var;
  variable_node* continue_var;  // null when no loop encloses the statement
  variable_node* break_var;     // likewise
  unsigned long end_pos;
  std::size_t num_inputs = 0;
  std::size_t num_name_inputs = 0;
  std::size_t num_outputs = 0;
  std::size_t num_cloned = 0;
  SpmdCloneMap clone_map;
  VariableArray inputs;       // read before being assigned, by name
  VariableArray name_inputs;  // the inputs and what the argument expressions read, by name
  VariableArray outputs;      // assigned, without `ans`, by name
  VariableArray cloned;       // the keys of clone_map, by name

 private:
  using IRAnalyzer_T<T>::ctx;
  using IRAnalyzer_T<T>::builtins;

  // The narrow name of `ans`, as variables carry it.
  const char* AnsName() const { return to_char_name_fn(ctx->ans_name); }
  // The clone of `v`, which must have one.
  variable_node* Clone(const variable_node* v) const { return clone_map.CloneOf(v); }
  // target = value, at start_pos; takes `value`.
  term_node* MakeAssign(variable_node* target, term_node* value) const;
  // cell(1, n)
  term_node* MakeCellRow(int n) const;
  // try cell{i} = {element}; catch end. Takes `element`.
  term_node* MakeTryCellStore(variable_node* cell, unsigned long i, term_node* element) const;
  // Appends `start_pos` to the positions of nested function definitions
  // `count` times.
  void AddFunctionPositions(unsigned count) const;
};
