// The parfor lowering's lists of variables, the clones F's variables get,
// the slices handed to consume and supply, and the body of F, in which a
// sliced variable is indexed inside its slice.
#include <fl/scope_guard.h>

#include "frontend/text/string_literals.h"
#include "m2ir/procedure_constants.h"
#include "parallel/parfor_transformer.h"

template <class T>
ParforTransformer_T<T>::VariableCloner::VariableCloner(_M_to_IR_T<T>* context)
    : ctx(context), clones(ctx_allocator(context->memory_context)) {}

// The map releases the clones only. The source variables that serve as keys are not released here,
// so a cloner takes no hold on them.
template <class T>
ParforTransformer_T<T>::VariableCloner::~VariableCloner() {
  for (auto& [v, clone] : clones) mps_delete_variable(ctx->ir_context, clone);
}

// The first call for a variable makes its clone and later calls return the same one. TransformBody
// relies on this: a name it puts in the body matches the one that a list built with the same
// cloner carries.
template <class T>
variable_node* ParforTransformer_T<T>::VariableCloner::operator()(variable_node* v) {
  auto found = clones.find(v);
  if (found != clones.end()) return found->second;
  variable_node* clone = v->annotation != nullptr
                             ? mps_new_variable_with_annotation(ctx->ir_context, v->annotation, v->name)
                             : mps_new_variable(ctx->ir_context, v->name);
  // Until emplace succeeds the map does not know the clone, so the guard releases it if the
  // insertion throws.
  fl::util::scope_guard release([&] { mps_delete_variable(ctx->ir_context, clone); });
  clones.emplace(v, clone);
  release.cancel();
  return clone;
}

// Builds one list term with an entry per variable, in the order of `vars`, and appends it to `app`
// only when complete. An entry is the cloner's variable or, with `flag` set and no reference to
// the variable, a pair: a variable whose slice position is 2 gives (v, 2).
template <class T>
template <class Cloner>
void ParforTransformer_T<T>::AddVarList(term_node* app, const variables& vars, Cloner& cloner, bool flag) {
  term_node* list = NewList(0);
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ctx->ir_context, list); });
  for (variable_node* v : vars) {
    term_node* t = VariableTerm(cloner(v), 0);
    if (flag && !scanner.HasReferences(v)) {
      // Never read: the variable goes with the position of its loop-index subscript.
      fl::util::scope_guard release_t([&] { mps_delete_term_recursively(ctx->ir_context, t); });
      // `t` belongs to no list yet, so it needs its own guard while NewList can fail. Each guard
      // is cancelled just before the Append that hands its term over; cancelling later would risk
      // a double delete.
      term_node* pair = NewList(0);
      release_t.cancel();
      Append(pair, t);
      t = pair;
      fl::util::scope_guard release_pair([&] { mps_delete_term_recursively(ctx->ir_context, pair); });
      // Only the low 32 bits reach the integer constant: 2 stays 2, while a position with all of
      // them set becomes -1.
      const auto slice_position = static_cast<std::int32_t>(scanner.GetInfo(v).slice_position & 0xFFFFFFFFu);
      term_node* number = mps_make_int_constant_term(ctx->common_context, 0, slice_position);
      release_pair.cancel();
      Append(pair, number);
    }
    Append(list, t);
  }
  release.cancel();
  Append(app, list);
}

template <class T>
template <class Cloner>
void ParforTransformer_T<T>::AddVarList(term_node* app, const variables& first, const variables& second,
                                        Cloner& cloner, bool flag) {
  // The variables of `first` come before those of `second` in the one list produced, and a
  // variable present in both appears twice.
  variables both(first);
  both.insert(both.end(), second.begin(), second.end());
  AddVarList(app, both, cloner, flag);
}

// Appends one list holding an inner list of subscripts for each variable, in the order of `vars`.
// The subscripts are cloned, so the scanner's own terms stay usable for the body.
template <class T>
void ParforTransformer_T<T>::AddSliceSubscripts(term_node* app, const variables& vars) {
  _ir_context* ir = ctx->ir_context;
  term_node* outer = NewList(position);
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ir, outer); });
  for (variable_node* v : vars) {
    VariableInfo& info = scanner.GetInfo(v);
    term_node* subscripts = NewList(position);
    // The inner list joins `outer` while still empty, so the guard on `outer` also covers it if
    // filling it fails.
    Append(outer, subscripts);
    if (info.category != VariableInfo::SlicedInputOutput) {
      for (term_node* s : info.slice_subscripts) Append(subscripts, mps_clone_term(ir, s));
      continue;
    }
    // An input-output slice keeps the loop-index subscript, literal integers
    // and `end`; other subscripts take their whole dimension, or the range of
    // the broadcast loop variable they use.
    for (std::size_t k = 0; k < info.slice_subscripts.size(); ++k) {
      // The result may be another term than the one passed in, so it is stored back. Calling this
      // method therefore changes the scanner's info for input-output slices.
      term_node* s = RemoveBroadcastLcvCatalysts(info.slice_subscripts[k]);
      info.slice_subscripts[k] = s;
      term_node* range = nullptr;
      // slice_position counts from 1 and k from 0: a position of 2 selects the subscript at k ==
      // 1.
      if (k + 1 == info.slice_position || scanner.HeadIs(s, mps_builtin::int_to_mxarray) ||
          scanner.HeadIs(s, mps_builtin::end_value)) {
        Append(subscripts, mps_clone_term(ir, s));
      } else if (!scanner.ContainsBroadcastLcv(s)) {
        Append(subscripts, NewApplication(mps_builtin_constant(builtins, mps_builtin::all_indices), 0, 0));
      } else if (scanner.IsWarpInputOfBroadcastLcv(s, &range, nullptr)) {
        Append(subscripts, mps_clone_term(ir, range));
      } else {
        // The replacement edits its argument, so it works on a copy and leaves the stored
        // subscript intact.
        term_node* copy = mps_clone_term(ir, s);
        fl::util::scope_guard release_copy([&] { mps_delete_term_recursively(ir, copy); });
        copy = ReplaceBroadcastLcvWithColon(copy);
        release_copy.cancel();
        Append(subscripts, copy);
      }
    }
  }
  release.cancel();
  Append(app, outer);
}

