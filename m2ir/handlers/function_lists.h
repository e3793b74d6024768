#pragma once

// A list of statements and function definitions: the children of a
// function file, or the body of one function. The statements become the
// body; the definitions (the functions of a file, or the functions nested
// in a function) are translated one by one and bound as one recursive group
// around the body, so that they can call each other and themselves.
//
// On the way the list names its functions (a file's first function takes
// the name the file is known by; a repeated name is numbered "#1", "#2",
// ... with a warning), gives each function the "external" or "event" pragma
// in front of it, opens and closes the import scopes of its import
// commands, records where each function ends, and declares the list's
// local variables.

#include "m2ir/context.h"

// The body term of `list` whose statements start at `start` and end at
// `end` (both 0 for a file; an `end` of 0 means the list's own end).
template <class T>
term_node* translate_function_definition(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* list, unsigned long start,
                                         unsigned long end);

// The function definition that child `child` of a list stands for (an
// OpenFcnDef node, or the first child of a node when that is an OpenFcnDef
// or ClosedFcnDef node), or null.
template <class T>
_M_parse_tree_T<T>* mir_function_definition_of(_M_parse_tree_T<T>* child);
