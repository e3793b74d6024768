/*
 * Builds the terms of calls and of the outputs they assign. A procedure call carries its outputs
 * as operand 1: new_call_application leaves that slot null, and complete_outputs_call fills it
 * from the left-hand side pending in lhs_node, with a count or a list of target terms. A builtin's
 * outputs are bound by bind_builtin_outputs instead. Code that uses up lhs_node sets it to null,
 * so that a later call does not take the same targets. Terms under construction sit in owners
 * until a larger term holds them, so that a raised error releases them.
 */
#include "m2ir/calls.h"

#include <string>

#include <ir/ir_term.h>

#include "diagnostics/msgid_exception.h"
#include "frontend/lexer/lexer_services.h"
#include "m2ir/dispatcher.h"
#include "m2ir/index_chains.h"
#include "m2ir/messages.h"
#include "m2ir/name_resolution.h"
#include "m2ir/symbol_table.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// The application of the output-count builtin to the integer `count`.
template <class T>
term_node* output_count_term(_M_to_IR_T<T>* context, unsigned long position, int count) {
  _ir_context* ir = context->ir_context;
  mir_term_owner app(ir, mir_new_headed_application(ir, position, 1, mir_builtin(context, mps_builtin::result_count)));
  mir_append(ir, app.get(), context->small_ints.term(position, count));
  return app.release();
}

// The text of a load or save argument: a text value or a character array.
template <class T>
std::string argument_text(_M_to_IR_T<T>* context, const term_node* operand) {
  // The count is tested first, since operand 1 is the text being converted and exists only from a
  // count of 2 on.
  if (mps_head_constant(operand) == mir_builtin(context, mps_builtin::string_to_mxarray) && operand->count >= 2 &&
      mps_is_constant_term(mps_operand(operand, 1))) {
    const _constant* c = mps_operand(operand, 1)->constant;
    // Copied by length, so a NUL inside the text does not end it.
    if (c->type->code == mps_code_string) return std::string(c->value.string.chars, c->value.string.length);
    return mps_ustring_to_cstring(c);
  }
  if (mps_is_constant_term(operand) &&
      operand->constant->type == mps_builtin_type(context->builtin_context, mps_builtin::array_type)) {
    // The converted constant is a new reference that must be deleted here, after its text is
    // copied out.
    _constant* simple = mps_convert_mxarray_to_partition_type_constant(context->builtin_context, operand->constant);
    std::string text = mps_ustring_to_cstring(simple);
    mps_delete_constant(context->type_context, simple);
    return text;
  }
  // No constant text to read: record_load_save_names skips an empty result.
  return std::string();
}

}  // namespace

// Deletes whatever terms the lists still count. Code that moves the terms into an application sets
// the list's count to 0 first, or they would be deleted twice.
mir_output_lists::~mir_output_lists() {
  mps_delete_term_list_CPP(ir, &targets);
  mps_delete_term_list_CPP(ir, &markers);
}

// Takes over `head` and makes room for `n` arguments, which the caller appends. For a procedure
// head and n = 2 the room is 3: operand 0 is the head, operand 1 the null outputs slot, and the
// arguments follow at 2 and 3.
template <class T>
term_node* new_call_application(_M_to_IR_T<T>* context, term_node* head, int n) {
  _ir_context* ir = context->ir_context;
  mir_term_owner owned_head(ir, head);
  const bool outputs = mir_is_procedure_head(context->builtin_context, head);
  term_node* app = mps_new_protected_application(ir, mps_position(head), static_cast<unsigned long>(n) + (outputs ? 1 : 0),
                                                 head);
  owned_head.release();
  if (outputs) mir_append(ir, app, nullptr);
  // A load with at most one argument names no variables, so any name may come from it;
  // record_load_save_names reads this mark for names it enters later.
  if (n <= 1 && mps_is_constant_term(head) && head->constant == context->load_constant) context->bare_load_seen = 1;
  return app;
}

