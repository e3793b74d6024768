#pragma once

// The scope of one function: its formal inputs and outputs and "return%"
// pushed for the time its body is translated; the prologue that builds the
// whole definition (argument copies, output checks, the result values, the
// block that declares the formals, the top-level abstraction); and the close
// of a scope's local variables, which reports names read but never given a
// value and decides the names still undecided between variable and function.

#include "m2ir/context.h"
#include "m2ir/reference_rewriting.h"

// The top-level abstraction of the function definition `node` whose formal
// names are given (from mps_compute_M_formal_names); `function` (or null) is
// the function's variable, whose annotation records the formals while the
// body is translated. A script has no formals.
template <class T>
term_node* translate_function_prologue(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node,
                                       _common_context_M_builtin* builtins, unsigned long start, unsigned long end,
                                       int input_count, const T** input_names, int varargin, int output_count,
                                       const T** output_names, int varargout, variable_node* function);

// The body of `node` (a function definition, or the statements of a script
// or of statement input) translated one static level up with the inputs,
// the outputs and "return%" in scope, in its return scope: the exit
// application over an abstraction that binds "return%" to the body.
template <class T>
term_node* translate_function_scope(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, unsigned long start,
                                    unsigned long end, int input_count, variable_node** inputs, int output_count,
                                    variable_node** outputs);

// Closes the local variables `locals` of a scope over `body` (taken): warns
// about names read but never assigned, drops the names that turn out to be
// functions (their references become calls), and declares the others in a
// block with their first values. `resolve`: ambiguous names unknown as
// variables are taken as functions. `marks` (or null): the statements of
// the body's sequence with the names each gave variable-or-call terms.
template <class T>
term_node* check_undefined_variables(_M_to_IR_T<T>* context, unsigned long start, unsigned long end,
                                     _variable_list* locals, term_node* body, bool resolve,
                                     const mir_statement_marks* marks = nullptr);
