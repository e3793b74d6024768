/*
 * Surrounds translated bodies with the variables and symbol entries they need and takes the
 * scope's entries down again on exit. translate_function_scope raises the static level, pushes the
 * formals and the return variable, translates the body and wraps it; check_undefined_variables
 * settles a scope's locals as variables or functions and declares those that remain. Ownership of
 * terms is handed on in steps: an owner guards a term until the call that takes it has succeeded,
 * and only then is it released. Names, slots and levels are shared through the context, so the
 * order of pushing and popping matters.
 */
#include "m2ir/statement_services.h"

#include <cstring>
#include <vector>

#include <ir/ir_term.h>
#include <utility/ut_warning.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/context_memory.h"
#include "m2ir/dispatcher.h"
#include "m2ir/messages.h"
#include "m2ir/pragmas.h"
#include "m2ir/protected_terms.h"
#include "m2ir/reference_rewriting.h"
#include "m2ir/source_regions.h"
#include "m2ir/symbol_table.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// The storage of an entry list from the memory context, popped and freed on
// every exit.
template <class T>
class entry_list_owner {
 public:
  entry_list_owner(_M_to_IR_T<T>* context, std::size_t room) : context_(context) {
    // The list starts empty with all its room allocated, because the symbol table keeps pointers
    // into this array: it must not move while entries are linked.
    list_.entries = mir_allocate_array<_symbol_entry_T<T>>(context->memory_context, room);
    list_.count = 0;
  }
  entry_list_owner(const entry_list_owner&) = delete;
  entry_list_owner& operator=(const entry_list_owner&) = delete;
  ~entry_list_owner() {
    // Pop first, free second: the table's slots point at entries inside this array until they are
    // popped.
    pop_symbol_entry_callback(context_, &list_);
    ut_mem_free(context_->memory_context, list_.entries);
  }
  _entry_list_T<T>* list() { return &list_; }

 private:
  _M_to_IR_T<T>* context_;
  _entry_list_T<T> list_{};
};

// Lowers the static level again on every exit.
template <class T>
struct level_restorer {
  _M_to_IR_T<T>* context;
  ~level_restorer() { mps_bump_M_static_level(context, -1); }
};

}  // namespace

template <class T>
void new_break_continue_variables(_M_to_IR_T<T>* context, variable_node** vars, _entry_list_T<T>* list) {
  if (vars == nullptr) return;
  _ir_context* ir = context->ir_context;
  const _type* type = mps_common_type(context->common_context, mps_common::function_variable_type);
  const T* names[2] = {context->continue_name, context->break_name};
  for (int i = 0; i < 2; ++i) {
    variable_node* v = mps_new_variable_with_annotation(ir, type, context->to_narrow(names[i]));
    vars[i] = v;
    mps_copy_variable(ir, v);
  }
  // The entries go in at the static level already current; no level is opened here.
  check_nested_function_name(context, list, 2, vars, 0, mps_M_static_level_strict(context), mir_untyped_entries<T>());
}

template <class T>
void release_loop_variables(_M_to_IR_T<T>* context, variable_node** vars) {
  // The same null test as in new_break_continue_variables, so a caller without loop variables can
  // call both unconditionally.
  if (vars == nullptr) return;
  mps_delete_variable(context->ir_context, vars[0]);
  mps_delete_variable(context->ir_context, vars[1]);
}