// Takes over `app`, whose operand 1 must be the slot new_call_application reserved, and returns
// the finished term, which may be another one than `app`.
template <class T>
term_node* complete_outputs_call(_M_to_IR_T<T>* context, term_node* app, unsigned long position) {
  _ir_context* ir = context->ir_context;
  mir_term_owner owned(ir, app);
  Tree<T>* pending = context->lhs_node;
  // A left-hand side without children has only a number of outputs, so the slot gets that count
  // and no targets are converted.
  if (pending != nullptr && pending->node.children == nullptr) {
    term_node* count = output_count_term(context, position, pending->node.count);
    mps_put_operand(app, 1, count);
    context->lhs_node = nullptr;
  } else {
    // Converting the targets can add temporaries. Counting on from the highest number recorded in
    // the index context keeps them off the entries below it.
    if (context->index_context != nullptr) {
      context->temporaries_count = context->index_context->highest_temporary_count;
    }
    mps_put_operand(app, 1, make_end_context_term(context));
    mps_set_position(app, context->lhs_position);
  }
  owned.release();
  return finish_application(context, app, 0);
}

// Fills `targets` with one term per output, in source order. `markers` is filled in parallel only
// when some target is indexed; otherwise its terms stay null, which make_end_context_term tests.
template <class T>
void build_output_target_lists(mir_output_lists* lists, _M_to_IR_T<T>* context, Tree<T>* node) {
  _ir_context* ir = context->ir_context;
  if (node == nullptr) return;
  // Set before the return below: a count with null target terms is how a bare number of outputs is
  // reported.
  lists->count = node->node.count;
  if (node->node.children == nullptr) return;
  const int count = node->node.count;
  bool all_tokens = true;
  Tree<T>* first_rule = nullptr;
  for (int i = 0; i < count; ++i) {
    Tree<T>* child = mir_child(node, i);
    if (child->is_interior()) {
      all_tokens = false;
      if (first_rule == nullptr) first_rule = child;
    }
  }
  mps_initialize_term_list(ir, &lists->targets, static_cast<unsigned long>(count));
  // Subscripts inside a target are values in use: from -1 the level becomes 0, which
  // bind_builtin_outputs treats as asking for one output. Both ways out lower it again.
  ++context->expression_level;
  if (all_tokens) {
    for (int i = 0; i < count; ++i) {
      mps_fill_term_list(ir, &lists->targets, resolve_assigned_variable(context, mir_child(node, i)));
    }
    --context->expression_level;
    return;
  }
  // The first indexed target decides `bind` for all of them. With a plain name, then a Dot target,
  // then one of another kind, the last is converted with `bind` true as well.
  const std::uint32_t kind = first_rule->node.kind;
  const bool bind = kind == Dot || kind == CellIndex || kind == DotParen;
  mps_initialize_term_list(ir, &lists->markers, static_cast<unsigned long>(count));
  for (int i = 0; i < count; ++i) {
    Tree<T>* child = mir_child(node, i);
    if (child->is_interior()) {
      const mir_index_target<T> analysis = mir_analyse_target(context, child, false);
      Tree<T>* base = analysis.base;
      const unsigned long marker_position =
          analysis.first != nullptr ? analysis.first->leaf.position : first_token_position(child);
      // An indexed target is marked "(?)" and a plain one gets the empty text, so marker i
      // describes target i.
      mps_fill_term_list(ir, &lists->markers,
                         mps_make_constant_string_term(context->common_context, marker_position, "(?)"));
      term_node* target = resolve_assigned_variable(context, base);
      mps_fill_term_list(ir, &lists->targets, convert_index_chain(context, child, target, true, nullptr, -1, bind));
    } else {
      mps_fill_term_list(ir, &lists->markers,
                         mps_new_constant_term(ir, child->leaf.position, mir_common(context, mps_common::empty_text)));
      mps_fill_term_list(ir, &lists->targets, resolve_assigned_variable(context, child));
    }
  }
  --context->expression_level;
}

