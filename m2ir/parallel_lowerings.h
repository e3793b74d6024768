#pragma once

// The two lowerings of the parallel statements, as the statement
// translation calls them. They are declared here and defined in parallel/
// (parallel/parfor_transformer.cpp and parallel/spmd/spmd_transformer.cpp):
// parallel/ builds on m2ir/ and may include it, while m2ir/ names the
// lowerings without including anything of parallel/. Every program that
// links the translation links parallel/ too (m2ir's library declaration
// lists it under LINKS).
//
// Both return the term that replaces the statement, which the caller owns.
// `start` and `end` bound the statement's source text (end one past its
// closing `end`); `variables` and `definitions` are the lists that received
// the function variables and definitions the body's translation made (its
// anonymous functions): the lowering takes over or destroys the terms of
// `definitions`, the caller keeps the variable list.

#include <string>
#include <vector>

#include <ir/ir_term.h>
#include <mfe/export.h>

#include "m2ir/context.h"
#include "m2ir/protected_terms.h"

// A parfor loop translated as a for loop: `loop` (the caller's, changed in
// place and deleted by the caller afterwards), the translated options, and
// the names of the file's local functions, which shadow the builtin
// meanings of reduction functions.
template <class T>
MFE_API term_node* mps_convert_parfor(_M_to_IR_T<T>* context, term_node* loop, ProtectedTermVector& options,
                                      unsigned long start, unsigned long end, _variable_list** variables,
                                      _term_list** definitions, std::vector<std::basic_string<T>>& names);

// An spmd block: its translated statement list and argument expressions in
// their owners, from which the lowering takes what it keeps; the owners
// delete what they still own.
template <class T>
MFE_API term_node* mps_convert_spmd(_M_to_IR_T<T>* context, ProtectTerm& block, ProtectTermList& args,
                                    unsigned long start, unsigned long end, _variable_list** variables,
                                    _term_list** definitions);