template <class T>
bool ParforTransformer_T<T>::IsSliced(variable_node* v) {
  const VariableInfo::Category c = scanner.GetVarCategory(v);
  return c == VariableInfo::SlicedInput || c == VariableInfo::SlicedOutput || c == VariableInfo::SlicedInputOutput;
}

// Rewrites the body in place, top down. Constants and bare variables are left alone; a sliced
// variable is renamed to its clone only where it is indexed, and its subscripts are then adapted
// to the slice.
template <class T>
void ParforTransformer_T<T>::TransformBody(term_node* t, VariableCloner& cloner) {
  if (t == nullptr || mps_is_constant_term(t) || mps_is_variable_term(t)) return;
  if (mps_is_abstraction(t)) {
    TransformBody(Body(t), cloner);
    return;
  }
  _ir_context* ir = ctx->ir_context;
  // Concatenation depends on order: iterations 3, 2, 1 that each append their value would leave 3
  // 2 1. When the worker loop does not run forward, the assignment is therefore reversed, before
  // its operands are walked.
  if (scanner.HeadIs(t, mps_builtin::assign) && NumOperands(t) > 2 && mps_is_variable_term(Operand(t, 1)) &&
      concat_reduction_variables.count(Operand(t, 1)->variable) != 0 && !scanner.RunWorkerLoopForward()) {
    ReverseNoncommutativeReduction(t);
  }
  // The paren and brace heads on the left hold the variable directly as operand 1; the right-hand
  // forms hold a reference to it that must be looked through. In both, the subscripts start at
  // operand 2.
  term_node* indexed = nullptr;
  if ((scanner.HeadIs(t, mps_builtin::lparen) || scanner.HeadIs(t, mps_builtin::lbrace)) && NumOperands(t) > 1 &&
      mps_is_variable_term(Operand(t, 1))) {
    indexed = Operand(t, 1);
  } else if ((scanner.HeadIs(t, mps_builtin::rparen) || scanner.HeadIs(t, mps_builtin::rbrace)) &&
             NumOperands(t) > 1) {
    indexed = scanner.GetReferencedVariableTerm(Operand(t, 1));
  }
  // Anything but an indexed sliced variable gets the plain walk. A sliced access does not recurse:
  // the loop below settles each of its subscripts.
  if (indexed == nullptr || !IsSliced(indexed->variable)) {
    for (unsigned long i = 0; i < NumOperands(t); ++i) TransformBody(Operand(t, i), cloner);
    return;
  }
  // The category must be read now, since `indexed` is deleted a few lines further on.
  const bool input_output = scanner.GetVarCategory(indexed->variable) == VariableInfo::SlicedInputOutput;
  term_node* renamed = VariableTerm(cloner(indexed->variable), mps_position(indexed));
  mps_replace_term(ir, indexed, renamed);
  mps_delete_term_recursively(ir, indexed);

  variable_node* loop_clone = cloner(scanner.LoopVariable());
  for (unsigned long i = 2; i < NumOperands(t); ++i) {
    term_node* e = Operand(t, i);
    term_node* s = scanner.Strip(e);
    if (mps_head_constant(s) == broadcast_lcv_catalyst || scanner.HeadIs(s, mps_builtin::all_indices)) continue;
    // In A(i, 3) the slice is cut with the 3, so it has a single column and that column is number
    // 1 inside it. Only the stripped term is replaced; what wraps it in `e` stays.
    if (scanner.HeadIs(s, mps_builtin::int_to_mxarray) || scanner.HeadIs(s, mps_builtin::end_value)) {
      // Inside its slice an integer or `end` subscript is 1.
      term_node* one = IntegerOne(mps_position(s));
      mps_replace_term(ir, s, one);
      mps_delete_term_recursively(ir, s);
      continue;
    }
    variable_node* read = scanner.GetReferencedVariable(s);
    if (read == nullptr || read == scanner.LoopVariable()) {
      // This deletes `e`, and with it `s`, so neither may be used afterwards.
      ReplaceWithVariableReference(e, loop_clone);
      continue;
    }
    // AddSliceSubscripts cuts such a dimension whole when the subscript uses no broadcast loop
    // variable, so the original subscript still fits.
    if (input_output) continue;
    // Another variable: the whole of its extent, 1:1:numel(v).
    _constant* numel = mps_function_constant(ctx, t->parent, mps_new_procedure_constant(ctx, string_literals::NUMEL<T>::value));
    fl::util::scope_guard release_numel([&] { mps_delete_constant(ctx->type_context, numel); });
    term_node* count = NewApplication(numel, position, 1);
    // The application holds its own reference to the constant, so the one obtained above is given
    // back at once.
    release_numel.invoke();
    fl::util::scope_guard release_count([&] { mps_delete_term_recursively(ir, count); });
    term_node* range = NewApplication(mps_builtin_constant(builtins, mps_builtin::colon), mps_position(e), 3);
    fl::util::scope_guard release_range([&] { mps_delete_term_recursively(ir, range); });
    for (int bound = 0; bound < 2; ++bound) {
      Append(range, IntegerOne(position));
    }
    release_count.cancel();
    Append(range, count);
    release_range.cancel();
    // `e` has to leave the tree before it can become the operand of numel. It is moved, not
    // copied, and so must not be deleted here.
    mps_replace_term(ir, e, range);
    mps_append_operand(ir, count, e);  // within its room: nothing can fail
  }
}

