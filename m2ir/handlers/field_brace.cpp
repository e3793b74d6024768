#include "m2ir/handlers/field_brace.h"

#include <ir/ir_term.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/calls.h"
#include "m2ir/dispatcher.h"
#include "m2ir/dotted_names.h"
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

template <class T>
term_node* named_call_head(_M_to_IR_T<T>* context, const char* name, unsigned long position, int room) {
  return new_named_call(context, name, position, room);
}

// Whether the chain's arguments are to be kept in temporaries: an `end` of
// the enclosing index translates this very node again.
template <class T>
bool bind_flag(_M_to_IR_T<T>* context, const Tree<T>* node) {
  const _end_index_T<T>* record = context->index_context;
  return record != nullptr && record->end_used != 0 && record->indexed_node == node;
}

// The last step of both handlers: the pending temporaries, then the outputs.
template <class T>
term_node* finish_reference(_M_to_IR_T<T>* context, term_node* result, int remembered, unsigned long position) {
  const _end_index_T<T>* record = context->index_context;
  if (record == nullptr || (record->indexed_node == nullptr && record->indexed_object == nullptr)) {
    result = finish_application(context, result, remembered);
  }
  return bind_pending_outputs(context, position, result);
}

template <class T>
[[noreturn, gnu::cold, gnu::noinline]] void report_indexed_function(_M_to_IR_T<T>* context, const Tree<T>* node) {
  mxErrMsgId(lt::mir_cannot_index_function(mir_node_location(context, node)));
}

// The base of an indexed value resolved under the usage kind the chain asks
// of it; a function is no value to index with braces or fields.
template <class T>
_symbol_entry_T<T>* resolve_indexed_base(_M_to_IR_T<T>* context, Tree<T>* node, Tree<T>* base, int* kind) {
  _symbol_entry_T<T>* entry = resolve_identifier(context, kind, base);
  if (*kind == mir_usage_function) report_indexed_function(context, node);
  return entry;
}

template <class T>
unsigned long marker_position(const mir_index_target<T>& target, unsigned long otherwise) {
  return target.first != nullptr ? target.first->leaf.position : otherwise;
}

// The read of a new variable term for `entry` at `position`, its use counted.
template <class T>
term_node* counted_read(_M_to_IR_T<T>* context, _symbol_entry_T<T>* entry, unsigned long position) {
  if (mir_count_up(entry->use_count) == 0) entry->first_use_position = position;
  return mir_read_variable(context, mps_new_variable_term(context->ir_context, position, entry->variable), entry);
}

// The `_brace` call of a class member that a braced node's indexed
// expression spells (`name`, with `remaining` names past it). Out of line:
// braces mostly index variables.
template <class T>
[[gnu::noinline]] term_node* brace_call_of_class_member(_M_to_IR_T<T>* context, Tree<T>* node, const T* name,
                                                        int remaining, int remembered) {
  _ir_context* ir = context->ir_context;
  const unsigned long pos = first_token_position(node);
  Tree<T>* indexed = mir_child(node, 0);
  Tree<T>* arguments = mir_child(node, 2);
  const int count = mir_child_count(arguments);
  if (remaining == 0) {
    mxErrMsgId(lt::mir_cannot_index_class_by_brace(mir_node_location(context, node), mir_narrow_argument(name)));
  }
  mir_term_owner call(ir, named_call_head(context, "_brace", pos, count + 2));
  ++context->expression_level;
  mir_append(ir, call.get(), convert_node(context, indexed));
  _end_index_T<T> record{};
  record.indexed_node = indexed;
  record.argument_count = count;
  record.enclosing = context->index_context;
  {
    mir_index_scope<T> scope(context, &record);
    for (int i = 0; i < count; ++i) {
      record.argument_position = i + 1;
      mir_append(ir, call.get(), convert_node(context, mir_child(arguments, i)));
    }
  }
  --context->expression_level;
  return finish_application(context, complete_call_application(context, call.release(), pos), remembered);
}

}  // namespace

