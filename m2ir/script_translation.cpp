/*
 * Turns a statement list into one closed term: the code's function variable bound to a top-level
 * abstraction of the translated body. A scope object installs the loop variables, function list
 * and locals in the context before the caller's callback declares visible names, since these are
 * pushed into those locals. Definitions gathered while the body is translated are then wrapped
 * around it, undefined names are checked, and the binding is built. Each finished term sits in an
 * owner until the next maker has taken it, and the scope object undoes the context changes on
 * every exit.
 */
#include "m2ir/script_translation.h"

#include <cstring>

#include <ir/ir_term.h>

#include "frontend/text/text_utils.h"
#include "m2ir/context_memory.h"
#include "m2ir/dispatcher.h"
#include "m2ir/generated_names.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/handlers/function_scopes.h"
#include "m2ir/handlers/imports.h"
#include "m2ir/handlers/loops.h"
#include "m2ir/symbol_table.h"
#include "m2ir/term_support.h"

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// The lists and entries of one script scope, released on every exit in the
// reverse order of making.
template <class T>
struct script_scope {
  _M_to_IR_T<T>* context;
  // The top level's own loop variables: `break` and `continue` outside
  // every loop of a script call them.
  variable_node* loop_variables[mir_loop_variable_count]{nullptr, nullptr};
  // Read while the scope object is made, so that has to happen before the context is pointed at
  // the script's own pair; it also relies on `context` being declared, and so initialized, first.
  variable_node* const* enclosing_loop_variables = context->loop_variables;
  bool has_loop_variables = false;
  // Until the top-level abstraction has taken the loop variables, the destructor releases them
  // twice: once for the scope and once for the reference the abstraction would have held.
  // `function_variable_bound` works the same way for the function variable.
  bool loop_variables_bound = false;
  _called_M_function_entries_T<T> functions{0, 0, nullptr};
  _called_M_function_entries_T<T>* saved_functions = nullptr;
  bool functions_installed = false;
  _variable_list locals{nullptr, 0, 0};
  bool locals_made = false;
  variable_node* function_variable = nullptr;
  bool function_variable_bound = false;
  _variable_list body_variables{nullptr, 0, 0};
  _term_list body_terms{nullptr, 0, 0};

  ~script_scope() {
    _ir_context* ir = context->ir_context;
    mps_delete_term_list_CPP(ir, &body_terms);
    try {
      mps_delete_variable_list(ir, &body_variables);
      // The called functions first: an entry that a later use gave a
      // variable belongs to the locals, which free it by name.
      if (functions_installed) {
        release_function_entries(context, &functions);
        context->function_list = saved_functions;
      }
      if (locals_made) release_scope_variables(context, &locals);
      if (function_variable != nullptr) {
        mps_delete_variable(ir, function_variable);
        if (!function_variable_bound) mps_delete_variable(ir, function_variable);
      }
      context->loop_variables = enclosing_loop_variables;
      if (has_loop_variables) {
        release_loop_variables(context, loop_variables);
        if (!loop_variables_bound) release_loop_variables(context, loop_variables);
      }
    } catch (...) {
      // Releasing references allocates nothing; a destructor lets nothing out.
    }
    // These point into the dying object, so they are cleared outside the try block, even after a
    // failed release. Unlike the function list and the loop variables, they are not restored to
    // earlier values.
    context->local_variables = context->implicit_variables = nullptr;
    context->body_variables = nullptr;
    context->body_terms = nullptr;
  }
};

// Moves the definitions of a pair of lists, last first, into the body's.
void move_definitions(_ir_context* ir, _variable_list* variables, _term_list* definitions,
                      _variable_list* body_variables, _term_list* body_terms) {
  // Lists f, g with terms F, G are appended as g, f and G, F, so both targets stay in step. Each
  // count drops only after its append has returned, which leaves an item whose append raised with
  // the source list.
  if (variables == nullptr || definitions == nullptr) return;
  while (definitions->count > 0 && variables->count > 0) {
    mps_grow_fill_term_list(ir, body_terms, definitions->terms[definitions->count - 1]);
    --definitions->count;
    mps_grow_fill_variable_list(ir, body_variables, variables->variables[variables->count - 1]);
    --variables->count;
  }
}

}  // namespace

