#pragma once

// The symbol table of a translation, its scopes and its static levels.
//
// Every name the code uses has a symbol entry. The entries of one name form
// a stack: an inner scope pushes an entry that hides the outer one
// (`shadowed`) and pops it when the scope ends, in the reverse order of
// pushing. The context's `symbol_table` maps an interned name to its
// innermost entry; a lookup gives the address of that cell (a slot), or null.
//
// Each entry records the static level it was pushed at. `static_level` rises
// by one around a function's scope and by one more around its body;
// `inner_level_offset` rises by two around each anonymous function. The
// strict and loose levels are `static_level`; the inner level adds the offset.
//
// An entry holds one counted reference to its variable and one to its
// constant; whoever pops it deletes them.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "m2ir/context.h"
#include "m2ir/context_memory.h"

// Adds one to an entry's count of uses or of assignments, which its
// readers test only against zero: at its largest value it stays there
// instead of wrapping back to zero (a name used 65,536 times would else
// take its next use for its first). Returns the count before.
inline std::uint16_t mir_count_up(std::uint16_t& count) {
  const std::uint16_t before = count;
  count = static_cast<std::uint16_t>(before + (before != 0xFFFFu));
  return before;
}

template <class T>
struct _symbol_entry_T {
  const T* name;  // the interned name: the entry's key in the symbol table
  std::uint32_t flags;
  std::uint32_t static_level;
  std::uint16_t use_count;
  std::uint16_t assignment_count;
  // Held by a scope's list of called functions. A use that gives such an
  // entry a variable makes the scope's locals hold it too; whichever of the
  // two lets go last frees it.
  bool listed;
  // Whether the entry's variable is typed: its type is the variable's own
  // annotation. Untyped are the entries that only name a function (no
  // variable) and the constructs' entries pushed without a type.
  bool typed;
  variable_node* variable;  // counted; null for an entry that only names a function
  _constant* constant;      // counted procedure constant of a function entry, or null
  _symbol_entry_T* shadowed;  // the entry of the same name this one hides, or null
  std::uint64_t first_use_position;
  // The name's text constant (borrowed from the context's name texts), found
  // by the first read that names the entry's variable, or null. An entry
  // lives within one translation, and the texts let a name go only when a
  // translation ends or the context is cleared, so the constant outlives it.
  mutable _constant* name_text;
};

// An entry fills one cache line: the table's lookups, the reads of a name
// and a scope's close each touch one line per entry, and the entries that
// mir_new_entry hands out start on a line (see there).
inline constexpr std::size_t mir_cache_line_bytes = 64;
static_assert(sizeof(void*) != 8 || sizeof(_symbol_entry_T<char>) == mir_cache_line_bytes);

// Flag bits of `_symbol_entry_T::flags`.
enum : std::uint32_t {
  mir_symbol_input = 0x01,          // formal input of the current function or anonymous function
  mir_symbol_output = 0x02,         // formal output of the current function
  mir_symbol_not_workspace = 0x04,  // in a function file: not a variable of the caller's workspace
  mir_symbol_may_be_loaded = 0x08,  // with 0x04 after a bare `load`: may be created at run time
  mir_symbol_ambiguous = 0x10,      // a variable read or a call; decided at run time
  mir_symbol_variable = 0x20,
  mir_symbol_function = 0x40,
  mir_symbol_dotted_head = 0x80,  // heads a dotted reference and is not a variable
  mir_symbol_prefix = 0x100,      // the head of a package or class function name
  mir_symbol_formal_input = mir_symbol_input | mir_symbol_variable,
  mir_symbol_formal_output = mir_symbol_output | mir_symbol_variable,
};

// The narrow form of the interned `name`, and the interned form of a
// narrow name (a variable's). 8-bit translation interns the narrow names
// themselves, its name callbacks are the identity: it makes no call.
template <class T>
inline const char* mir_narrow_name(_M_to_IR_T<T>* context, const T* name) {
  if constexpr (std::is_same_v<T, char>) {
    return name;
  } else {
    return context->to_narrow(name);
  }
}
template <class T>
inline const T* mir_interned_name(_M_to_IR_T<T>* context, const char* narrow) {
  if constexpr (std::is_same_v<T, char>) {
    return narrow;
  } else {
    return context->to_T(narrow);
  }
}

// The slot of `name` (an interned name), or null when it has no entry.
// Nearly every name the code uses is looked up, most of them several times,
// so the table's operations are its word forms: the context makes it a word
// table (m2ir/context.cpp).
template <class T>
inline _symbol_entry_T<T>** mir_symbol_slot(_M_to_IR_T<T>* context, const T* name) {
  return static_cast<_symbol_entry_T<T>**>(
      ut_ghash_word_query(&context->symbol_table, reinterpret_cast<std::uintptr_t>(name)));
}
// Enters `name`, which has no entry, with `entry` as its innermost entry
// and returns its slot (may raise nomem, leaving the table as it was).
template <class T>
inline _symbol_entry_T<T>** mir_insert_symbol(_M_to_IR_T<T>* context, const T* name, _symbol_entry_T<T>* entry) {
  return static_cast<_symbol_entry_T<T>**>(ut_ghash_word_insert_absent(
      &context->symbol_table, reinterpret_cast<std::uintptr_t>(name), reinterpret_cast<std::uintptr_t>(entry)));
}
// Takes the name whose slot is `slot` out of the table, without a search by
// name.
template <class T>
inline void mir_remove_symbol(_M_to_IR_T<T>* context, _symbol_entry_T<T>** slot) {
  ut_ghash_word_remove_cell(&context->symbol_table, slot);
}

