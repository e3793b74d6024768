#pragma once

// Command syntax: `name word word ...` calls the function `name` with each
// word as a text argument. In a script the name is called even when it is a
// variable of the script; in a function file that is an error. A bracketed
// argument of `load` or `save` gets a warning about its old meaning.

#include "m2ir/context.h"

// Handler of CommandDual.
template <class T>
term_node* convert_command_syntax(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
