#include "m2ir/handlers/subsref.h"

#include <ir/ir_term.h>

#include "frontend/text/text_utils.h"

#include "diagnostics/msgid_exception.h"
#include "m2ir/calls.h"
#include "m2ir/dispatcher.h"
#include "m2ir/dotted_names.h"
#include "m2ir/handlers/field_brace.h"
#include "m2ir/index_chains.h"
#include "m2ir/messages.h"
#include "m2ir/name_resolution.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/reference_builders.h"
#include "m2ir/term_support.h"
#include "m2ir/value_builders.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// Appends the arguments of `arguments` to `call`, one level up.
template <class T>
void append_arguments(_M_to_IR_T<T>* context, term_node* call, Tree<T>* arguments) {
  ++context->expression_level;
  for (int i = 0; i < mir_child_count(arguments); ++i) {
    mir_append(context->ir_context, call, convert_node(context, mir_child(arguments, i)));
  }
  --context->expression_level;
}

// Completes `call` (taken) at `position` and records its text arguments.
template <class T>
term_node* complete_named(_M_to_IR_T<T>* context, term_node* call, unsigned long position) {
  term_node* result = complete_call_application(context, call, position);
  record_literal_identifier_argument(context, result);
  return result;
}

// The call of the head term `head` (taken) with the node's arguments.
template <class T>
term_node* call_with_arguments(_M_to_IR_T<T>* context, term_node* head, int room, Tree<T>* arguments,
                               unsigned long position) {
  mir_term_owner call(context->ir_context, new_call_application(context, head, room));
  append_arguments(context, call.get(), arguments);
  return complete_named(context, call.release(), position);
}

// The call of the function that `entry` names with the node's arguments;
// the call is made in one piece with its head when the entry holds its
// procedure constant.
template <class T>
term_node* call_function_with_arguments(_M_to_IR_T<T>* context, _symbol_entry_T<T>* entry, int room,
                                        Tree<T>* arguments, unsigned long position) {
  if (entry->constant == nullptr) {
    return call_with_arguments(context, make_function_name_constant(context, entry, position), room, arguments,
                               position);
  }
  _constant* head = mir_call_head_constant(context, entry->constant);
  mir_term_owner call(context->ir_context, new_call_application(context, head, position, room));
  append_arguments(context, call.get(), arguments);
  return complete_named(context, call.release(), position);
}

// Puts a node of the tree back as it was on every exit.
template <class T>
struct node_restorer {
  Tree<T>* node;
  Tree<T> saved;
  ~node_restorer() { *node = saved; }
};

template <class T>
bool any_argument_needs_index(_M_to_IR_T<T>* context, Tree<T>* arguments, const T* enclosing) {
  for (int i = 0; i < mir_child_count(arguments); ++i) {
    if (mir_argument_needs_index(context, mir_child(arguments, i), enclosing)) return true;
  }
  return false;
}

template <class T>
void check_end_targets(_M_to_IR_T<T>* context, Tree<T>* arguments, const T* enclosing) {
  for (int i = 0; i < mir_child_count(arguments); ++i) {
    Tree<T>* argument = mir_child(arguments, i);
    if (argument->is_interior()) resolve_end_target(context, argument, enclosing);
  }
}

