/*
 * Builds a few terms that stand for no ordinary expression of their own: a call of `eval` on a
 * piece of source text, a read of the `ans` variable, and a function body wrapped in a builtin
 * marker. It also discards collected anonymous-function definitions and prints a term for
 * debugging. Where a term is built in steps, a guard holds each new object and is cancelled only
 * after the next maker has returned, so an exception releases what has not yet been passed on.
 */
#include "m2ir/source_regions.h"

#include <fl/scope_guard.h>
#include <array/mx_array.h>
#include <ir/ir_arrays.h>
#include <ir/ir_builders.h>
#include <ir/ir_constants.h>
#include <ir/ir_terms.h>
#include <ir/ir_unparse.h>

#include "m2ir/procedure_constants.h"
#include "m2ir/symbol_table.h"

namespace {

// Overloaded on the character type so that the template below can call one name for both
// encodings. The length is passed along, so the text may be a slice of a larger buffer without a
// terminator.
mxArray_tag* make_string_array(const char* text, unsigned long length) {
  return matrix::detail::noninlined::mx_array_api::mxCreateStringFromNChars_UTF8(text, length);
}
mxArray_tag* make_string_array(const char16_t* text, unsigned long length) {
  return matrix::detail::noninlined::mx_array_api::mxCreateStringFromNChars_UTF16(text, length);
}

}  // namespace

template <class T>
term_node* mps_eval_string_region(_M_to_IR_T<T>* context, const T* text, unsigned long length, unsigned long position,
                                  bool statement) {
  // Ownership moves along a chain: the array into the constant, the constant into the operand, the
  // operand into the call. The region `x = 1` ends up as eval('x = 1').
  mxArray_tag* array = make_string_array(text, length);
  fl::util::scope_guard release_array([&] { mxDestroyArray(array); });
  _constant* string = mps_create_mxarray_constant(context->builtin_context, array);
  release_array.cancel();
  fl::util::scope_guard release_string([&] { mps_delete_constant(context->type_context, string); });
  term_node* operand = mps_make_constant_reference_term(context->common_context, position, string);
  release_string.cancel();
  fl::util::scope_guard release_operand([&] { mps_delete_term_recursively(context->ir_context, operand); });

  // "eval" is recorded as called, and its function constant is the one the
  // called procedures keep beside its procedure (borrowed): every evaluated
  // region of every translation finds the one made for the first.
  _constant* const function = mir_literal_function_constant(context, "eval", statement);
  term_node* call =
      mps_new_constant_application_M_builtin_constant(context->builtin_context, position, function, {operand});
  release_operand.cancel();
  return call;
}

template <class T>
term_node* mps_ans_variable_term(_M_to_IR_T<T>* context, unsigned long position) {
  _symbol_entry_T<T>** slot = mir_symbol_slot(context, context->ans_name);
  const unsigned level = mps_inner_static_level(context);
  _symbol_entry_T<T>* entry = slot != nullptr ? *slot : nullptr;
  // Code with a file name needs an `ans` of its own level: if it runs at level 2 and finds one of
  // level 1, it pushes a new local that hides it. Without a file name, the entry found is used
  // whatever its level.
  if (entry == nullptr || (context->file_name != nullptr && entry->static_level != level)) {
    entry =
        mps_push_new_local(context, context->ans_name, mir_symbol_variable, level, context->implicit_variables, slot);
  }
  return mps_new_variable_term(context->ir_context, position, entry->variable);
}

template <class T>
term_node* mps_tag_function_body_for_tvo(_M_to_IR_T<T>* context, term_node* body) {
  term_node* head = mps_new_constant_term(
      context->ir_context, 0, mps_builtin_constant(context->builtin_context, mps_builtin::tvo_function_body));
  // Only the head is guarded; if making the application raises, this function does not release
  // `body`.
  fl::util::scope_guard release_head([&] { mps_delete_term(context->ir_context, head); });
  term_node* tagged = mps_new_application(context->ir_context, 0, head, {body});
  release_head.cancel();
  return tagged;
}

template <class T>
void mps_destroy_parfor_anonymous_function_defns(_M_to_IR_T<T>* context, _term_list** definitions) {
  _term_list* list = *definitions;
  while (list->count > 0) {
    // The count drops before the deletion, so the list no longer includes a term being deleted.
    // The context's count of anonymous functions falls by one for each, and the emptied list
    // itself is not freed.
    term_node* definition = list->terms[--list->count];
    mps_delete_term_recursively(context->ir_context, definition);
    --context->anonymous_function_count;
  }
}

template <class T>
void dump(_M_to_IR_T<T>* context, term_node* term) {
  mps_dbg_unparse_term(context->ir_context, context->type_io_context, term);
}

// The templates are defined in this source file, so other sources can link only to the instances
// listed here; a new function needs a line in this macro to exist for both character types.
#define MFE_M2IR_REGIONS(T)                                                                                            \
  template MFE_API term_node* mps_eval_string_region<T>(_M_to_IR_T<T>*, const T*, unsigned long, unsigned long, bool); \
  template MFE_API term_node* mps_ans_variable_term<T>(_M_to_IR_T<T>*, unsigned long);                                 \
  template MFE_API term_node* mps_tag_function_body_for_tvo<T>(_M_to_IR_T<T>*, term_node*);                            \
  template MFE_API void mps_destroy_parfor_anonymous_function_defns<T>(_M_to_IR_T<T>*, _term_list**);                  \
  template void dump<T>(_M_to_IR_T<T>*, term_node*);
MFE_M2IR_REGIONS(char)
MFE_M2IR_REGIONS(char16_t)
#undef MFE_M2IR_REGIONS