template <class T>
term_node* translate_function_scope(_M_to_IR_T<T>* context, Tree<T>* node, unsigned long start, unsigned long end,
                                    int input_count, variable_node** inputs, int output_count,
                                    variable_node** outputs) {
  _ir_context* ir = context->ir_context;
  mps_bump_M_static_level(context, 1);
  // Declared before `entries`, so on exit the entries are popped while the level is still raised,
  // and only then does it drop.
  level_restorer<T> restore{context};
  // One place per formal plus one for the return variable: 2 inputs and 1 output need room for 4.
  entry_list_owner<T> entries(context, static_cast<std::size_t>(input_count + output_count) + 1);
  const unsigned level = mps_M_static_level_strict(context);
  check_nested_function_name(context, entries.list(), static_cast<unsigned long>(input_count), inputs,
                             mir_symbol_formal_input, level, nullptr);
  check_nested_function_name(context, entries.list(), static_cast<unsigned long>(output_count), outputs,
                             mir_symbol_formal_output, level, nullptr);
  const _type* type = mps_common_type(context->common_context, mps_common::function_variable_type);
  variable_node* exit = mps_new_variable_with_annotation(ir, type, context->to_narrow(context->return_name));
  // Holds the creator's reference to the return variable until the abstraction takes it. The entry
  // pushed below has a reference of its own, copied by mps_push_variable.
  struct variable_owner {
    _ir_context* ir;
    variable_node* v;
    ~variable_owner() { mps_delete_variable(ir, v); }
  } owned_exit{ir, exit};
  _entry_list_T<T>* list = entries.list();
  mps_push_variable(context, &list->entries[list->count], context->return_name, type, exit, 0, level,
                    mir_symbol_slot(context, context->return_name));
  // Counted only after the push has succeeded, so a push that raises leaves no half-made entry in
  // the list to be popped.
  ++list->count;

  term_node* body;
  if (mir_is_rule(node, OpenFcnDef) || mir_is_rule(node, ClosedFcnDef)) {
    Tree<T>* header_end = mir_child(node, 4);
    // In source text the body begins after the header's last token: position 20 and length 3 give
    // 23. For a P-code file the position is used as it stands.
    const unsigned long s = header_end->leaf.position + (context->is_pcode_file ? 0 : header_end->leaf.length);
    const unsigned long e = mir_is_rule(node, ClosedFcnDef) ? mir_child(node, 6)->leaf.position : 0;
    body = translate_function_definition(context, mir_child(node, 5), s, e);
  } else {
    body = convert_node(context, node);
    // Read after convert_node, so that temporaries used by this body are counted. The flag is
    // cleared once the clearing call is wrapped around the body, so the same uses do not cause a
    // second wrapping.
    if (context->temporaries_used) {
      mir_term_owner owned(ir, body);
      body = mps_new_constant_application_constant(context->common_context, context->statement_position,
                                                   mir_common(context, mps_common::clear_live_temps), {body});
      owned.release();
      context->temporaries_used = false;
    }
    mir_term_owner owned(ir, body);
    // If tagging raises, the untagged body is still ours and `owned` deletes it; hence the release
    // comes after the call.
    body = mps_tag_function_body_for_tvo(context, body);
    owned.release();
  }
  mir_term_owner owned_body(ir, body);
  // The result is with_exit applied to an abstraction that binds the return variable over the
  // body. The abstraction is placed at `end`, the application at `start`.
  term_node* scope = mps_new_abstraction(ir, end, 1, &exit, body);
  owned_body.release();
  // The abstraction has the reference now; left set, it would be dropped a second time on exit.
  owned_exit.v = nullptr;
  mir_term_owner owned_scope(ir, scope);
  term_node* result = mps_new_constant_application_constant(context->common_context, start,
                                                            mir_common(context, mps_common::with_exit), {scope});
  owned_scope.release();
  return result;
}

template <class T>
term_node* check_undefined_variables(_M_to_IR_T<T>* context, unsigned long start, unsigned long end,
                                     _variable_list* locals, term_node* body, bool resolve) {
  _ir_context* ir = context->ir_context;
  mir_term_owner owned_body(ir, body);
  const unsigned loose = mps_M_static_level_loose(context);
  // The index advances only when a local stays. With a, b, c and b removed at index 1, c moves to
  // index 1, the count falls to 2 and c is examined next.
  for (std::uint32_t i = 0; i < locals->count;) {
    variable_node* variable = locals->variables[i];
    const T* name = context->to_T(variable->name);
    _symbol_entry_T<T>** slot = mir_symbol_slot(context, name);
    _symbol_entry_T<T>* entry = slot != nullptr ? *slot : nullptr;
    // A local without a table entry has nothing to settle; it stays in the list and is declared
    // below.
    if (entry == nullptr) {
      ++i;
      continue;
    }
    const std::uint32_t flags = entry->flags;
    if ((flags & mir_symbol_not_workspace) != 0 && (flags & mir_symbol_may_be_loaded) == 0) {
      if (entry->assignment_count != 0) {
        if (context->warnings_enabled) {
          mxWarningMsgId(lt::mir_warning_undefined_variable(mir_location_text(context, entry->first_use_position),
                                                            mir_narrow_argument(name)));
        }
      } else {
        warn_pragma_function_name(context, entry->first_use_position, name);
      }
    }
    // A name not marked ambiguous is already decided, and in a script file even an ambiguous one
    // is left alone: its references are not rewritten.
    if (context->is_script_file || (flags & mir_symbol_ambiguous) == 0) {
      ++i;
      continue;
    }
    // A name that may be loaded counts as a variable from loose level 4 on, or at a lower level
    // when `resolve` is set.
    const bool loaded = (flags & mir_symbol_may_be_loaded) != 0 && (loose >= 4 || resolve);
    if ((flags & mir_symbol_variable) != 0 || loaded) {
      // The rewriting may replace the whole term through &b, so the owner lets go for the call and
      // then takes back whatever b holds, also when the call raises.
      term_node* b = owned_body.release();
      try {
        rewrite_references(context, variable, &b, mir_rewrite_as_variable);
      } catch (...) {
        owned_body.reset(b);
        throw;
      }
      owned_body.reset(b);
      ++i;
      continue;
    }
    // Nothing decides the name here, so it stays as it is. A name with neither flag set is kept at
    // loose level 3 without `resolve`, but becomes a function at level 4.
    if ((flags & mir_symbol_function) == 0 && loose < 4 && !resolve) {
      ++i;
      continue;
    }
    // The name is a function: its variable and entry go.
    mps_pop_entry(context, slot);
    mps_delete_constant(context->type_context, entry->constant);
    mps_delete_variable(ir, entry->variable);
    ut_mem_free(context->memory_context, entry);
    std::memmove(locals->variables + i, locals->variables + i + 1,
                 sizeof(variable_node*) * (locals->count - i - 1));
    --locals->count;
    term_node* b = owned_body.release();
    try {
      rewrite_references(context, variable, &b, mir_rewrite_as_function);
    } catch (...) {
      mps_delete_variable(ir, variable);
      owned_body.reset(b);
      throw;
    }
    // The list's reference had to last until now, since rewrite_references was still looking for
    // this variable in the body.
    mps_delete_variable(ir, variable);
    owned_body.reset(b);
  }
  if (locals->count == 0) return owned_body.release();
  const std::uint32_t n = locals->count;
  // Guards the initial values made so far in case making a later one raises.
  ProtectList<_term_list> values(ir, n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const variable_node* v = locals->variables[i];
    // The variable's annotation picks its initial value: an UNASSIGNED mxArray for the builtin
    // variable type, the `uninitialized` constant for other types.
    term_node* value =
        v->annotation == mps_builtin_type(context->builtin_context, mps_builtin::variable_type)
            ? mps_make_new_UNASSIGNED_mxArray(context->builtin_context, start)
            : mps_new_constant_application_constant(context->common_context, start,
                                                    mir_common(context, mps_common::uninitialized), 0, nullptr);
    mps_fill_term_list(ir, &values.list, value);
  }
  // The list keeps its own references, so the block is given an extra one to each variable. If
  // making the block fails, just these extra ones are dropped.
  std::vector<variable_node*> copies(locals->variables, locals->variables + n);
  for (variable_node* v : copies) mps_copy_variable(ir, v);
  term_node* block = nullptr;
  try {
    block = mps_make_block(ir, end, start, n, copies.data(), owned_body.get(), values.list.terms);
  } catch (...) {
    for (variable_node* v : copies) mps_delete_variable(ir, v);
    throw;
  }
  owned_body.release();
  // The block holds the values now; a zero count leaves the guard no terms to delete.
  values.list.count = 0;
  return block;
}

