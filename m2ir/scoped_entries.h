#pragma once

// Names that a construct brings into scope for a stretch of translation
// (the loop variables, the functions of a list, the formal parameters of a
// function or anonymous function). The construct keeps their entries in an
// entry list of its own storage, pushes them with check_nested_function_name
// and pops them with pop_symbol_entry_callback held by a scope guard, so the
// names leave the symbol table on every exit.

#include <cstdint>
#include <type_traits>

#include "m2ir/symbol_table.h"

template <class T>
struct _entry_list_T {
  _symbol_entry_T<T>* entries;  // the construct's storage, room for every name it pushes
  std::uint64_t count;          // entries pushed so far
};

// The function-list argument of check_nested_function_name that pushes the
// entries without a type and without a name check (the loop variables).
template <class T>
const _M_parse_tree_T<T>* mir_untyped_entries();

// Pushes an entry for each of the n variables (named by their narrow names)
// at `level` with `flags`, each hiding the name's entry until popped.
// `function_list` is null (entries typed as their variables: formal
// parameters), mir_untyped_entries<T>() (no type), or the node of a
// function list (no type; inside a function definition, a nested function
// may not share its name with another function of the list or a name of
// the enclosing scope: mir_nested_functions_with_same_name or
// mir_error_variable_and_nested_function at the definition's name). The
// entries pushed before an error stay pushed for the construct's guard.
template <class T>
void check_nested_function_name(_M_to_IR_T<T>* context, _entry_list_T<T>* list, unsigned long n,
                                variable_node** variables, int flags, unsigned level,
                                std::type_identity_t<const _M_parse_tree_T<T>*> function_list);

// Pops every entry of `list`, last first, releasing each one's variable and
// constant. The count and the storage stay the construct's.
template <class T>
void pop_symbol_entry_callback(_M_to_IR_T<T>* context, _entry_list_T<T>* list);
