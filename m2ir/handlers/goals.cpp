#include "m2ir/handlers/goals.h"

#include <ir/ir_term.h>

#include "m2ir/context_memory.h"
#include "m2ir/dispatcher.h"
#include "m2ir/script_translation.h"
#include "m2ir/handlers/function_lists.h"
#include "m2ir/symbol_table.h"
#include "m2ir/term_support.h"
#include "m2ir/value_builders.h"

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

}  // namespace

template <class T>
term_node* convert_file_goal(_M_to_IR_T<T>* context, Tree<T>* node) {
  context->parfor_depth = 0;
  context->spmd_depth = 0;
  Tree<T>* body = mir_child(node, 0);
  if (context->is_script_file) return translate_file(context, body);
  return translate_function_definition(context, body, 0, 0);
}

template <class T>
term_node* convert_statement_goal(_M_to_IR_T<T>* context, Tree<T>* node) {
  context->is_script_file = false;
  context->statement_goal_mode = true;
  return translate_file(context, mir_child(node, 0));
}

template <class T>
term_node* convert_array_goal(_M_to_IR_T<T>* context, Tree<T>* node) {
  // The locals are released after the called functions (the restorers run
  // in the reverse order of their making): an entry that a later use gave a
  // variable belongs to the locals, which free it by name.
  _variable_list variables{nullptr, 0, 0};
  mps_initialize_variable_list(context->ir_context, &variables, 1);
  struct variables_releaser {
    _M_to_IR_T<T>* context;
    _variable_list* list;
    ~variables_releaser() {
      try {
        release_scope_variables(context, list);
      } catch (...) {
      }
      context->implicit_variables = context->local_variables = nullptr;
    }
  } release_variables{context, &variables};
  _called_M_function_entries_T<T> functions{0, 0, nullptr};
  mir_start_function_list(&functions);
  _called_M_function_entries_T<T>* saved = context->function_list;
  context->function_list = &functions;
  struct function_list_restorer {
    _M_to_IR_T<T>* context;
    _called_M_function_entries_T<T>* list;
    _called_M_function_entries_T<T>* saved;
    ~function_list_restorer() {
      release_function_entries(context, list);
      context->function_list = saved;
    }
  } restore_functions{context, &functions, saved};
  mps_initialize_static_levels(context, 0);
  context->implicit_variables = context->local_variables = &variables;
  return convert_matrix_body(context, mir_child(node, 0), first_token_position(node));
}

template <class T>
term_node* convert_paren_expr(_M_to_IR_T<T>* context, Tree<T>* node) {
  return convert_node(context, mir_child(node, 1));
}

#define MFE_M2IR_GOALS(T)                                                       \
  template term_node* convert_file_goal<T>(_M_to_IR_T<T>*, Tree<T>*);          \
  template term_node* convert_statement_goal<T>(_M_to_IR_T<T>*, Tree<T>*);     \
  template term_node* convert_array_goal<T>(_M_to_IR_T<T>*, Tree<T>*);         \
  template term_node* convert_paren_expr<T>(_M_to_IR_T<T>*, Tree<T>*);
MFE_M2IR_GOALS(char)
MFE_M2IR_GOALS(char16_t)
#undef MFE_M2IR_GOALS
