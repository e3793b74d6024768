/*
 * Builds the terms that replace one parfor loop. Transform scans first, because the builders read
 * their lists from the scanner, then joins a slice check and the parallel-function application in
 * a sequence. The builders for F, consume, supply and reduce define generated functions as needed
 * and give back a term that names the function. Ownership moves step by step: a new term belongs
 * to a scope guard until it goes into its parent, so a failure midway deletes the unfinished
 * terms.
 */
#include "parallel/parfor_transformer.h"

#include <cstring>

#include <fl/scope_guard.h>

#include "diagnostics/doclink.h"
#include "diagnostics/msgid_exception.h"
#include "frontend/text/string_literals.h"
#include "m2ir/generated_names.h"
#include "m2ir/messages.h"
#include "m2ir/source_regions.h"
#include "parallel/transparent_statement.h"

namespace lt = ORVANT::legacy_two_part;
namespace sl = string_literals;

namespace {

template <class T>
const std::vector<std::basic_string<T>>& no_names() {
  // A function-local static, so the constructor can bind a reference to it when local_functions is
  // null. Both arms of that conditional are then lvalues and no vector is copied.
  static const std::vector<std::basic_string<T>> none;
  return none;
}

}  // namespace

// Members are initialized in the order the class declares them, not in the order written here. The
// scanner has to stay declared ahead of the catalysts, since its MakeCatalyst makes them. The loop
// is held by pointer and the options by reference, so both must outlive this object.
template <class T>
ParforTransformer_T<T>::ParforTransformer_T(_M_to_IR_T<T>* context, term_node* loop_term,
                                            ProtectedTermVector& option_terms, std::uint64_t statement_start,
                                            std::uint64_t statement_end, _variable_list** variables,
                                            _term_list** definitions, const names* local_functions)
    : ctx(context),
      builtins(context->builtin_context),
      loop(loop_term),
      options(option_terms),
      scanner(context, loop_term, local_functions != nullptr ? *local_functions : no_names<T>()),
      position(mps_position(loop_term)),
      start(statement_start),
      end(statement_end),
      variables_made(variables),
      definitions_made(definitions),
      detached_terms(context->ir_context),
      concat_reduction_variables(ctx_allocator(context->memory_context)),
      consume_catalyst(scanner.MakeCatalyst(sl::CONSUME<T>::value)),
      supply_catalyst(scanner.MakeCatalyst(sl::SUPPLY<T>::value)),
      reduce_catalyst(scanner.MakeCatalyst(sl::REDUCE<T>::value)),
      concat_catalyst(scanner.MakeCatalyst(sl::CONCAT<T>::value)),
      f_catalyst(scanner.MakeCatalyst(sl::F_CAPS<T>::value)),
      nil_catalyst(scanner.MakeCatalyst(sl::NIL<T>::value)),
      reduction_without_identity_catalyst(scanner.MakeCatalyst(sl::REDUCTION_WITHOUT_IDENTITY<T>::value)),
      broadcast_lcv_catalyst(scanner.MakeCatalyst(sl::BROADCAST_LCV<T>::value)),
      broadcast_colonobj_catalyst(scanner.MakeCatalyst(sl::BROADCAST_COLONOBJ<T>::value)) {}

int parfor_dump_switch = 0;

template <class T>
term_node* ParforTransformer_T<T>::Transform() {
  // Has to come first: the dumps, the reduction set and both builders below read what the scan
  // collects.
  scanner.Scan();
  if (parfor_dump_switch != 0) {
    scanner.DumpClasses();
    scanner.Dump();
  }
  // The argument false selects the noncommutative reductions, the kind MakeReduce names concat.
  for (variable_node* v : scanner.GetReductionVars(false)) concat_reduction_variables.insert(v);
  // This wraps reductions inside the loop term itself, so it must run before MakeF clones the
  // body. Run later, it would leave F with a copy whose reductions are not wrapped.
  AddReductionWithoutIdentityCatalyst();
  term_node* sequence = NewApplication(mps_common_constant(ctx->common_context, mps_common::sequence), position, 2);
  // Covers both builders: if MakeParallelFunction throws, the slice check is already an operand of
  // the sequence and is deleted along with it.
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ctx->ir_context, sequence); });
  // The check is the first operand of the sequence, ahead of the parallel call, so that the inputs
  // are looked at before the loop is handed out.
  Append(sequence, MakeSliceCheck());
  Append(sequence, MakeParallelFunction());
  release.cancel();
  return sequence;
}

