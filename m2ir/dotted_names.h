#pragma once

// Resolutions that reach beyond one identifier: the longest dotted prefix
// of a chain that the host resolves as a function (pkg.sub.fn(x)), the head
// term of a call of a symbol entry's function, and whether an `end` inside
// an argument belongs to the index being translated.

#include "m2ir/symbol_table.h"

// The function name that the longest dotted text at the bottom of the chain
// `node` resolves to through `find_class`, or null. `*remaining` is the
// number of chain nodes above that name that stay as indexing on the call's
// result (-1 when the base identifier is a variable).
template <class T>
const T* resolve_function_name_constant(int* remaining, _M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);

// The constant term at `position` that heads a call of the entry's function.
template <class T>
term_node* make_function_name_constant(_M_to_IR_T<T>* context, _symbol_entry_T<T>* entry, unsigned long position);

// True when `node` holds an `end` that belongs to the index being translated
// rather than to an index of its own. `enclosing` names the call or index
// the node is an argument of (null: none known). Decides names on the way.
template <class T>
bool resolve_end_target(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, const T* enclosing);

// True for the node kinds of two-operand operators (and `a:b`).
bool mir_is_binary_kind(std::uint32_t kind);