// A class member reached through two or more further names: its value is
// kept in a temporary, the node that named it reads the temporary, and the
// whole node is translated again.
template <class T>
term_node* convert_through_member(_M_to_IR_T<T>* context, Tree<T>* node, const T* name, int remaining,
                                  unsigned long position) {
  Tree<T>* x = mir_child(node, 0);
  for (int i = 1; i < remaining; ++i) x = mir_child(x, 0);
  Tree<T>* pending = context->lhs_node;
  context->lhs_node = nullptr;
  term_node* value;
  try {
    if (mir_is_rule(x, Dot) || mir_is_rule(x, DotParen)) {
      value = mir_class_dot_call(context, x, name, position);
    } else if (mir_is_rule(x, Subsref)) {
      Tree<T>* arguments = mir_child(x, 2);
      value = convert_named_call(context, name, position, arguments, mir_child_count(arguments));
    } else {
      report_unrecognized_conversion(context, x);
    }
  } catch (...) {
    context->lhs_node = pending;
    throw;
  }
  context->lhs_node = pending;
  const int remembered = context->temporaries_count;
  term_node* read = bind_to_temporary(context, x, value);
  const T* temporary = context->to_T(mps_operand(read, 1)->variable->name);
  mps_delete_term_recursively(context->ir_context, read);
  // The tree handed back to the caller keeps its source: the node reads the
  // temporary only while the node is translated again.
  node_restorer<T> restore{x, *x};
  x->set_tag(kPtLeaf);
  x->leaf.text = temporary;
  x->leaf.position = position;
  x->leaf.length = m_parser::strlen(temporary);
  x->leaf.code = M_ID;
  term_node* result = convert_subsref(context, node);
  return finish_application(context, result, remembered);
}

// The call of a name the indexed expression spells out as a function
// (`probed`, with `remaining` names past it), or null when an argument
// indexes and the node is translated as an index chain. Out of line: most
// nodes index a plain name.
template <class T>
[[gnu::noinline]] term_node* convert_probed_call(_M_to_IR_T<T>* context, Tree<T>* node, const T* probed,
                                                 int remaining) {
  Tree<T>* indexed = mir_child(node, 0);
  Tree<T>* arguments = mir_child(node, 2);
  const int count = mir_child_count(arguments);
  const unsigned long pos = first_token_position(indexed);
  if (remaining == 0) return convert_named_call(context, probed, pos, arguments, count);
  if (any_argument_needs_index(context, arguments, static_cast<const T*>(nullptr))) return nullptr;
  if (remaining == 1 && mir_is_rule(indexed, Subsref)) {
    mxErrMsgId(lt::mir_paren_index_must_be_last(
        mir_location_text(context, first_token_position_nonnull(mir_child(indexed, 1)))));
  }
  if (remaining == 1) {
    mir_term_owner call(context->ir_context, new_named_call(context, "_class_dot_paren", pos, count + 2));
    append_class_dot_operands(context, call.get(), indexed, probed, pos);
    append_arguments(context, call.get(), arguments);
    return complete_named(context, call.release(), pos);
  }
  return convert_through_member(context, node, probed, remaining, pos);
}

// The call of the function that indexes a field or an indexed value
// (`_dot_paren` or `_paren` of the indexed term and the arguments). Out of
// line: a function's name is mostly indexed itself.
template <class T>
[[gnu::noinline]] term_node* call_of_indexed_function(_M_to_IR_T<T>* context, Tree<T>* indexed, Tree<T>* arguments,
                                                      int all_arguments, unsigned long position) {
  _ir_context* ir = context->ir_context;
  mir_term_owner call(ir, nullptr);
  if (mir_is_rule(indexed, Dot) || mir_is_rule(indexed, DotParen)) {
    call.reset(new_named_call(context, "_dot_paren", position, mir_child_count(arguments) + 3));
    append_dot_operands(context, call.get(), indexed);
  } else {
    call.reset(new_named_call(context, "_paren", position, all_arguments + 2));
    mir_append(ir, call.get(), convert_node(context, indexed));
  }
  append_arguments(context, call.get(), arguments);
  return complete_named(context, call.release(), position);
}

// The call of a name that may be a function or a variable inside parfor or
// spmd: by its procedure constant, resolved when the code runs.
template <class T>
[[gnu::noinline]] term_node* call_of_parallel_name(_M_to_IR_T<T>* context, const T* name, int all_arguments,
                                                   Tree<T>* arguments, unsigned long position) {
  term_node* head = new_procedure_constant_term(context, mps_new_procedure_constant(context, name), position);
  return call_with_arguments(context, head, all_arguments, arguments, position);
}

}  // namespace