template <class T>
void ParforTransformer_T<T>::ThrowPcodeScriptError(_M_to_IR_T<T>* context) {
  using refusal = lt::mir_parfor_not_supported_in_pcode_script_files;
  // The function is declared [[noreturn]], so this call must not come back; returning here would
  // be undefined behaviour.
  mxErrMsgId(refusal(mir_narrow_argument(context->file_name), doc_link_for<refusal>()));
}

// ---- Small terms ----

template <class T>
term_node* ParforTransformer_T<T>::Catalyst(_constant* c, unsigned long at) const {
  return mps_new_constant_term(ctx->ir_context, at, c);
}

// The head term is guarded until the application has taken it. After that the application owns it,
// and deleting the application recursively deletes the head too.
template <class T>
term_node* ParforTransformer_T<T>::NewApplication(_constant* head, unsigned long at, unsigned long room) const {
  term_node* head_term = mps_new_constant_term(ctx->ir_context, at, head);
  fl::util::scope_guard release([&] { mps_delete_term(ctx->ir_context, head_term); });
  term_node* app = mps_new_protected_application(ctx->ir_context, at, room, head_term);
  release.cancel();
  return app;
}

template <class T>
term_node* ParforTransformer_T<T>::NewList(unsigned long at) const {
  return NewApplication(mps_common_constant(ctx->common_context, mps_common::list), at, 2);
}

// The operand belongs to this function from the moment of the call, whether appending works or
// not. A caller can therefore pass a freshly built term directly, but must cancel its own guard on
// that term first, or a failure would delete it twice.
template <class T>
void ParforTransformer_T<T>::Append(term_node* app, term_node* operand) const {
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ctx->ir_context, operand); });
  mps_append_operand(ctx->ir_context, app, operand);
  release.cancel();
}

// The plain integer term is guarded just until the conversion wraps it. From then on it is part of
// the returned term and must not be deleted separately.
template <class T>
term_node* ParforTransformer_T<T>::IntegerOne(unsigned long at) const {
  term_node* one = mps_make_int_constant_term(ctx->common_context, at, 1);
  fl::util::scope_guard release([&] { mps_delete_term(ctx->ir_context, one); });
  term_node* array = mps_make_int_to_mxarray(builtins, one);
  release.cancel();
  return array;
}

template <class T>
term_node* ParforTransformer_T<T>::VariableTerm(variable_node* v, unsigned long at) const {
  return mps_new_variable_term(ctx->ir_context, at, v);
}

template <class T>
term_node* ParforTransformer_T<T>::MakeBool(bool b) const {
  return mps_make_bool_constant_term(ctx->common_context, position, b);
}

template <class T>
term_node* ParforTransformer_T<T>::Null() const {
  return Catalyst(mps_builtin_constant(builtins, mps_builtin::null), position);
}

// Operand 2 of the loop term is its range. It is cloned because the loop stays the caller's, and
// appending the original would put one term under two parents.
template <class T>
void ParforTransformer_T<T>::AddRange(term_node* app) {
  Append(app, mps_clone_term(ctx->ir_context, Operand(loop, 2)));
}

template <class T>
void ParforTransformer_T<T>::AddIndexVariable(term_node* app) {
  Append(app, VariableTerm(scanner.LoopVariable(), 0));
}

template <class T>
void ParforTransformer_T<T>::FillApplicationWithClone(term_node* app, term_node* t) {
  Append(app, mps_clone_term(ctx->ir_context, t));
}