template <class T>
term_node* translate_function_definition(_M_to_IR_T<T>* context, Tree<T>* node, unsigned long, unsigned long) {
  // This must not come back, as there is no term to return.
  report_unrecognized_conversion(context, node);
}

template <class T>
void translate_import(_M_to_IR_T<T>* context, Tree<T>* node) {
  Tree<T>* arguments = mir_child(node, 1);
  for (int i = 0; i < mir_child_count(arguments); ++i) {
    Tree<T>* argument = mir_child(arguments, i);
    const std::size_t length = static_cast<std::size_t>(argument->leaf.length);
    T* name = mir_allocate_array<T>(context->memory_context, length + 1);
    std::memcpy(name, argument->leaf.text, length * sizeof(T));
    name[length] = T(0);
    context->import_names[context->import_names_count++] = name;
    // The name list and the scope each get their own string, so neither relies on the other's
    // storage.
    T* copy = mir_allocate_array<T>(context->memory_context, length + 1);
    std::memcpy(copy, name, (length + 1) * sizeof(T));
    // Each scope records the one current before it and then becomes current itself. Starting with
    // scope 5 current and a count of 7, two arguments make scope 7 inside 5 and scope 8 inside 7,
    // and 8 ends up current.
    context->import_scopes[context->import_scopes_count] = {argument->leaf.position, context->current_import_scope,
                                                            copy};
    context->current_import_scope = static_cast<std::int64_t>(context->import_scopes_count);
    ++context->import_scopes_count;
  }
}

// The header only declares these templates, so both character widths have to be instantiated here
// for other sources to link.
#define MFE_M2IR_STATEMENT_SERVICES(T)                                                                              \
  template void new_break_continue_variables<T>(_M_to_IR_T<T>*, variable_node**, _entry_list_T<T>*);              \
  template void release_loop_variables<T>(_M_to_IR_T<T>*, variable_node**);                                       \
  template term_node* translate_function_scope<T>(_M_to_IR_T<T>*, Tree<T>*, unsigned long, unsigned long, int,    \
                                                  variable_node**, int, variable_node**);                         \
  template term_node* check_undefined_variables<T>(_M_to_IR_T<T>*, unsigned long, unsigned long, _variable_list*, \
                                                   term_node*, bool);                                             \
  template term_node* translate_function_definition<T>(_M_to_IR_T<T>*, Tree<T>*, unsigned long, unsigned long);  \
  template void translate_import<T>(_M_to_IR_T<T>*, Tree<T>*);
MFE_M2IR_STATEMENT_SERVICES(char)
MFE_M2IR_STATEMENT_SERVICES(char16_t)
#undef MFE_M2IR_STATEMENT_SERVICES
