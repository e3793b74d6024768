#include "m2ir/value_builders.h"

#include <ir/ir_term.h>

#include "m2ir/calls.h"
#include "m2ir/display.h"
#include "m2ir/dispatcher.h"
#include "m2ir/index_chains.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/reference_rewriting.h"
#include "m2ir/term_support.h"

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// Puts the saved array frame back on every exit.
template <class T>
class array_frame_scope {
 public:
  array_frame_scope(_M_to_IR_T<T>* context, _cat_fns* frame) : context_(context), saved_(context->array_context) {
    context->array_context = frame;
  }
  array_frame_scope(const array_frame_scope&) = delete;
  array_frame_scope& operator=(const array_frame_scope&) = delete;
  ~array_frame_scope() { context_->array_context = saved_; }

 private:
  _M_to_IR_T<T>* context_;
  _cat_fns* saved_;
};

}  // namespace

template <class T>
term_node* mir_marker_term(_M_to_IR_T<T>* context, unsigned long position) {
  return mps_new_constant_term(context->ir_context, position, context->name_texts.text_of_literal("(?)"));
}

template <class T>
term_node* mir_read_variable(_M_to_IR_T<T>* context, term_node* variable) {
  return mir_read_variable<T>(context, variable, nullptr);
}

template <class T>
term_node* new_named_call(_M_to_IR_T<T>* context, const char* name, unsigned long position, int count) {
  return new_call_application(context, mir_call_head_constant_literal(context, name), position, count);
}

template <class T>
term_node* wrap_identity(_M_to_IR_T<T>* context, term_node* value, const Tree<T>* node) {
  _ir_context* ir = context->ir_context;
  mir_term_owner owned_value(ir, value);
  const unsigned long position = first_token_position(node);
  mir_term_owner call(ir, new_named_call(context, "_identity", position, 2));
  mir_append(ir, call.get(), owned_value.release());
  return complete_call_application(context, call.release(), position);
}

template <class T>
term_node* named_value_application(_M_to_IR_T<T>* context, unsigned long position, term_node* name, term_node* value) {
  _ir_context* ir = context->ir_context;
  mir_term_owner owned_name(ir, name);
  mir_term_owner owned_value(ir, value);
  term_node* app = mir_new_headed_application(ir, position, 2, mir_builtin(context, mps_builtin::indexref));
  mir_append(ir, app, owned_name.release());
  mir_append(ir, app, owned_value.release());
  return app;
}

template <class T>
term_node* variable_term_for_name(_M_to_IR_T<T>* context, const T* name, unsigned long position) {
  _symbol_entry_T<T>* entry = nullptr;
  return variable_term_for_name(context, name, position, &entry);
}

template <class T>
_symbol_entry_T<T>* mir_enter_read_name(_M_to_IR_T<T>* context, const T* name, _symbol_entry_T<T>** slot) {
  _symbol_entry_T<T>* entry = slot != nullptr ? *slot : nullptr;
  if (entry == nullptr) {
    entry = mps_push_new_local(context, name, 0, mps_M_static_level_loose(context), context->local_variables, nullptr);
    if (!context->is_variable(context->is_variable_data, name) && !context->is_script_file) {
      entry->flags |= mir_symbol_not_workspace;
      if (context->bare_load_seen != 0) entry->flags |= mir_symbol_may_be_loaded;
    }
  } else if (entry->variable == nullptr) {
    _ir_context* ir = context->ir_context;
    const _type* type = mps_builtin_type(context->builtin_context, mps_builtin::variable_type);
    variable_node* variable = mps_new_variable_with_annotation(ir, type, context->to_narrow(name));
    try {
      mps_grow_fill_variable_list(ir, context->local_variables, variable);
    } catch (...) {
      mps_delete_variable(ir, variable);
      throw;
    }
    entry->typed = true;
    entry->variable = mps_copy_variable(ir, variable);
    entry->flags = mir_symbol_ambiguous | mir_symbol_not_workspace;
  } else {
    const std::uint32_t prefix = entry->flags & mir_symbol_prefix;
    entry = mps_push_new_local(context, name, static_cast<int>(prefix), mps_M_static_level_loose(context),
                               context->local_variables, slot);
  }
  return entry;
}

