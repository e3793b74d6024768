#pragma once

// Conditions and the two conditional statements. An `if` chain and a
// `switch` each become one application whose operands are the conditions
// or case values and the branch bodies, the bodies (and every condition or
// case value after the first) wrapped in parameterless abstractions so that
// the engine evaluates only what the branch taken needs.
//
// A condition is tested once, at its top: inside it, the right operand of
// `|` and `&` is an abstraction that the engine evaluates only when the left
// one does not decide, and parentheses add nothing.

#include "m2ir/context.h"

// The condition chain of `node`; with `test` the test applied to its top.
template <class T>
term_node* translate_condition_chain(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, bool test);
// The tested condition, wrapped when it made statement temporaries.
template <class T>
term_node* translate_condition_block(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);

// Handlers of IfStmt, SwitchStmt_1 and SwitchStmt.
template <class T>
term_node* convert_if_stmt(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_switch_stmt_1(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_switch_stmt(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);

// The switch at `position` over `expression`, its list of cases and its
// otherwise part (any node not of kind Otherwise: none), the last body
// ending at `end`.
template <class T>
term_node* translate_switch(_M_to_IR_T<T>* context, unsigned long position, _M_parse_tree_T<T>* expression,
                            _M_parse_tree_T<T>* cases, _M_parse_tree_T<T>* otherwise, unsigned long end);