// The constant is built from narrow characters with an explicit length, whatever the width of T,
// so the name is converted first.
template <class T>
term_node* ParforTransformer_T<T>::MakeProcedureTerm(const T* name) {
  const char* narrow = ctx->to_narrow(name);
  const mps_string_value value{narrow, std::strlen(narrow)};
  _constant* procedure =
      mps_new_constant(ctx->type_context, mps_builtin_type(builtins, mps_builtin::procedure_type), &value);
  // This guard is never cancelled. It drops the creating reference on success as well as on
  // failure; the return value is made before the guard runs, and the term holds its own reference
  // to the constant.
  fl::util::scope_guard release([&] { mps_delete_constant(ctx->type_context, procedure); });
  return mps_new_constant_term(ctx->ir_context, position, procedure);
}

template <class T>
void ParforTransformer_T<T>::Define(variable_node* function, term_node* definition, _variable_list* function_list,
                                    _term_list* definition_list) {
  // The definition first; should the variable then fail to go in, the
  // definition comes out again, so the two lists stay in step.
  mps_grow_fill_term_list(ctx->ir_context, definition_list, definition);
  try {
    mps_grow_fill_variable_list(ctx->ir_context, function_list, function);
  } catch (...) {
    // Takes the entry back out without deleting the term: with 3 definitions before the call, the
    // count goes to 4 and back to 3. The definition still belongs to the caller's guard, which
    // deletes it as the exception passes through.
    --definition_list->count;
    throw;
  }
}

template <class T>
void ParforTransformer_T<T>::DefineInScope(variable_node* function, term_node* definition) {
  // The lists of the scope being translated; outside any body, the file's.
  if (ctx->body_variables != nullptr && ctx->body_terms != nullptr) {
    // Both lists must be present. If either is null the function and its definition go to the
    // file's lists together, so a pair is never split between two scopes.
    Define(function, definition, ctx->body_variables, ctx->body_terms);
  } else {
    Define(function, definition, ctx->generated_function_variables, ctx->generated_function_definitions);
  }
}

// ---- The replacement ----

template <class T>
term_node* ParforTransformer_T<T>::MakeSliceCheck() {
  term_node* assignment = NewApplication(mps_builtin_constant(builtins, mps_builtin::assign_ans), position, 2);
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ctx->ir_context, assignment); });
  Append(assignment, mps_ans_variable_term(ctx, position));

  _constant* function =
      parfor_function_constant(ctx, sl::PARFOR_SLICED_FCNHDL_CHECK<T>::value, mps_builtin::m_ans_function_type);
  fl::util::scope_guard release_function([&] { mps_delete_constant(ctx->type_context, function); });
  // Two operands go in for each input variable, its name as text and a reference to it, so inputs
  // x and y need room for 4. With no input variables the call is still built, with no operands.
  term_node* call = NewApplication(function, position, 2 * scanner.GetInputVars().size());
  // The application's head term now holds its own reference to the function constant, so the
  // creating reference can be dropped here instead of at the end of the scope.
  release_function.invoke();
  fl::util::scope_guard release_call([&] { mps_delete_term_recursively(ctx->ir_context, call); });
  for (variable_node* v : scanner.GetInputVars()) {
    term_node* text = mps_make_constant_string_term(ctx->common_context, position, v->name);
    fl::util::scope_guard release_text([&] { mps_delete_term_recursively(ctx->ir_context, text); });
    term_node* literal = mps_new_constant_application_M_builtin_constant(
        builtins, position, mps_builtin_constant(builtins, mps_builtin::string_to_mxarray), {text});
    // The literal has taken the text term in. Cancelling before Append matters, because Append
    // deletes the literal, text included, if it fails.
    release_text.cancel();
    Append(call, literal);
    term_node* reference =
        NewApplication(mps_builtin_constant(builtins, mps_builtin::variable_reference), position, 1);
    // The reference goes into the call before its variable goes into the reference. If the next
    // Append throws, release_call reaches the reference through the call, so it needs no guard of
    // its own.
    Append(call, reference);
    Append(reference, VariableTerm(v, position));
  }
  release_call.cancel();
  Append(assignment, call);
  release.cancel();
  return assignment;
}

