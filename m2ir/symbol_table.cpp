#include "m2ir/symbol_table.h"

#include <cstdint>
#include <new>

#include <ir/ir_constants.h>
#include <ir/ir_variables.h>

#include "m2ir/context_memory.h"

namespace {

// Makes `entry` the innermost entry of `name`: it hides the slot's entry,
// or the name enters the table. Returns the name's slot.
template <class T>
_symbol_entry_T<T>** link_entry(_M_to_IR_T<T>* context, _symbol_entry_T<T>* entry, const T* name,
                                _symbol_entry_T<T>** slot) {
  if (slot != nullptr) {
    entry->shadowed = *slot;
    *slot = entry;
    return slot;
  }
  // The caller's lookup missed the name: no second search for it.
  _symbol_entry_T<T>** cell = mir_insert_symbol(context, name, entry);
  entry->shadowed = nullptr;
  return cell;
}

template <class T>
void fill_entry(_symbol_entry_T<T>* entry, const T* name, const _type* type, variable_node* variable,
                _constant* constant, int flags, unsigned level) {
  entry->name = name;
  entry->flags = static_cast<std::uint32_t>(flags);
  entry->typed = type != nullptr;
  entry->variable = variable;
  entry->constant = constant;
  entry->first_use_position = 0;
  entry->use_count = 0;
  entry->assignment_count = 0;
  entry->static_level = level;
  entry->listed = false;
  entry->name_text = nullptr;
}

// A run of entry blocks: one line-aligned piece of the memory context whose
// first line holds this header and whose other lines are entry blocks.
struct entry_run {
  void* block;       // what the memory context gave, to give back
  entry_run* next;   // the run made before this one, or null
};
static_assert(sizeof(entry_run) <= mir_cache_line_bytes);
// Entry blocks per run: one page with its header line; about as many as a
// large function's scopes hold at once.
constexpr std::size_t entries_per_run = 63;

}  // namespace

template <class T>
void mir_add_entry_blocks(_M_to_IR_T<T>* context) {
  constexpr std::size_t line = mir_cache_line_bytes;
  constexpr std::size_t bytes = (entries_per_run + 1) * line + (line - 1);
  void* block = mir_allocate(context->memory_context, bytes);
  const std::uintptr_t aligned = (reinterpret_cast<std::uintptr_t>(block) + (line - 1)) & ~std::uintptr_t{line - 1};
  auto* first_line = reinterpret_cast<unsigned char*>(aligned);
  auto* run = new (first_line) entry_run{block, static_cast<entry_run*>(context->entry_runs)};
  context->entry_runs = run;
  // Handed out in address order: the first block first.
  for (std::size_t i = entries_per_run; i > 0; --i) {
    auto* entry = new (first_line + i * line) _symbol_entry_T<T>{};
    mir_free_entry(context, entry);
  }
}

template <class T>
void mir_release_entry_blocks(_M_to_IR_T<T>* context) {
  auto* run = static_cast<entry_run*>(context->entry_runs);
  while (run != nullptr) {
    entry_run* next = run->next;
    ut_mem_free(context->memory_context, run->block);
    run = next;
  }
  context->entry_runs = nullptr;
  context->free_entries = nullptr;
}

template <class T>
void mps_push_entry(_M_to_IR_T<T>*, _symbol_entry_T<T>* entry, const T* name, const _type* type,
                    variable_node* variable, _constant* constant, int flags, unsigned level,
                    std::type_identity_t<_symbol_entry_T<T>*> shadowed) {
  fill_entry(entry, name, type, variable, constant, flags, level);
  entry->shadowed = shadowed;
}

template <class T>
_symbol_entry_T<T>** mps_push_variable(_M_to_IR_T<T>* context, _symbol_entry_T<T>* entry, const T* name,
                                       const _type* type, variable_node* variable, int flags, unsigned level,
                                       std::type_identity_t<_symbol_entry_T<T>**> slot) {
  _symbol_entry_T<T>** linked = link_entry(context, entry, name, slot);
  fill_entry(entry, name, type, mps_copy_variable(context->ir_context, variable), nullptr, flags, level);
  return linked;
}

template <class T>
_symbol_entry_T<T>* mps_push_new_local(_M_to_IR_T<T>* context, const T* name, int flags, unsigned level,
                                       _variable_list* list, std::type_identity_t<_symbol_entry_T<T>**> slot) {
  _ir_context* ir = context->ir_context;
  const char* narrow = mir_narrow_name(context, name);
  const _type* type = mps_builtin_type(context->builtin_context, mps_builtin::variable_type);
  variable_node* variable = mps_new_variable_with_annotation(ir, type, narrow);
  // A failure takes back what was done so far: the entry leaves the table,
  // its block is given back and the variable deleted. (A handler rather
  // than guards: a new local is made for nearly every name the code uses.)
  _symbol_entry_T<T>* entry = nullptr;
  bool linked = false;
  try {
    entry = mir_new_entry(context);
    link_entry(context, entry, name, slot);
    linked = true;
    fill_entry(entry, name, type, mps_copy_variable(ir, variable), nullptr, flags, level);
    mps_grow_fill_variable_list(ir, list, variable);
  } catch (...) {
    if (linked) {
      mir_unlink_entry(context, entry);
      mps_delete_variable(ir, entry->variable);
    }
    if (entry != nullptr) mir_free_entry(context, entry);
    mps_delete_variable(ir, variable);
    throw;
  }
  return entry;
}

