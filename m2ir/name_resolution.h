#pragma once

// Name resolution of identifiers: whether a name is a variable, a function
// or the head of a dotted name, decided per use against the symbol table,
// the caller's workspace (`is_variable`) and path (`is_function`) and the
// uses seen so far, and recorded in the name's symbol entry.
//
// A use states its usage kind, which resolution may narrow:
//   0 variable   1 function   2 prefix (head of a package or class name)
//   3 either (a variable read or a call)   4 head of a dotted reference

#include "m2ir/symbol_table.h"

enum mir_usage : int {
  mir_usage_variable = 0,
  mir_usage_function = 1,
  mir_usage_prefix = 2,
  mir_usage_either = 3,
  mir_usage_dotted = 4,
};

// The entry of the identifier `leaf` under `*usage`, made when the name has
// none; `*usage` becomes what the name turned out to be.
template <class T>
_symbol_entry_T<T>* resolve_identifier(_M_to_IR_T<T>* context, int* usage, const _M_parse_tree_T<T>* leaf);

// Checks a use of `entry` against what the entry already records: sets its
// flags, narrows `*usage`, or raises the usage error.
template <class T>
void check_identifier_usage(_M_to_IR_T<T>* context, int* usage, const _M_parse_tree_T<T>* leaf,
                            _symbol_entry_T<T>* entry);

// Raises mir_error_variable_used_where_function_is_required for the leaf.
template <class T>
[[noreturn]] void report_variable_used_as_function(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* leaf);

// A variable term at the leaf's position of the variable that an assignment
// to the name writes (a new local where the name has none at this level).
template <class T>
term_node* resolve_assigned_variable(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* leaf);

// Declares the leaf's name a variable at `level` in `list`; returns its entry.
template <class T>
_symbol_entry_T<T>* declare_variable(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* leaf, unsigned level,
                                     _variable_list* list);
