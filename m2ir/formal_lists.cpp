/*
 * Makes IR variables for a function's formal names, appending them to the caller's lists, and
 * builds the term that checks one output. The names arrive interned, so repeats and names shared
 * by both sides are found by comparing pointers. Ownership is tracked by hand: scope guards hold a
 * new variable or term until the list or the enclosing term has taken it, and are then cancelled.
 * M names may be of either character type, but the IR variables get narrow ones.
 */
#include "m2ir/formal_lists.h"

#include <boost/container/small_vector.hpp>
#include <fl/scope_guard.h>
#include <ir/ir_builders.h>
#include <ir/ir_terms.h>
#include <ir/ir_variables.h>

#include "diagnostics/msgid_exception.h"
#include "frontend/text/text_utils.h"
#include "m2ir/messages.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

// Whether a later name is names[i] (interned names compare by pointer).
template <class T>
bool repeats_later(const T** names, int count, int i) {
  // Searching forward means the first of two equal names is the one refused. For a, b, a the
  // search at i = 0 finds j = 2 and the error comes before any variable is made; for b, a, a the
  // variable of b is already in the list.
  for (int j = i + 1; j < count; ++j) {
    if (names[j] == names[i]) return true;
  }
  return false;
}

// The list takes the new variable's only reference.
template <class T>
void append_variable(_M_to_IR_T<T>* context, _variable_list* list, const T* name, mps_builtin type) {
  variable_node* v = mps_new_variable_with_annotation(
      context->ir_context, mps_builtin_type(context->builtin_context, type), context->to_narrow(name));
  fl::util::scope_guard release([&] { mps_delete_variable(context->ir_context, v); });
  mps_fill_variable_list(context->ir_context, list, v);
  release.cancel();
}

// The interned name followed by "%in", put together in place for the
// lengths most names have.
template <class T>
const T* input_output_name(_M_to_IR_T<T>* context, const T* name) {
  // The suffix carries its own terminator, so text.data() can be interned as a C string. A name of
  // 60 units plus these 4 just fills the 64 kept in place; a longer one goes to the heap.
  constexpr T suffix[] = {T('%'), T('i'), T('n'), T(0)};
  const std::size_t length = m_parser::strlen(name);
  boost::container::small_vector<T, 64> text(name, name + length);
  text.insert(text.end(), std::begin(suffix), std::end(suffix));
  return context->intern_name(text.data());
}

}  // namespace

template <class T>
void mps_fill_input_output_lists(_M_to_IR_T<T>* context, unsigned long position, int input_count, const T** input_names,
                                 _variable_list* inputs, int output_count, const T** output_names,
                                 _variable_list* outputs) {
  for (int i = 0; i < output_count; ++i) {
    if (repeats_later(output_names, output_count, i)) {
      mxErrMsgId(
          lt::mir_error_repeated_output(mir_location_text(context, position), mir_narrow_argument(output_names[i])));
    }
    append_variable(context, outputs, output_names[i], mps_builtin::variable_type);
  }
  for (int i = 0; i < input_count; ++i) {
    if (repeats_later(input_names, input_count, i)) {
      mxErrMsgId(
          lt::mir_error_repeated_input(mir_location_text(context, position), mir_narrow_argument(input_names[i])));
    }
    bool also_output = false;
    // With output x and inputs x, y, the search matches x, which becomes x%in, while y keeps its
    // name. The output x was already appended under its plain name, so the two variables stay
    // distinct.
    for (int j = 0; j < output_count && !also_output; ++j) also_output = output_names[j] == input_names[i];
    if (also_output) {
      append_variable(context, inputs, input_output_name(context, input_names[i]), mps_builtin::input_output_type);
    } else {
      append_variable(context, inputs, input_names[i], mps_builtin::variable_type);
    }
  }
}

template <class T>
term_node* mps_make_validate_output(_M_to_IR_T<T>* context, unsigned long position, variable_node* output, int index) {
  _ir_context* ir = context->ir_context;
  _common_context* common = context->common_context;
  _common_context_M_builtin* builtins = context->builtin_context;
  term_node* head = mps_new_constant_term(ir, position, mps_builtin_constant(builtins, mps_builtin::validate_output));
  fl::util::scope_guard release_head([&] { mps_delete_term(ir, head); });
  // The 5 has to match the number of operands appended below.
  term_node* check = mps_new_protected_application(ir, position, 5, head);
  // The application owns its head from here on, so the head's guard is dropped before the guard of
  // the whole term is armed; with both active, a failure would delete the head twice.
  release_head.cancel();
  fl::util::scope_guard release([&] { mps_delete_term_recursively(ir, check); });

  mps_append_operand(ir, check, mps_make_dereference(common, position, output));
  mps_append_operand(ir, check, context->small_ints.term(position, index));
  term_node* requested = mps_new_constant_application_M_builtin_constant(
      builtins, position, mps_builtin_constant(builtins, mps_builtin::nargout), {});
  fl::util::scope_guard release_requested([&] { mps_delete_term_recursively(ir, requested); });
  term_node* converted = mps_new_constant_application_M_builtin_constant(
      builtins, position, mps_builtin_constant(builtins, mps_builtin::mxarray_to_int), {requested});
  release_requested.cancel();
  mps_append_operand(ir, check, converted);
  mps_append_operand(ir, check, mps_new_constant_term(ir, position, context->name_texts.text_of(output->name)));
  // Without a function frame, or with a frame that has no variable, the name falls back to empty
  // text, so the check still gets its fifth operand.
  const char* function = context->function_frame != nullptr && context->function_frame->variable != nullptr
                             ? context->function_frame->variable->name
                             : "";
  mps_append_operand(ir, check, mps_new_constant_term(ir, position, context->name_texts.text_of(function)));
  release.cancel();
  return check;
}

#define MFE_M2IR_FORMAL_LISTS(T)                                                                                       \
  template MFE_API void mps_fill_input_output_lists<T>(_M_to_IR_T<T>*, unsigned long, int, const T**, _variable_list*, \
                                                       int, const T**, _variable_list*);                               \
  template MFE_API term_node* mps_make_validate_output<T>(_M_to_IR_T<T>*, unsigned long, variable_node*, int);
MFE_M2IR_FORMAL_LISTS(char)
MFE_M2IR_FORMAL_LISTS(char16_t)
#undef MFE_M2IR_FORMAL_LISTS