template <class T>
_symbol_entry_T<T>* mps_pop_entry(_M_to_IR_T<T>* context, _symbol_entry_T<T>** slot) {
  _symbol_entry_T<T>* entry = *slot;
  if (entry->shadowed != nullptr) {
    *slot = entry->shadowed;
  } else {
    // The slot is the entry's value cell: it goes without a search by name.
    mir_remove_symbol(context, slot);
  }
  return entry;
}

template <class T>
void mir_unlink_entry(_M_to_IR_T<T>* context, _symbol_entry_T<T>* entry) {
  _symbol_entry_T<T>** slot = mir_symbol_slot(context, entry->name);
  if (slot == nullptr) return;
  if (*slot == entry) {
    mps_pop_entry(context, slot);
    return;
  }
  for (_symbol_entry_T<T>* e = *slot; e != nullptr; e = e->shadowed) {
    if (e->shadowed == entry) {
      e->shadowed = entry->shadowed;
      return;
    }
  }
}

template <class T>
void release_scope_variables(_M_to_IR_T<T>* context, _variable_list* list) {
  for (std::uint32_t i = list->count; i > 0; --i) {
    const T* name = mir_interned_name(context, list->variables[i - 1]->name);
    // The innermost entry of the name; its slot stays put until the name
    // leaves the table, so it is popped from there without a second lookup.
    _symbol_entry_T<T>** slot = mir_symbol_slot(context, name);
    if (slot == nullptr) continue;
    _symbol_entry_T<T>* entry = *slot;
    mps_delete_variable(context->ir_context, entry->variable);
    if (entry->listed) {
      // Still a called function of its scope: that list frees it.
      entry->variable = nullptr;
      continue;
    }
    // A local's entry seldom holds a constant: no call for none.
    if (entry->constant != nullptr) mps_delete_constant(context->type_context, entry->constant);
    mps_pop_entry(context, slot);
    mir_free_entry(context, entry);
  }
  mps_delete_variable_list(context->ir_context, list);
}

template <class T>
void release_function_entries(_M_to_IR_T<T>* context, _called_M_function_entries_T<T>* list) {
  for (std::uint32_t i = list->count; i > 0; --i) {
    _symbol_entry_T<T>* entry = list->entries[i - 1];
    if (entry->variable != nullptr) {
      // A use gave it a variable: the locals that hold that free it.
      entry->listed = false;
      continue;
    }
    mps_delete_constant(context->type_context, entry->constant);
    entry->constant = nullptr;
    mir_unlink_entry(context, entry);
    mir_free_entry(context, entry);
  }
  list->count = 0;
  if (list->entries != list->room) ut_mem_free(context->memory_context, list->entries);
  list->entries = nullptr;
  list->capacity = 0;
}

#define MFE_M2IR_SYMBOLS(T)                                                                                            \
  template void mir_add_entry_blocks<T>(_M_to_IR_T<T>*);                                                               \
  template void mir_release_entry_blocks<T>(_M_to_IR_T<T>*);                                                           \
  template void mps_push_entry<T>(_M_to_IR_T<T>*, _symbol_entry_T<T>*, const T*, const _type*, variable_node*,         \
                                  _constant*, int, unsigned, _symbol_entry_T<T>*);                                     \
  template _symbol_entry_T<T>** mps_push_variable<T>(_M_to_IR_T<T>*, _symbol_entry_T<T>*, const T*, const _type*,     \
                                                     variable_node*, int, unsigned, _symbol_entry_T<T>**);             \
  template _symbol_entry_T<T>* mps_push_new_local<T>(_M_to_IR_T<T>*, const T*, int, unsigned, _variable_list*,         \
                                                     _symbol_entry_T<T>**);                                            \
  template _symbol_entry_T<T>* mps_pop_entry<T>(_M_to_IR_T<T>*, _symbol_entry_T<T>**);                                 \
  template void mir_unlink_entry<T>(_M_to_IR_T<T>*, _symbol_entry_T<T>*);                                              \
  template void release_scope_variables<T>(_M_to_IR_T<T>*, _variable_list*);                                           \
  template void release_function_entries<T>(_M_to_IR_T<T>*, _called_M_function_entries_T<T>*);
MFE_M2IR_SYMBOLS(char)
MFE_M2IR_SYMBOLS(char16_t)
#undef MFE_M2IR_SYMBOLS