template <class T>
bool mir_argument_needs_index(_M_to_IR_T<T>* context, Tree<T>* argument, const T* enclosing) {
  if (mir_is_token(argument, M_COLON) || mir_is_token(argument, M_END)) return true;
  return argument->is_interior() && resolve_end_target(context, argument, enclosing);
}

template <class T>
bool mir_reads_variable(_M_to_IR_T<T>* context, const term_node* object, const variable_node* variable) {
  if (object == nullptr) return false;
  const term_node* t = mps_strip_warp_input(context->builtin_context, const_cast<term_node*>(object));
  if (mps_is_application_of_at(context->builtin_context, t)) t = mps_operand(t, 1);
  return mps_is_variable_term(t) && t->variable == variable;
}

template <class T>
term_node* mir_class_dot_call(_M_to_IR_T<T>* context, Tree<T>* node, const T* name, unsigned long position) {
  _ir_context* ir = context->ir_context;
  mir_term_owner call(ir, named_call_head(context, "_class_dot", position, 3));
  append_class_dot_operands(context, call.get(), node, name, position);
  return complete_call_application(context, call.release(), position);
}

template <class T>
term_node* convert_dot(_M_to_IR_T<T>* context, Tree<T>* node) {
  _ir_context* ir = context->ir_context;
  const unsigned long pos = first_token_position(node);
  int remaining = 0;
  const T* name = resolve_function_name_constant(&remaining, context, node);
  if (name != nullptr) {
    if (remaining == 1) return mir_class_dot_call(context, node, name, pos);
    if (remaining >= 2) {
      mir_term_owner call(ir, named_call_head(context, "_dot", pos, 3));
      ++context->expression_level;
      append_dot_operands(context, call.get(), node);
      --context->expression_level;
      return complete_call_application(context, call.release(), pos);
    }
    _constant* head = mir_call_head_constant_narrow(context, context->to_narrow(name));
    term_node* call = new_call_application(context, head, pos, 0);
    if (mir_outputs_pending(context)) call = complete_call_application(context, call, pos);
    record_literal_identifier_argument(context, call);
    return call;
  }
  mir_index_target<T> target = mir_analyse_target(context, node, false);
  Tree<T>* base = target.base;
  int kind = target.kind;
  _symbol_entry_T<T>* entry = resolve_indexed_base(context, node, base, &kind);
  const int remembered = context->temporaries_count;
  const unsigned long base_pos = base->leaf.position;
  mir_term_owner marker(ir, mir_marker_term(context, marker_position(target, pos)));
  ++context->expression_level;
  _symbol_entry_T<T>* read_entry = nullptr;
  term_node* variable = variable_term_for_name(context, base->leaf.text, base_pos, &read_entry);
  --context->expression_level;
  const variable_node* base_variable = variable->variable;
  term_node* read = mir_read_variable(context, variable, read_entry);
  ++context->expression_level;
  std::uint8_t out = 0;
  term_node* chain = convert_index_chain(context, node, read, false, &out, remaining, bind_flag(context, node));
  --context->expression_level;
  mir_term_owner owned_chain(ir, chain);
  entry = mir_symbol_entry(context, base->leaf.text);
  const _end_index_T<T>* record = context->index_context;
  term_node* result;
  if (kind == mir_usage_variable || (context->is_script_file && !mir_outputs_pending(context))) {
    result = named_value_application(context, base_pos, marker.release(), owned_chain.release());
  } else if (out != 0 || (record != nullptr && record->size_used != 0 &&
                          mir_reads_variable(context, record->indexed_object, base_variable))) {
    if ((entry->flags & mir_symbol_ambiguous) != 0) {
      entry->flags &= ~mir_symbol_ambiguous;
      mps_delete_constant(context->type_context, entry->constant);
      entry->constant = nullptr;
    }
    result = named_value_application(context, base_pos, marker.release(), owned_chain.release());
  } else {
    entry->flags |= mir_symbol_ambiguous;
    term_node* again = counted_read(context, entry, base_pos);
    result = new_variable_or_call(context, again, entry, base->leaf.text, base_pos, marker.release(),
                                  owned_chain.release());
  }
  return finish_reference(context, result, remembered, pos);
}