template <class T>
term_node* convert_subsref(_M_to_IR_T<T>* context, Tree<T>* node) {
  _ir_context* ir = context->ir_context;
  Tree<T>* indexed = mir_child(node, 0);
  Tree<T>* arguments = mir_child(node, 2);
  const T* probed = nullptr;
  int remaining = -1;
  if (indexed->is_interior() || context->import_names_count != 0) {
    probed = resolve_function_name_constant(&remaining, context, indexed);
  }
  if (probed != nullptr) {
    if (term_node* call = convert_probed_call(context, node, probed, remaining)) return call;
  }

  const mir_index_target<T> target = mir_analyse_target(context, node, probed != nullptr);
  Tree<T>* first = target.first;
  Tree<T>* base = target.base;
  int kind = target.kind;
  const int all_arguments = target.arguments;
  _symbol_entry_T<T>* entry = resolve_identifier(context, &kind, base);
  const unsigned long base_pos = base->leaf.position;
  const T* base_name = base->leaf.text;

  if (kind == mir_usage_function) {
    if (!context->is_script_file && context->expression_level < 0) {
      term_node* result;
      if (indexed->is_leaf()) {
        result = call_function_with_arguments(context, entry, all_arguments, arguments, base_pos);
      } else {
        if (any_argument_needs_index(context, arguments, base_name)) {
          if (remaining >= 2) mxErrMsgId(lt::mir_cannot_index_function(mir_location_text(context, base_pos)));
          return convert_variable_index(context, first, base, entry, node);
        }
        result = call_of_indexed_function(context, indexed, arguments, all_arguments, base_pos);
      }
      context->lhs_node = nullptr;
      return result;
    }
    if (indexed->is_leaf()) {
      return call_function_with_arguments(context, entry, all_arguments, arguments, base_pos);
    }
  } else if (kind == mir_usage_either && (context->parfor_depth != 0 || context->spmd_depth != 0)) {
    return call_of_parallel_name(context, base_name, all_arguments, arguments, base_pos);
  } else if (kind == mir_usage_variable && !context->is_script_file && entry->variable != nullptr) {
    // Nothing between the two walks of the arguments changes an entry, so
    // the chain's own walk would find all settled.
    check_end_targets(context, arguments, base_name);
    return convert_variable_index(context, first, base, entry, node, true);
  }

  const T* name = context->is_script_file || probed == nullptr ? base_name : context->intern_name(probed);
  check_end_targets(context, arguments, name);
  mir_term_owner marker(ir, mir_marker_term(context, first != nullptr ? first->leaf.position : base_pos));
  _symbol_entry_T<T>* read_entry = nullptr;
  bool entered = false;
  term_node* variable = variable_term_for_name(context, name, base_pos, &read_entry, &entered);
  term_node* read = mir_read_variable(context, variable, read_entry);
  ++context->expression_level;
  const int levels = context->is_script_file ? -1 : (remaining >= 0 ? remaining + 1 : remaining);
  const int remembered = context->temporaries_count;
  std::uint8_t out = 0;
  // The chain's walk of the arguments for `end` finds what the check above
  // settled, unless the name's entry or variable was made since.
  mir_term_owner chain(ir, convert_index_chain(context, node, read, false, &out, levels, false, !entered));
  --context->expression_level;
  _symbol_entry_T<T>* current = mir_symbol_entry(context, name);
  term_node* result;
  const bool named = out != 0 || !(!context->is_script_file || mir_outputs_pending(context));
  if (out != 0 && current != nullptr) current->flags |= mir_symbol_variable;
  if (named) {
    result = named_value_application(context, base_pos, marker.release(), chain.release());
    result = bind_pending_outputs(context, base_pos, result);
  } else {
    if (current != nullptr) current->flags |= mir_symbol_ambiguous;
    term_node* again_variable = variable_term_for_name(context, name, base_pos, &read_entry);
    term_node* again = mir_read_variable(context, again_variable, read_entry);
    result = new_variable_or_call(context, again, static_cast<_symbol_entry_T<T>*>(nullptr), name, base_pos,
                                  marker.release(), chain.release(), read_entry);
  }
  return finish_application(context, result, remembered);
}

template term_node* convert_subsref<char>(_M_to_IR_T<char>*, Tree<char>*);
template term_node* convert_subsref<char16_t>(_M_to_IR_T<char16_t>*, Tree<char16_t>*);
