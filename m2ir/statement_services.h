#pragma once

// What the script and statement-input road needs of the statement
// translation: the loop-exit variables, the scope of a body with its return
// continuation, the closing of a scope's local variables, the translation
// of a function file and the import scopes of a command. The forms here
// serve scripts, statement input and expressions; the function-file road
// (translate_function_definition) is not built with them and reports its
// node as not convertible.

#include "m2ir/scoped_entries.h"

// Makes the "continue%" (vars[0]) and "break%" (vars[1]) variables and
// pushes their entries into `list`; nothing when `vars` is null. Each
// variable has two references: one for the abstraction that binds it, one
// that release_loop_variables drops.
template <class T>
void new_break_continue_variables(_M_to_IR_T<T>* context, variable_node** vars, _entry_list_T<T>* list);
template <class T>
void release_loop_variables(_M_to_IR_T<T>* context, variable_node** vars);

// The body `node` translated under a new static level where the formals
// and "return%" are pushed, wrapped in its return scope.
template <class T>
term_node* translate_function_scope(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, unsigned long start,
                                    unsigned long end, int input_count, variable_node** inputs, int output_count,
                                    variable_node** outputs);

// Closes the scope's local variables: reports names read but never given a
// value, turns undecided names into variables or functions (rewriting their
// references in `body`) and declares the remaining locals in a block around
// `body`, which it takes (deleted when this fails).
template <class T>
term_node* check_undefined_variables(_M_to_IR_T<T>* context, unsigned long start, unsigned long end,
                                     _variable_list* locals, term_node* body, bool resolve);

// The function list of a function file.
template <class T>
term_node* translate_function_definition(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, unsigned long start,
                                         unsigned long end);

// Opens one import scope per argument of the import command `node`; the
// caller made room for them.
template <class T>
void translate_import(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