// Uses up lhs_node and gives the outputs operand in one of three forms: a count, a result_list of
// plain targets, or a result_list_indexed over the list of targets and the list of their markers.
template <class T>
term_node* make_end_context_term(_M_to_IR_T<T>* context) {
  _ir_context* ir = context->ir_context;
  mir_output_lists lists(ir);
  build_output_target_lists(&lists, context, context->lhs_node);
  if (lists.count >= 1 && lists.targets.terms == nullptr) {
    context->lhs_node = nullptr;
    return output_count_term(context, 0, lists.count);
  }
  const unsigned long target_position = lists.targets.count > 0 ? mps_position(lists.targets.terms[0]) : 0;
  term_node* result = mps_new_constant_application_M_builtin_constant(
      context->builtin_context, target_position, mir_builtin(context, mps_builtin::result_list), lists.targets.count,
      lists.targets.terms);
  // The application holds the targets now; a zero count keeps the destructor of `lists` from
  // deleting them.
  lists.targets.count = 0;
  if (lists.markers.terms != nullptr) {
    // Building the markers' term and the pair can raise, so the finished target list is owned
    // until it is appended.
    mir_term_owner owned(ir, result);
    const unsigned long marker_position = lists.markers.count > 0 ? mps_position(lists.markers.terms[0]) : 0;
    term_node* markers = mps_new_constant_application_M_builtin_constant(
        context->builtin_context, marker_position, mir_builtin(context, mps_builtin::result_list), lists.markers.count,
        lists.markers.terms);
    lists.markers.count = 0;
    mir_term_owner owned_markers(ir, markers);
    term_node* indexed = mir_new_headed_application(ir, marker_position, 2,
                                                    mir_builtin(context, mps_builtin::result_list_indexed));
    mir_append(ir, indexed, owned.release());
    mir_append(ir, indexed, owned_markers.release());
    result = indexed;
  }
  context->lhs_node = nullptr;
  return result;
}

// Moves the pending temporaries from `first` on in front of `app`, in a sequence that ends with
// it. With first = 0 and three entries of which the second is null, k is 2 and the sequence holds
// the first, the third and `app`. Without pending terms `app` comes back unchanged.
template <class T>
term_node* finish_application_with_temporaries(_M_to_IR_T<T>* context, term_node* app, int first) {
  const int n = context->temporaries_count;
  int k = 0;
  for (int i = first; i < n; ++i) k += context->temporaries[i].term != nullptr;
  term_node* result = app;
  if (k > 0) {
    _ir_context* ir = context->ir_context;
    mir_term_owner owned(ir, app);
    term_node* sequence = mir_new_headed_application(ir, mps_position(app), static_cast<unsigned long>(k) + 1,
                                                     mir_common(context, mps_common::sequence));
    owned.release();
    for (int i = first; i < n; ++i) {
      _M_temporary_T<T>& record = context->temporaries[i];
      if (record.term == nullptr) continue;
      mir_append(ir, sequence, record.term);
      // The sequence holds the term now; clearing the entry keeps it from being appended again.
      record.term = nullptr;
    }
    mir_append(ir, sequence, app);
    result = sequence;
  }
  // The high mark is kept before the count drops back to `first`, so that complete_outputs_call
  // can still number past the entries used here.
  if (context->index_context != nullptr && context->index_context->highest_temporary_count < n) {
    context->index_context->highest_temporary_count = n;
  }
  context->temporaries_count = first;
  return result;
}