template <class T>
term_node* ParforTransformer_T<T>::MakeParallelFunction() {
  // The 14 counts the fixed operands: R and S from AddReductionReturnVariables and the twelve that
  // follow. With three options there is room for 17. Operands are told apart by position, so the
  // order of the calls below is part of the form and must match what the later passes expect.
  term_node* app = NewApplication(scanner.ParallelFunctionCatalyst(), position, 14 + options.size());
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ctx->ir_context, app); });
  AddReductionReturnVariables(app);
  Append(app, mps_ans_variable_term(ctx, position));
  AddRange(app);
  Append(app, MakeF());
  AddVarList(app, scanner.GetBroadcastVars(), false);
  Append(app, MakeConsume());
  Append(app, MakeSupply());
  // Two triples of the same shape follow: function, reductions, identities, first for the
  // commutative kind and then for the concat kind. A kind without reductions still fills its
  // function place with nil, so the operands behind it keep their positions.
  Append(app, MakeReduce(true));
  AddReductions(app, true);
  AddIdentity(app, true);
  Append(app, MakeReduce(false));
  AddReductions(app, false);
  AddIdentity(app, false);
  // The options come last because their number varies. They are cloned, so the caller's vector
  // keeps its own terms.
  for (term_node* option : options) FillApplicationWithClone(app, option);
  release.cancel();
  return app;
}

template <class T>
term_node* ParforTransformer_T<T>::MakeF() {
  // In printf terms %% is a literal percent sign and %d a number, so the number 7 gives F%7, or
  // makeF%7 when there are broadcast variables. The percent sign also matters to the scanner: its
  // NestedFunctionName refuses names that contain one.
  const char* format = scanner.GetBroadcastVars().empty() ? "F%%%d" : "makeF%%%d";
  const T* name = GenName(format, 1);
  _ir_context* ir = ctx->ir_context;
  variable_node* function = mps_new_function_variable(ctx, name, 0);
  fl::util::scope_guard release_function([&] { mps_delete_variable(ir, function); });
  // One cloner serves the lists and TransformBody alike. A second cloner would give the body
  // variables that no list of F declares.
  VariableCloner cloner(ctx);
  DefaultCloner self;

  term_node* definition = NewApplication(f_catalyst, 0, 21);
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ir, definition); });
  Append(definition, VariableTerm(function, 0));
  Append(definition, VariableTerm(scanner.LoopVariable(), 0));
  // The loop variable appears twice, as itself and as its clone. This also makes the clone ahead
  // of the body, where TransformBody gets the same one for the loop variable.
  Append(definition, VariableTerm(cloner(scanner.LoopVariable()), 0));
  Append(definition, MakeBool(scanner.RunWorkerLoopForward()));
  Append(definition, VariableTerm(scanner.ContinueVariable(), 0));
  // From here many lists come in pairs, first the variables themselves and then their clones, both
  // taken from the same scanner lists. That ties a name outside F to its counterpart inside, so
  // the two calls of a pair must be kept on the same lists.
  AddVarList(definition, scanner.GetTemporaryVars(), scanner.GetBroadcastLcvVars(), self, false);
  AddVarList(definition, scanner.GetTemporaryVars(), scanner.GetBroadcastLcvVars(), cloner, false);
  AddVarList(definition, scanner.GetTemporaryVarsWithoutTopLevelAssignments(), self, false);
  AddVarList(definition, scanner.GetReductionVars(true), self, false);
  AddVarList(definition, scanner.GetReductionVars(true), cloner, false);
  AddVarList(definition, scanner.GetReductionVars(false), self, false);
  AddVarList(definition, scanner.GetReductionVars(false), cloner, false);
  AddIdentity(definition, false);
  // For the sliced variables F lists just the clones. Their originals are named in the definitions
  // of consume and supply, which MakeSliceMover builds.
  AddVarList(definition, scanner.GetInputVars(), cloner, false);
  AddVarList(definition, scanner.GetOutputVars(), cloner, false);
  AddVarList(definition, scanner.GetInputOutputVars(), cloner, false);
  AddVarList(definition, scanner.GetBroadcastVars(), self, false);
  AddVarList(definition, scanner.GetBroadcastVars(), cloner, false);
  AddAnonymousFunctions(definition);

  // The body of F: the statement's own body, its broadcast loop variables
  // marked, copied and rewritten for the workers.
  AddBroadcastLcvCatalysts(scanner.ParforBody(), false);
  // The marking above works on the original body and must come before this copy, or F would lack
  // the marks. The rewriting below must work on the copy: the original stays the caller's, and the
  // reductions the scanner recorded point at terms that MakeReduce reads later.
  term_node* body = mps_clone_term(ir, scanner.ParforBody());
  fl::util::scope_guard release_body([&] { mps_delete_term_recursively(ir, body); });
  TransformBody(body, cloner);
  release_body.cancel();
  Append(definition, body);

  // F goes to the file's lists even while a body is being translated, unlike the support
  // functions, which use DefineInScope. The two guards are cancelled only after this succeeds; if
  // it throws, neither list keeps its entry and the guards still delete both objects.
  Define(function, definition, ctx->generated_function_variables, ctx->generated_function_definitions);
  release.cancel();
  release_function.cancel();
  return MakeProcedureTerm(name);
}

