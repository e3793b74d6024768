/*
 * Builds IR terms from parse-tree nodes, with both halves of an assignment and the operands of
 * calls and references going through the converters of other modules. An assignment to a plain
 * name is built directly; one to an indexed target converts the right side first, then decides
 * between deletion and indexed assignment. The functions share state in the context:
 * `expression_level` tells statements from expressions, `index_context` points at the record of
 * the current index, and `temporaries_count` carries the temporary count from one conversion to
 * the next. Partly built terms sit in `mir_term_owner` until an application takes them, so an
 * exception on the way frees them.
 */
#include "m2ir/reference_builders.h"

#include <ir/ir_term.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/calls.h"
#include "m2ir/dispatcher.h"
#include "m2ir/index_chains.h"
#include "m2ir/messages.h"
#include "m2ir/name_resolution.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/term_support.h"
#include "m2ir/value_builders.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// Whether `value` is the value of `[]` or of an empty text.
template <class T>
bool is_empty_value(_M_to_IR_T<T>* context, const term_node* value) {
  const _constant* head = mps_head_constant(value);
  if (head != nullptr) {
    // Constants are compared by address here, so an application counts as empty only if its head
    // or text operand is the shared constant itself.
    if (head == mir_builtin(context, mps_builtin::empty_matrix)) return true;
    const _constant* to_array = mps_name_to_constant(context->type_io_context, "string-to-mxarray");
    return head == to_array && value->count > 1 && mps_is_constant_term(mps_operand(value, 1)) &&
           mps_operand(value, 1)->constant == mir_common(context, mps_common::empty_text);
  }
  // From here on only a constant can qualify: an application with a head other than the two above
  // is not empty, whatever it would yield when run.
  if (!mps_is_constant_term(value)) return false;
  const _constant* c = value->constant;
  if (c->type != mps_builtin_type(context->builtin_context, mps_builtin::array_type)) return false;
  if (mps_partition_mxarray(context->builtin_context, c->value.array) != mps_partition_string) return false;
  // The conversion yields a separate constant that belongs to this function, so the length is read
  // before it is deleted.
  _constant* simple = mps_convert_mxarray_to_partition_type_constant(context->builtin_context, c);
  const bool empty = simple != nullptr && simple->value.ustring.length == 0;
  mps_delete_constant(context->type_context, simple);
  return empty;
}

// A statement-level assignment only: not where a value is required, nor in
// the translation of an expression.
template <class T>
void check_assignment_allowed(_M_to_IR_T<T>* context, const Tree<T>* node) {
  const Tree<T>* root = context->parse_root;
  // A root of one of these kinds means the whole input is an expression, so an assignment is
  // refused there even when `expression_level` is still below 0.
  const bool expression_root = root != nullptr && root->is_interior() &&
                               (root->node.kind == Tremlock || root->node.kind == ExprGoal ||
                                root->node.kind == Expression_2);
  // Statement level is any value below 0. In `a = (b = 1)` starting at -1, the outer assignment
  // passes and raises the level to 0 before converting its right side, so a nested assignment
  // checked there is refused.
  if (context->expression_level >= 0 || expression_root) {
    mxErrMsgId(lt::mir_error_assign_result(mir_node_location(context, node)));
  }
}

// The field of a dot reference: a character array of the field name, or
// the translation of a dynamic field's expression.
template <class T>
term_node* field_operand(_M_to_IR_T<T>* context, Tree<T>* dot) {
  // The two rules keep the field in different places: a plain name is the leaf at child 2, a
  // dynamic field's expression is child 3.
  if (!mir_is_rule(dot, Dot)) return convert_node(context, mir_child(dot, 3));
  Tree<T>* field = mir_child(dot, 2);
  _constant* c = mps_parse_orvant_string_to_array<T>(context->builtin_context, field->leaf.text, field->leaf.length);
  term_node* term = nullptr;
  try {
    term = mps_make_constant_reference_term(context->common_context, field->leaf.position, c);
  } catch (...) {
    // The constant is deleted only when no term could be made for it; after success it is left to
    // the term.
    mps_delete_constant(context->type_context, c);
    throw;
  }
  return mir_outputs_pending(context) ? wrap_identity(context, term, field) : term;
}

// The assignment (or deletion) of the indexed target `lhs`.
template <class T>
[[gnu::noinline]] term_node* translate_indexed_assignment(_M_to_IR_T<T>* context, Tree<T>* rhs, Tree<T>* lhs,
                                                          unsigned long position, unsigned long equals);