// Takes over `app` and returns the bound application in its place, or raises an error when the
// signature cannot give the outputs asked for. The outputs come from lhs_node only at a negative
// expression level.
template <class T>
term_node* bind_builtin_outputs(_M_to_IR_T<T>* context, term_node* app, _constant* builtin) {
  _ir_context* ir = context->ir_context;
  mir_term_owner owned(ir, app);
  const mps_builtin_signature* signature = mps_builtin_signature_of(context->builtin_context, builtin);
  const int count = static_cast<int>(app->count) - 1;
  // Skips the head: the binder gets it apart from the arguments, and `count` leaves it out too.
  term_node** arguments = app->operands + 1;
  term_node* bound = nullptr;
  if (context->expression_level >= 0) {
    // One output of a value in use is kept by bind_application_outputs; a
    // builtin without outputs is bound here to give one.
    bound = mps_bind_application_M(context->builtin_context, nullptr, mps_head(app), count, arguments, signature, 1,
                                   nullptr, nullptr);
  } else {
    mir_output_lists lists(ir);
    build_output_target_lists(&lists, context, context->lhs_node);
    bound = mps_bind_application_M(context->builtin_context, nullptr, mps_head(app), count, arguments, signature,
                                   lists.count, lists.targets.terms, lists.markers.terms);
    if (bound != nullptr) {
      mps_set_position(bound, mps_position(app));
      // Only a successful binding uses up the left-hand side and the target terms. After a failure
      // the lists keep their terms and delete them on leaving this block.
      context->lhs_node = nullptr;
      lists.targets.count = 0;
      lists.markers.count = 0;
    }
  }
  if (bound != nullptr) {
    // The host took the head and the arguments out of the old application.
    owned.release();
    mps_delete_term_recursively(ir, app);
    return bound;
  }
  // The position is read before the application is deleted, because the message needs it.
  const unsigned long position = mps_position(app);
  owned.release();
  mps_delete_term_recursively(ir, app);
  mxErrMsgId(lt::mir_error_too_many_builtin_outputs(mir_location_text(context, position),
                                                    mps_constant_to_name(context->type_io_context, builtin)));
}

// Enters the constant texts among the arguments that are valid identifiers into the symbol table,
// since a load or save can touch variables the code never mentions otherwise.
template <class T>
void record_load_save_names(_M_to_IR_T<T>* context, term_node* app) {
  const bool load = mps_head(app)->constant == context->load_constant;
  // Starts past the head and the outputs slot.
  for (std::uint32_t i = 2; i < app->count; ++i) {
    const std::string text = argument_text(context, mps_operand(app, i));
    if (text.empty()) continue;
    const std::basic_string<T> name(text.begin(), text.end());
    using unit = typename LEXER_T<T>::uchar_t;
    // A text such as "data.mat" or "-ascii" is no identifier and enters nothing.
    if (!mps_is_valid_M_id<T>(&context->parser->lexer, reinterpret_cast<const unit*>(name.c_str()),
                              static_cast<unsigned long>(name.size()))) {
      continue;
    }
    const T* interned = context->intern_name(name.c_str());
    _symbol_entry_T<T>* entry = mir_symbol_entry(context, interned);
    if (entry == nullptr) {
      entry = mps_push_new_local(context, interned, 0, mps_M_static_level_loose(context), context->local_variables,
                                 nullptr);
      // A warning about the name, at the close of its scope, points at it.
      entry->first_use_position = mps_position(mps_operand(app, i));
      // Applies to new entries only: outside a script, a name not known as a variable is marked as
      // not from the workspace, and an earlier bare load may still define it.
      if (!context->is_variable(context->is_variable_data, interned) && !context->is_script_file) {
        entry->flags |= mir_symbol_not_workspace;
        if (context->bare_load_seen != 0) entry->flags |= mir_symbol_may_be_loaded;
      }
    }
    // A load marks existing entries too; a save does not.
    if (load) entry->flags |= mir_symbol_may_be_loaded;
  }
}

// The templates are defined in this source file, so other sources can link only to the
// instantiations listed here, one set for each character type. A new template that they call needs
// a line of its own.
#define MFE_M2IR_CALLS(T)                                                                           \
  template term_node* new_call_application<T>(_M_to_IR_T<T>*, term_node*, int);                     \
  template term_node* complete_outputs_call<T>(_M_to_IR_T<T>*, term_node*, unsigned long);          \
  template term_node* make_end_context_term<T>(_M_to_IR_T<T>*);                                     \
  template void build_output_target_lists<T>(mir_output_lists*, _M_to_IR_T<T>*, Tree<T>*);          \
  template term_node* finish_application_with_temporaries<T>(_M_to_IR_T<T>*, term_node*, int);     \
  template term_node* bind_builtin_outputs<T>(_M_to_IR_T<T>*, term_node*, _constant*);              \
  template void record_load_save_names<T>(_M_to_IR_T<T>*, term_node*);
MFE_M2IR_CALLS(char)
MFE_M2IR_CALLS(char16_t)
#undef MFE_M2IR_CALLS
