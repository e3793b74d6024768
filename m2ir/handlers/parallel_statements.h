#pragma once

// The parfor and spmd statements. Each is translated in two stages: first
// like ordinary code (a parfor loop as a for loop, an spmd block as a
// statement list), with fresh lists collecting what its body creates; then
// the pieces go to the statement's lowering (m2ir/parallel_lowerings.h),
// which tests the body against the rules of parallel execution and returns
// the term that replaces the statement.
//
// Before anything is translated the handlers refuse the nestings that
// cannot run: a parfor inside an spmd body, an spmd inside an spmd body,
// and an spmd inside a parfor body. A parfor inside a parfor body is left to
// the lowering.

#include <string>
#include <vector>

#include "m2ir/context.h"

// The handlers of ParForStmt and Spmd.
template <class T>
term_node* convert_parfor_stmt(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_spmd_stmt(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);

// The names of the functions the file defines after its first (the file's
// main function or first statement is not looked at), which the parfor
// lowering takes as shadowing the builtin functions of the same names.
// Dotted names and the generated forwarding function of a class file are
// left out. Empty unless the translated root is a file.
template <class T>
std::vector<std::basic_string<T>> mir_local_function_names(const _M_to_IR_T<T>* context);