template <class T>
term_node* convert_cell_index(_M_to_IR_T<T>* context, Tree<T>* node) {
  _ir_context* ir = context->ir_context;
  const unsigned long pos = first_token_position(node);
  Tree<T>* indexed = mir_child(node, 0);
  Tree<T>* arguments = mir_child(node, 2);
  const int count = mir_child_count(arguments);
  bool needs_index = false;
  for (int i = 0; i < count && !needs_index; ++i) {
    needs_index = mir_argument_needs_index(context, mir_child(arguments, i), static_cast<const T*>(nullptr));
  }
  int remaining = -1;
  int remembered = -1;
  if (!needs_index && indexed->is_interior()) {
    remembered = context->temporaries_count;
    const T* name = resolve_function_name_constant(&remaining, context, indexed);
    if (name != nullptr) return brace_call_of_class_member(context, node, name, remaining, remembered);
  }
  if (remembered < 0) remembered = context->temporaries_count;
  mir_index_target<T> target = mir_analyse_target(context, node, false);
  Tree<T>* base = target.base;
  int kind = target.kind;
  _symbol_entry_T<T>* entry = resolve_indexed_base(context, node, base, &kind);
  if (kind == mir_usage_dotted && count == 1) {
    kind = mir_usage_variable;
    check_identifier_usage(context, &kind, base, entry);
  }
  const unsigned long base_pos = base->leaf.position;
  // The resolved entry is the name's innermost one, which names the read.
  _symbol_entry_T<T>* read_entry = entry;
  term_node* variable = entry->variable != nullptr
                            ? mps_new_variable_term(ir, base_pos, entry->variable)
                            : variable_term_for_name(context, base->leaf.text, base_pos, &read_entry);
  mir_term_owner marker(ir, mir_marker_term(context, marker_position(target, pos)));
  term_node* read = mir_read_variable(context, variable, read_entry);
  ++context->expression_level;
  int levels;
  if (context->is_script_file) {
    levels = -1;
  } else {
    levels = remaining >= 0 ? remaining + 1 : remaining;
  }
  term_node* chain = convert_index_chain(context, node, read, false, nullptr, levels, bind_flag(context, node));
  --context->expression_level;
  mir_term_owner owned_chain(ir, chain);
  term_node* result;
  entry = mir_symbol_entry(context, base->leaf.text);
  if (kind != mir_usage_variable && (entry->flags & (mir_symbol_ambiguous | mir_symbol_prefix)) != 0) {
    entry->flags |= mir_symbol_ambiguous;
    term_node* again = counted_read(context, entry, base_pos);
    result = new_variable_or_call(context, again, entry, base->leaf.text, base_pos, marker.release(),
                                  owned_chain.release());
  } else {
    result = named_value_application(context, base_pos, marker.release(), owned_chain.release());
  }
  return finish_reference(context, result, remembered, pos);
}

#define MFE_M2IR_FIELD_BRACE(T)                                                                          \
  template term_node* convert_dot<T>(_M_to_IR_T<T>*, Tree<T>*);                                          \
  template term_node* convert_cell_index<T>(_M_to_IR_T<T>*, Tree<T>*);                                   \
  template term_node* mir_class_dot_call<T>(_M_to_IR_T<T>*, Tree<T>*, const T*, unsigned long);         \
  template bool mir_argument_needs_index<T>(_M_to_IR_T<T>*, Tree<T>*, const T*);                         \
  template bool mir_reads_variable<T>(_M_to_IR_T<T>*, const term_node*, const variable_node*);
MFE_M2IR_FIELD_BRACE(char)
MFE_M2IR_FIELD_BRACE(char16_t)
#undef MFE_M2IR_FIELD_BRACE