// The innermost entry of `name`, or null.
template <class T>
inline _symbol_entry_T<T>* mir_symbol_entry(_M_to_IR_T<T>* context, const T* name) {
  _symbol_entry_T<T>** slot = mir_symbol_slot(context, name);
  return slot != nullptr ? *slot : nullptr;
}

// Storage for one entry: a block an earlier pop gave back, or one of a new
// run of line-aligned blocks from the memory context. Entries come and go
// with every scope, so their blocks are recycled rather than returned to the
// memory context; the context frees the runs when it is cleared.
template <class T>
void mir_add_entry_blocks(_M_to_IR_T<T>* context);
template <class T>
inline _symbol_entry_T<T>* mir_new_entry(_M_to_IR_T<T>* context) {
  if (context->free_entries == nullptr) mir_add_entry_blocks(context);
  _symbol_entry_T<T>* entry = context->free_entries;
  context->free_entries = entry->shadowed;
  return entry;
}
// Gives back a block from mir_new_entry.
template <class T>
inline void mir_free_entry(_M_to_IR_T<T>* context, _symbol_entry_T<T>* entry) {
  entry->shadowed = context->free_entries;
  context->free_entries = entry;
}
// Frees every run of entry blocks (all entries must be out of use).
template <class T>
void mir_release_entry_blocks(_M_to_IR_T<T>* context);

// ---- Static levels ----
// Read at nearly every name and scope: inline, not a call each.
template <class T>
inline void mps_initialize_static_levels(_M_to_IR_T<T>* context, unsigned level) {
  context->static_level = level;
  context->inner_level_offset = 0;
}
template <class T>
inline void mps_bump_M_static_level(_M_to_IR_T<T>* context, int delta) {
  context->static_level += static_cast<unsigned>(delta);
}
// The level that stamps the entries of the function being translated.
template <class T>
inline unsigned mps_M_static_level_strict(_M_to_IR_T<T>* context) {
  return context->static_level;
}
// The level of new locals made by name resolution (the same value).
template <class T>
inline unsigned mps_M_static_level_loose(_M_to_IR_T<T>* context) {
  return context->static_level;
}
// The level of `ans` and of anonymous-function inputs: strict plus the offset.
template <class T>
inline unsigned mps_inner_static_level(_M_to_IR_T<T>* context) {
  return context->static_level + context->inner_level_offset;
}

// ---- Pushing and popping ----
// Fills the caller's `entry` with exactly these values (counts and first
// use cleared). Neither touches the table nor copies a reference: the caller
// links the entry and hands the references over.
template <class T>
void mps_push_entry(_M_to_IR_T<T>* context, _symbol_entry_T<T>* entry, const T* name, const _type* type,
                    variable_node* variable, _constant* constant, int flags, unsigned level,
                    std::type_identity_t<_symbol_entry_T<T>*> shadowed);
// Links the caller's `entry` storage as the innermost entry of `name` and
// fills it with a counted copy of `variable` and no constant. `slot` is the
// name's slot when a lookup found one, null when the name has no entry.
// Returns the name's slot, valid while any entry of the name is linked.
template <class T>
_symbol_entry_T<T>** mps_push_variable(_M_to_IR_T<T>* context, _symbol_entry_T<T>* entry, const T* name,
                                       const _type* type, variable_node* variable, int flags, unsigned level,
                                       std::type_identity_t<_symbol_entry_T<T>**> slot);
// Makes a new local variable (the builtin variable type) and a new entry for
// it from the memory context, links the entry (as above) and appends the
// variable to `list`, which takes the creating reference. Returns the entry.
template <class T>
_symbol_entry_T<T>* mps_push_new_local(_M_to_IR_T<T>* context, const T* name, int flags, unsigned level,
                                       _variable_list* list, std::type_identity_t<_symbol_entry_T<T>**> slot);
// Unlinks the innermost entry of the slot's name and returns it: the hidden
// entry takes the slot, or the name leaves the table. The caller releases
// the entry's references (and its storage when it owns it).
template <class T>
_symbol_entry_T<T>* mps_pop_entry(_M_to_IR_T<T>* context, _symbol_entry_T<T>** slot);

// Unlinks `entry` wherever it stands in its name's stack (normally on top,
// which is mps_pop_entry); nothing when the name has no such entry.
template <class T>
void mir_unlink_entry(_M_to_IR_T<T>* context, _symbol_entry_T<T>* entry);

// ---- Scope exits ----
// The room a scope's list of locals starts with: most function bodies make
// a dozen or more, and a list grown from one slot moves its items at every
// doubling, each time into a cold array.
inline constexpr unsigned long mir_initial_locals_room = 16;
// Pops the entries of the locals a scope made into `list`, last first
// (their constants and variables released, their storage freed), then
// deletes the list's members and storage.
template <class T>
void release_scope_variables(_M_to_IR_T<T>* context, _variable_list* list);
// Pops and frees the function entries of `list` that have no variable,
// last first (their constants released), then frees the entry array.
template <class T>
void release_function_entries(_M_to_IR_T<T>* context, _called_M_function_entries_T<T>* list);