template <class T>
term_node* new_variable_or_call(_M_to_IR_T<T>* context, term_node* value, _symbol_entry_T<T>* entry, const T* name,
                                unsigned long position, term_node* extra1, term_node* extra2,
                                _symbol_entry_T<T>* read_entry) {
  _ir_context* ir = context->ir_context;
  mir_term_owner owned_value(ir, value);
  mir_term_owner owned_extra1(ir, extra1);
  mir_term_owner owned_extra2(ir, extra2);
  const bool pending = mir_outputs_pending(context);
  const unsigned long head_position = context->lhs_node != nullptr ? context->lhs_data : position;
  const unsigned long call_position = context->lhs_node != nullptr ? context->lhs_position : position;
  _constant* head = mir_builtin(context, pending ? mps_builtin::variable_or_call_outputs : mps_builtin::variable_or_call);
  const unsigned long room = 2 + (pending ? 1 : 0) + (extra1 != nullptr ? 2 : 0);
  mir_term_owner app(ir, mir_new_headed_application(ir, head_position, room, head));
  mps_set_position(app.get(), call_position);
  if (pending) mir_append(ir, app.get(), make_end_context_term(context));
  // Every term of this head is made here and counted for its name: a
  // scope's close stops its walk once the counts of the names it decides
  // are spent.
  mir_note_variable_or_call(context, value);
  mir_append(ir, app.get(), owned_value.release());
  _constant* procedure;
  if (entry != nullptr) {
    if (entry->constant == nullptr) {
      const T* function_name = entry->variable != nullptr ? context->to_T(entry->variable->name) : entry->name;
      entry->constant = mps_copy_constant(context->type_context, mps_new_procedure_constant(context, function_name));
    }
    procedure = entry->constant;
  } else if (read_entry != nullptr && !pending) {
    procedure = mir_procedure_constant_of(context, read_entry, name, position);
  } else {
    procedure = mps_new_M_procedure_constant<T>(nullptr, context, name, position, true);
  }
  mir_append(ir, app.get(), pending ? mps_new_constant_term(ir, position, procedure)
                                    : new_procedure_constant_term(context, procedure, position));
  if (owned_extra1.get() != nullptr) {
    mir_append(ir, app.get(), owned_extra1.release());
    mir_append(ir, app.get(), owned_extra2.release());
  }
  if (pending) return finish_application(context, app.release(), 0);
  return app.release();
}

template <class T>
term_node* bind_pending_outputs(_M_to_IR_T<T>* context, unsigned long position, term_node* term) {
  if (!mir_outputs_pending(context)) return term;
  _ir_context* ir = context->ir_context;
  mir_term_owner owned(ir, finish_application(context, term, 0));
  if (context->index_context != nullptr) {
    context->temporaries_count = context->index_context->highest_temporary_count;
  }
  term_node* app = mir_new_headed_application(ir, position, 2, mir_builtin(context, mps_builtin::output_binding));
  mir_term_owner owned_app(ir, app);
  mir_append(ir, app, make_end_context_term(context));
  mir_append(ir, app, owned.release());
  owned_app.release();
  term_node* result = finish_application(context, app, 0);
  context->lhs_node = nullptr;
  return result;
}

template <class T>
term_node* convert_matrix_body(_M_to_IR_T<T>* context, Tree<T>* body, unsigned long position) {
  _cat_fns frame{mir_cat_matrix, mir_builtin(context, mps_builtin::horzcat), mir_builtin(context, mps_builtin::vertcat),
                 position};
  array_frame_scope<T> scope(context, &frame);
  const bool pending = mir_outputs_pending(context);
  if (pending) ++context->expression_level;
  term_node* result = convert_node(context, body);
  if (!pending) return result;
  --context->expression_level;
  return wrap_identity(context, result, body);
}

#define MFE_M2IR_VALUE_BUILDERS(T)                                                                                 \
  template term_node* mir_marker_term<T>(_M_to_IR_T<T>*, unsigned long);                                           \
  template term_node* mir_read_variable<T>(_M_to_IR_T<T>*, term_node*);                                            \
  template term_node* new_named_call<T>(_M_to_IR_T<T>*, const char*, unsigned long, int);                          \
  template term_node* wrap_identity<T>(_M_to_IR_T<T>*, term_node*, const Tree<T>*);                                \
  template term_node* named_value_application<T>(_M_to_IR_T<T>*, unsigned long, term_node*, term_node*);           \
  template term_node* variable_term_for_name<T>(_M_to_IR_T<T>*, const T*, unsigned long);                          \
  template _symbol_entry_T<T>* mir_enter_read_name<T>(_M_to_IR_T<T>*, const T*, _symbol_entry_T<T>**);           \
  template term_node* new_variable_or_call<T>(_M_to_IR_T<T>*, term_node*, _symbol_entry_T<T>*, const T*,           \
                                              unsigned long, term_node*, term_node*, _symbol_entry_T<T>*);         \
  template term_node* bind_pending_outputs<T>(_M_to_IR_T<T>*, unsigned long, term_node*);                          \
  template term_node* convert_matrix_body<T>(_M_to_IR_T<T>*, Tree<T>*, unsigned long);
MFE_M2IR_VALUE_BUILDERS(char)
MFE_M2IR_VALUE_BUILDERS(char16_t)
#undef MFE_M2IR_VALUE_BUILDERS