// Clears `index_context` on every exit.
template <class T>
struct clear_index_context {
  _M_to_IR_T<T>* context;
  // The record is a local of the function that sets the pointer, so leaving the pointer in place
  // after an exception would make it dangle. The pointer becomes null; an earlier value is not
  // restored.
  ~clear_index_context() { context->index_context = nullptr; }
};

}  // namespace

template <class T>
std::string mir_node_location(_M_to_IR_T<T>* context, const Tree<T>* node) {
  return mir_location_text(context, first_token_position_nonnull(node));
}

template <class T>
term_node* convert_outside_index(_M_to_IR_T<T>* context, int* highest, Tree<T>* node) {
  _end_index_T<T> record{};
  context->index_context = &record;
  // Declared after `record`, so it is destroyed first and the context stops pointing at the record
  // while that still exists.
  clear_index_context<T> clear{context};
  term_node* term = convert_node(context, node);
  *highest = record.highest_temporary_count;
  return term;
}

template <class T>
term_node* translate_assignment(_M_to_IR_T<T>* context, Tree<T>* node, Tree<T>* lhs, unsigned long position,
                                unsigned long equals) {
  // Must come before the increment below: at the raised level a valid statement at -1 would look
  // like one nested in an expression.
  check_assignment_allowed(context, node);
  _ir_context* ir = context->ir_context;
  ++context->expression_level;
  Tree<T>* rhs = mir_child(node, 2);
  term_node* result;
  if (lhs->is_leaf()) {
    mir_term_owner app(ir, mir_new_headed_application(ir, equals, 2, mir_builtin(context, mps_builtin::assign)));
    mps_set_position(app.get(), position);
    // The right side is converted before the target name is resolved as assigned, although the
    // target is the first operand. In `x = x + 1` the read of `x` is thus handled before the
    // assignment to it.
    mir_term_owner value(ir, convert_node(context, rhs));
    mir_append(ir, app.get(), resolve_assigned_variable(context, lhs));
    mir_append(ir, app.get(), value.release());
    result = app.release();
  } else {
    result = translate_indexed_assignment(context, rhs, lhs, position, equals);
  }
  --context->expression_level;
  return result;
}

namespace {

template <class T>
term_node* translate_indexed_assignment(_M_to_IR_T<T>* context, Tree<T>* rhs, Tree<T>* lhs, unsigned long position,
                                        unsigned long equals) {
  _ir_context* ir = context->ir_context;
  int highest = 0;
  mir_term_owner value(ir, convert_outside_index(context, &highest, rhs));
  // Deletion needs both an indexed target and an empty value: `x(2) = []` deletes, while a target
  // of another rule, such as a field reference, is assigned the empty value.
  const bool deletion = mir_is_rule(lhs, Subsref) && is_empty_value(context, value.get());
  const mir_index_target<T> analysis = mir_analyse_target(context, lhs, false);
  Tree<T>* first = analysis.first;
  Tree<T>* base = analysis.base;
  mps_builtin head = mps_builtin::deletion;
  if (!deletion) {
    // The script form of the head is chosen only if the context holds a left-hand node with at
    // least one child and the file is a script.
    const bool script_targets =
        context->lhs_node != nullptr && context->lhs_node->node.count >= 1 && context->is_script_file;
    head = script_targets ? mps_builtin::indexassign_script : mps_builtin::indexassign;
  }
  // The operand count excludes the head: marker and index chain for a deletion, and the value as a
  // third operand otherwise.
  mir_term_owner app(ir, mir_new_headed_application(ir, equals, deletion ? 2 : 3, mir_builtin(context, head)));
  mps_set_position(app.get(), position);
  // Without a first index token the marker falls back to the start of the target.
  const unsigned long marker_position = first != nullptr ? first->leaf.position : position;
  mir_append(ir, app.get(), mir_marker_term(context, marker_position));
  term_node* target = resolve_assigned_variable(context, base);
  // Must precede the chain conversion. If the right side reached a count of 2, the chain starts
  // from 2 rather than from whatever the context held.
  context->temporaries_count = highest;
  mir_append(ir, app.get(), convert_index_chain(context, lhs, target, true, nullptr, -1, false));
  if (deletion) {
    // A deletion has no value operand, so the converted `[]` has no parent to free it and is
    // deleted here.
    mps_delete_term_recursively(ir, value.release());
  } else {
    mir_append(ir, app.get(), value.release());
  }
  return finish_application(context, app.release(), 0);
}

}  // namespace