template <class T>
term_node* translate_file(_M_to_IR_T<T>* context, Tree<T>* node) {
  _ir_context* ir = context->ir_context;
  const unsigned long start = first_token_position(node);
  const unsigned long end = last_token_end(context, node);
  script_scope<T> scope{context};
  // Input that is no script keeps the loop variables already in the context, and its abstraction
  // gets no inputs below.
  if (context->is_script_file) {
    scope.has_loop_variables = true;
    make_break_continue_variables(context, scope.loop_variables);
    context->loop_variables = scope.loop_variables;
  }
  mir_start_function_list(&scope.functions);
  scope.saved_functions = context->function_list;
  context->function_list = &scope.functions;
  // Set last: the destructor puts `saved_functions` back only when this is true, and before the
  // assignment above it is still null.
  scope.functions_installed = true;

  mps_initialize_variable_list(ir, &scope.locals, mir_initial_locals_room);
  scope.locals_made = true;
  context->local_variables = context->implicit_variables = &scope.locals;
  // add_visible_name only ever sets this flag, so it is reset before the callback runs; the check
  // for undefined variables reads it afterwards.
  context->visible_name_had_path = false;
  if (context->each_visible_name != nullptr) {
    context->each_visible_name(context->each_visible_name_data, &add_visible_name<T>, context);
  }

  scope.function_variable = mps_new_function_variable(context, context->code_name, 0);
  // The second reference is the one the binding abstraction takes; the first stays with the scope
  // object.
  mps_copy_variable(ir, scope.function_variable);

  context->body_variables = &scope.body_variables;
  context->body_terms = &scope.body_terms;
  term_node* body = translate_function_scope(context, node, start, end, 0, nullptr, 0, nullptr);
  mir_term_owner owned_body(ir, body);

  move_definitions(ir, context->support_function_variables, context->support_function_definitions,
                   &scope.body_variables, &scope.body_terms);
  move_definitions(ir, context->generated_function_variables, context->generated_function_definitions,
                   &scope.body_variables, &scope.body_terms);
  // With definitions F and G for f and g, the body B becomes an abstraction over the collected
  // variables applied to the collected terms, so B can refer to f and g by name. Without
  // definitions the body stays as it is.
  if (scope.body_variables.count > 0) {
    const std::uint32_t n = scope.body_variables.count;
    term_node* abstraction = mps_new_abstraction(ir, 0, n, scope.body_variables.variables, owned_body.get());
    owned_body.release();
    // The abstraction now holds the variables; a count left above zero would make the destructor
    // release them again. The terms are handed over in the same way after the application.
    scope.body_variables.count = 0;
    owned_body.reset(abstraction);
    term_node* applied = mps_new_application(ir, 0, abstraction, n, scope.body_terms.terms);
    owned_body.release();
    scope.body_terms.count = 0;
    owned_body.reset(applied);
  }
  // The body is given up before the call, so from here on the check holds it, and the term it
  // returns, perhaps a different one, is owned instead.
  body = check_undefined_variables(context, start, end, &scope.locals, owned_body.release(),
                                   context->visible_name_had_path);
  owned_body.reset(body);

  variable_node** inputs = context->is_script_file ? scope.loop_variables : nullptr;
  term_node* top = mps_new_top_level_abstraction(ir, scope.function_variable, 20, inputs != nullptr ? 2 : 0, inputs, 0,
                                                 0, nullptr, 0, owned_body.get(), end);
  owned_body.release();
  // Also set when no inputs were passed, which has no effect, as the destructor looks at it only
  // under `has_loop_variables`.
  scope.loop_variables_bound = true;
  mir_term_owner owned_top(ir, top);
  term_node* read = mps_new_variable_term(ir, 0, scope.function_variable);
  mir_term_owner owned_read(ir, read);
  // The result has the shape (abstraction over f, reading f) applied to the top-level abstraction,
  // so its value is that abstraction under the name f.
  term_node* binding = mps_new_abstraction(ir, 0, 1, &scope.function_variable, read);
  scope.function_variable_bound = true;
  owned_read.release();
  mir_term_owner owned_binding(ir, binding);
  term_node* result = mps_new_application(ir, 0, binding, {top});
  owned_binding.release();
  owned_top.release();
  mir_term_owner owned_result(ir, result);

  // The import scopes of visible names reach the end of the text.
  mir_close_import_scopes(context);

  // Room for exactly one more: with 3 positions recorded, the array grows to 4 and the start of
  // this code goes in at index 3, after those of the functions recorded before it.
  context->function_positions = mir_reallocate_array(context->memory_context, context->function_positions,
                                                     context->function_position_count + 1);
  context->function_position_capacity = context->function_position_count + 1;
  context->function_positions[context->function_position_count++] = first_token_position(node);
  return owned_result.release();
}

