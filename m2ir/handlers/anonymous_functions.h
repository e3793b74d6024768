#pragma once

// Anonymous functions. @(x, y) expr becomes two generated functions and a
// call: "sf%N..." is the function itself (its inputs the anonymous
// function's, its body expr computed into the variable-count output), and
// "create_sfh%N..." takes the values the body reads from the enclosing scope
// (found by the capture pass) and returns a handle to the first. The
// anonymous function is the call of the second with the current values.
// Where capture is impossible (scripts, statements typed at the prompt that
// the anonymous function does not start, undecided names), the anonymous
// function is a run-time evaluation of its own text instead.

#include "m2ir/context.h"

// Handler of AnonymousFunction (`generated` 0), and the translation of the
// anonymous functions the function-handle handler builds (`generated` 1).
template <class T>
term_node* convert_anonymous_function(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, bool generated);

// The dispatch table's form.
template <class T>
term_node* convert_anonymous_function_node(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