// Shared by consume and supply, which differ in catalyst, name format, the extra variable list and
// the position given to the function's own term.
template <class T>
term_node* ParforTransformer_T<T>::MakeSliceMover(_constant* catalyst, const char* format, const variables& vars,
                                                  unsigned long first_position) {
  const T* name = GenName(format, 0);
  _ir_context* ir = ctx->ir_context;
  variable_node* function = mps_new_function_variable(ctx, name, 0);
  fl::util::scope_guard release_function([&] { mps_delete_variable(ir, function); });
  term_node* definition = NewApplication(catalyst, position, 6);
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ir, definition); });
  Append(definition, VariableTerm(function, first_position));
  Append(definition, VariableTerm(scanner.LoopVariable(), 0));
  // Variables that are both input and output are listed in both functions, ahead of the one-way
  // ones. With x as input, y as output and z as both, supply lists z and then x, while consume
  // lists z and then y. Each list is followed by its slice subscripts.
  AddVarList(definition, scanner.GetInputOutputVars(), true);
  AddSliceSubscripts(definition, scanner.GetInputOutputVars());
  AddVarList(definition, vars, false);
  AddSliceSubscripts(definition, vars);
  DefineInScope(function, definition);
  release.cancel();
  release_function.cancel();
  return MakeProcedureTerm(name);
}

template <class T>
term_node* ParforTransformer_T<T>::MakeConsume() {
  // Nil stands for having nothing to bring back from the workers. Input-output variables alone are
  // enough to need the function, which then carries an empty output list.
  if (scanner.GetOutputVars().empty() && scanner.GetInputOutputVars().empty()) return NilCatalystTerm();
  return MakeSliceMover(consume_catalyst, "consume%%%d", scanner.GetOutputVars(), 0);
}

template <class T>
term_node* ParforTransformer_T<T>::MakeSupply() {
  // The mirror of MakeConsume: a loop that slices no input, such as one that just fills y(i), gets
  // nil here while still having a consume function.
  if (scanner.GetInputVars().empty() && scanner.GetInputOutputVars().empty()) return NilCatalystTerm();
  return MakeSliceMover(supply_catalyst, "supply%%%d", scanner.GetInputVars(), position);
}

template <class T>
term_node* ParforTransformer_T<T>::MakeReduce(bool commutative) {
  const auto& reductions = scanner.GetReductions(commutative);
  const auto& list = reductions.GetReductionList();
  // A single reduction with a single identity needs no generated function, since its own function
  // can do the combining: s = s + a(i) may pass a clone of the plus term. Two reductions, such as
  // a sum and a product, go on to a generated function that handles them together. An empty list
  // fails this test, so front() is not called on it.
  if (list.size() == 1 && reductions.GetIdentityTerms().size() == 1) {
    return mps_clone_term(ctx->ir_context, list.front()->function_term);
  }
  if (list.empty()) return NilCatalystTerm();
  const T* name = GenName(commutative ? "reduce%%%d" : "concat%%%d", 0);
  _ir_context* ir = ctx->ir_context;
  variable_node* function = mps_new_function_variable(ctx, name, 0);
  fl::util::scope_guard release_function([&] { mps_delete_variable(ir, function); });
  term_node* definition = NewApplication(commutative ? reduce_catalyst : concat_catalyst, position, 3);
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ir, definition); });
  Append(definition, VariableTerm(function, 0));
  AddReductions(definition, commutative);
  AddIdentity(definition, commutative);
  // The definition is complete before it is listed, and the guards stay armed until both lists
  // hold their entry.
  DefineInScope(function, definition);
  release.cancel();
  release_function.cancel();
  return MakeProcedureTerm(name);
}