template <class T>
void add_visible_name(_M_to_IR_T<T>* context, const T* name, int kind) {
  // The scope opened here stays open until translate_file closes the import scopes after the whole
  // text is translated.
  if (kind == 2) {
    mir_reserve_import_scopes(context, 1);
    mir_open_import_scope(context, name, m_parser::strlen(name), 0);
    return;
  }
  if (kind == 1) {
    const T* part = name;
    if (const T* slash = m_parser::strrchr(name, T('/'))) {
      // Recorded even if the name turns out to be in the table already and is skipped below.
      context->visible_name_had_path = true;
      part = slash + 1;
    }
    const T* interned = context->intern_name(part);
    // The first declaration stands: after "a/f", a later "b/f" finds f present and changes
    // nothing.
    if (mir_symbol_slot(context, interned) != nullptr) return;
    ++context->visible_entry_count;
    auto* entry = mir_new_entry(context);
    entry->name = interned;
    // Holds the new entry until the push is complete. If a step in between raises, the cell leaves
    // the table before the entry is freed, so that the table does not keep a pointer to freed
    // memory.
    struct entry_owner {
      _M_to_IR_T<T>* context;
      _symbol_entry_T<T>* entry;
      void* slot = nullptr;  // the entry's cell in the table once linked
      ~entry_owner() {
        if (entry == nullptr) return;
        ut_ghash_remove_cell(&context->symbol_table, slot);
        mir_free_entry(context, entry);
      }
    } owner{context, entry};
    owner.slot = ut_ghash_insert_absent(&context->symbol_table, &interned, &entry);
    // The constant is made from the full name, path included, while the entry is found under the
    // last part: "a/f" is looked up as f.
    _constant* procedure = mps_copy_constant(context->type_context, mps_new_procedure_constant(context, name));
    mps_push_entry(context, entry, interned, nullptr, nullptr, procedure, mir_symbol_function,
                   mps_M_static_level_strict(context), nullptr);
    owner.entry = nullptr;
    return;
  }
  if (kind == 0) {
    const T* interned = context->intern_name(name);
    // An earlier function or variable of this name is kept, as for kind 1.
    if (mir_symbol_slot(context, interned) != nullptr) return;
    mps_push_new_local(context, interned, mir_symbol_variable, mps_M_static_level_loose(context),
                       context->local_variables, nullptr);
  }
}

#define MFE_M2IR_SCRIPT(T)                                                  \
  template term_node* translate_file<T>(_M_to_IR_T<T>*, Tree<T>*);         \
  template void add_visible_name<T>(_M_to_IR_T<T>*, const T*, int);
MFE_M2IR_SCRIPT(char)
MFE_M2IR_SCRIPT(char16_t)
#undef MFE_M2IR_SCRIPT