template <class T>
term_node* convert_named_call(_M_to_IR_T<T>* context, const T* name, unsigned long position, Tree<T>* arguments,
                              int count) {
  _ir_context* ir = context->ir_context;
  _constant* head = mir_call_head_constant(context, mps_new_procedure_constant(context, name));
  mir_term_owner call(ir, new_call_application(context, head, position, count + 1));
  // Arguments are converted one level deeper, so an assignment among them is refused even if the
  // call itself stands at statement level.
  ++context->expression_level;
  for (int i = 0; i < count; ++i) mir_append(ir, call.get(), convert_node(context, mir_child(arguments, i)));
  --context->expression_level;
  term_node* result = complete_call_application(context, call.release(), position);
  record_literal_identifier_argument(context, result);
  return result;
}

// Operands go in as object, then field. The expression level stays as the caller set it, unlike in
// `append_class_dot_operands`, which raises it around the field.
template <class T>
void append_dot_operands(_M_to_IR_T<T>* context, term_node* app, Tree<T>* dot) {
  _ir_context* ir = context->ir_context;
  mir_append(ir, app, convert_node(context, mir_child(dot, 0)));
  mir_append(ir, app, field_operand(context, dot));
}

template <class T>
void append_class_dot_operands(_M_to_IR_T<T>* context, term_node* app, Tree<T>* dot, const T* class_name,
                               unsigned long position) {
  _ir_context* ir = context->ir_context;
  term_node* text = mps_make_constant_string_term(context->common_context, position, context->to_narrow(class_name));
  // Guards the text term until the application below has taken it. Releasing earlier would leak it
  // if building the application threw; not releasing afterwards would free an operand still in
  // use.
  mir_term_owner owned(ir, text);
  term_node* value = mps_new_constant_application_M_builtin_constant(
      context->builtin_context, position, mir_builtin(context, mps_builtin::string_to_mxarray), {text});
  owned.release();
  // Appended before the field is converted, so `app` already holds the value if that conversion
  // throws.
  mir_append(ir, app, value);
  ++context->expression_level;
  mir_append(ir, app, field_operand(context, dot));
  --context->expression_level;
}

template <class T>
term_node* convert_variable_index(_M_to_IR_T<T>* context, Tree<T>* index, Tree<T>* variable,
                                  _symbol_entry_T<T>* entry, Tree<T>* node, bool ends_resolved) {
  _ir_context* ir = context->ir_context;
  const unsigned long position = variable->leaf.position;
  // The marker takes the position of the index operator, or that of the variable when `index` is
  // null.
  mir_term_owner name(ir, mir_marker_term(context, index != nullptr ? index->leaf.position : position));
  term_node* value = mir_read_variable(context, mps_new_variable_term(ir, position, entry->variable), entry);
  ++context->expression_level;
  // Saved before the chain is converted, so `finish_application` below receives the count as it
  // stood on entry, not as the chain leaves it.
  const int k = context->temporaries_count;
  term_node* chain = convert_index_chain(context, node, value, false, nullptr, -1, false, ends_resolved);
  --context->expression_level;
  term_node* result = named_value_application(context, position, name.release(), chain);
  result = finish_application(context, result, k);
  return bind_pending_outputs(context, position, result);
}

// The template bodies live in this source file, so other sources can link only against the
// instantiations listed here. A new function template declared in the header needs its own line in
// this list.
#define MFE_M2IR_REFERENCE_BUILDERS(T)                                                                            \
  template term_node* translate_assignment<T>(_M_to_IR_T<T>*, Tree<T>*, Tree<T>*, unsigned long, unsigned long);  \
  template term_node* convert_outside_index<T>(_M_to_IR_T<T>*, int*, Tree<T>*);                                  \
  template term_node* convert_named_call<T>(_M_to_IR_T<T>*, const T*, unsigned long, Tree<T>*, int);             \
  template void append_dot_operands<T>(_M_to_IR_T<T>*, term_node*, Tree<T>*);                                    \
  template void append_class_dot_operands<T>(_M_to_IR_T<T>*, term_node*, Tree<T>*, const T*, unsigned long);     \
  template term_node* convert_variable_index<T>(_M_to_IR_T<T>*, Tree<T>*, Tree<T>*, _symbol_entry_T<T>*,         \
                                                Tree<T>*, bool);                                                 \
  template std::string mir_node_location<T>(_M_to_IR_T<T>*, const Tree<T>*);
// These are the two character types supported; a use with another `T` would compile against the
// header but fail to link.
MFE_M2IR_REFERENCE_BUILDERS(char)
MFE_M2IR_REFERENCE_BUILDERS(char16_t)
#undef MFE_M2IR_REFERENCE_BUILDERS