// Hands the loop to the conversion shared by transparent statements, with this transformer as its
// template argument. The names are passed by address, so the pointer is not null on this path.
template <class T>
term_node* mps_convert_parfor(_M_to_IR_T<T>* context, term_node* loop, ProtectedTermVector& options,
                              unsigned long start, unsigned long end, _variable_list** variables,
                              _term_list** definitions, std::vector<std::basic_string<T>>& names) {
  return mps_convert_transparent_stmt<T, ParforTransformer_T<T>>(context, loop, options, start, end, variables,
                                                                  definitions, &names);
}

// The members are defined in this source file, so other translation units can link to them only if
// they are instantiated here for both widths. They are named one by one because other members of
// the class have no definition here; a member added to this file needs its own line.
#define MFE_PARFOR_TRANSFORMER(T)                                                                        \
  template ParforTransformer_T<T>::ParforTransformer_T(_M_to_IR_T<T>*, term_node*, ProtectedTermVector&, \
                                                       std::uint64_t, std::uint64_t, _variable_list**,  \
                                                       _term_list**, const names*);                     \
  template term_node* ParforTransformer_T<T>::Transform();                                               \
  template void ParforTransformer_T<T>::ThrowPcodeScriptError(_M_to_IR_T<T>*);                           \
  template term_node* ParforTransformer_T<T>::Catalyst(_constant*, unsigned long) const;                 \
  template term_node* ParforTransformer_T<T>::NewApplication(_constant*, unsigned long, unsigned long) const; \
  template term_node* ParforTransformer_T<T>::NewList(unsigned long) const;                              \
  template void ParforTransformer_T<T>::Append(term_node*, term_node*) const;                            \
  template term_node* ParforTransformer_T<T>::IntegerOne(unsigned long) const;                           \
  template term_node* ParforTransformer_T<T>::VariableTerm(variable_node*, unsigned long) const;         \
  template term_node* ParforTransformer_T<T>::MakeBool(bool) const;                                      \
  template term_node* ParforTransformer_T<T>::Null() const;                                              \
  template void ParforTransformer_T<T>::AddRange(term_node*);                                            \
  template void ParforTransformer_T<T>::AddIndexVariable(term_node*);                                    \
  template void ParforTransformer_T<T>::FillApplicationWithClone(term_node*, term_node*);                \
  template term_node* ParforTransformer_T<T>::MakeProcedureTerm(const T*);                               \
  template void ParforTransformer_T<T>::Define(variable_node*, term_node*, _variable_list*, _term_list*); \
  template void ParforTransformer_T<T>::DefineInScope(variable_node*, term_node*);                      \
  template term_node* ParforTransformer_T<T>::MakeSliceCheck();                                          \
  template term_node* ParforTransformer_T<T>::MakeParallelFunction();                                    \
  template term_node* ParforTransformer_T<T>::MakeF();                                                   \
  template term_node* ParforTransformer_T<T>::MakeSliceMover(_constant*, const char*, const variables&,  \
                                                             unsigned long);                             \
  template term_node* ParforTransformer_T<T>::MakeConsume();                                             \
  template term_node* ParforTransformer_T<T>::MakeSupply();                                              \
  template term_node* ParforTransformer_T<T>::MakeReduce(bool);                                          \
  template MFE_API term_node* mps_convert_parfor<T>(_M_to_IR_T<T>*, term_node*, ProtectedTermVector&,    \
                                                    unsigned long, unsigned long, _variable_list**,      \
                                                    _term_list**, std::vector<std::basic_string<T>>&);
MFE_PARFOR_TRANSFORMER(char)
MFE_PARFOR_TRANSFORMER(char16_t)
#undef MFE_PARFOR_TRANSFORMER