// Consumes `t`. The reference is built completely before the tree is touched, so a failure leaves
// `t` in place; the position is saved first because `t` is gone at the end.
template <class T>
void ParforTransformer_T<T>::ReplaceWithVariableReference(term_node* t, variable_node* v) const {
  _ir_context* ir = ctx->ir_context;
  const unsigned long at = mps_position(t);
  term_node* reference = NewApplication(mps_builtin_constant(builtins, mps_builtin::variable_reference), at, 1);
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ir, reference); });
  Append(reference, VariableTerm(v, at));
  release.cancel();
  mps_replace_term(ir, t, reference);
  mps_delete_term_recursively(ir, t);
}

// Appends two lists, the variables and then the definitions, even when there is nothing to put in
// them, so `app` gains two operands either way. Each list joins `app` before it is filled and
// needs no guard of its own.
template <class T>
void ParforTransformer_T<T>::AddAnonymousFunctions(term_node* app) {
  _variable_list* made = variables_made != nullptr ? *variables_made : nullptr;
  _term_list* defined = definitions_made != nullptr ? *definitions_made : nullptr;
  term_node* functions = NewList(0);
  Append(app, functions);
  for (std::uint32_t i = 0; made != nullptr && i < made->count; ++i) {
    Append(functions, VariableTerm(made->variables[i], 0));
  }
  term_node* definitions = NewList(0);
  Append(app, definitions);
  for (std::uint32_t i = 0; defined != nullptr && i < defined->count; ++i) {
    // The definitions move into the list; their slots are emptied.
    if (defined->terms[i] == nullptr) continue;
    mps_append_operand(ctx->ir_context, definitions, defined->terms[i]);
    defined->terms[i] = nullptr;
  }
}

// The template bodies live in this source file, so other files can link only to what is
// instantiated here. AddVarList needs a line per cloner type; a new cloner or member needs its
// own.
#define MFE_PARFOR_VARIABLE_LISTS(T)                                                                             \
  template ParforTransformer_T<T>::VariableCloner::VariableCloner(_M_to_IR_T<T>*);                               \
  template ParforTransformer_T<T>::VariableCloner::~VariableCloner();                                            \
  template variable_node* ParforTransformer_T<T>::VariableCloner::operator()(variable_node*);                    \
  template void ParforTransformer_T<T>::AddVarList(term_node*, const variables&, VariableCloner&, bool);         \
  template void ParforTransformer_T<T>::AddVarList(term_node*, const variables&, DefaultCloner&, bool);          \
  template void ParforTransformer_T<T>::AddVarList(term_node*, const variables&, const variables&,               \
                                                   VariableCloner&, bool);                                       \
  template void ParforTransformer_T<T>::AddVarList(term_node*, const variables&, const variables&,               \
                                                   DefaultCloner&, bool);                                        \
  template void ParforTransformer_T<T>::AddSliceSubscripts(term_node*, const variables&);                        \
  template bool ParforTransformer_T<T>::IsSliced(variable_node*);                                                \
  template void ParforTransformer_T<T>::TransformBody(term_node*, VariableCloner&);                              \
  template void ParforTransformer_T<T>::ReplaceWithVariableReference(term_node*, variable_node*) const;          \
  template void ParforTransformer_T<T>::AddAnonymousFunctions(term_node*);
MFE_PARFOR_VARIABLE_LISTS(char)
MFE_PARFOR_VARIABLE_LISTS(char16_t)
#undef MFE_PARFOR_VARIABLE_LISTS
