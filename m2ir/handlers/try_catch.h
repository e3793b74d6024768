#pragma once

// The `try` statement: one application of the try builtin over the try
// body and the catch body as abstractions, and, with `catch err`, the
// variable that receives the error. A try body that starts with a lone
// identifier followed by a separator (`try x, ...`) is an old form whose
// meaning changed; it gets a warning and translates as written.

#include "m2ir/context.h"

// Handlers of TryStmt, Catch and CatchE (the last two give their body).
template <class T>
term_node* convert_try_catch(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_catch(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_catch_e(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
