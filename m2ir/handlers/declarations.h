#pragma once

// The `global` and `persistent` declarations. Each declared name becomes a
// variable of the current scope, and the statement one call of the
// declaration builtin with the names as texts, which binds the variables to
// the global or persistent storage at run time. A declaration may not name
// a variable of an enclosing function or the variable-argument lists, and a
// `persistent` one must come before any use of the name.

#include "m2ir/context.h"

// The declaration `node` (Global or Persistent) with the builtin `declaration`.
template <class T>
term_node* translate_global_persistent(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, _constant* declaration);

// Handlers of Global and Persistent.
template <class T>
term_node* convert_global(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_persistent(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
