#pragma once

// How an assignment statement is translated (a plain, an indexed or field
// assignment, and the deletion x(i) = []), and the operand builders that
// the reference handlers share: calls of a named procedure with an argument
// list, the object and field operands of dot references, and indexed
// references to a known variable.

#include <string>

#include "m2ir/symbol_table.h"

// The assignment `node` (its right-hand side is child 2) to `lhs`, whose
// first position is `position`; `equals` is the position of `=`.
template <class T>
term_node* translate_assignment(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, _M_parse_tree_T<T>* lhs,
                                unsigned long position, unsigned long equals);

// `node` converted under an empty index record, so that a lone `:` or `end`
// in it is outside any index; `*highest` receives the record's highest
// temporary count. `index_context` is empty afterwards.
template <class T>
term_node* convert_outside_index(_M_to_IR_T<T>* context, int* highest, _M_parse_tree_T<T>* node);

// The call of the procedure `name` at `position` with the `count` children
// of `arguments` as its arguments.
template <class T>
term_node* convert_named_call(_M_to_IR_T<T>* context, const T* name, unsigned long position,
                              _M_parse_tree_T<T>* arguments, int count);

// Appends the object and the field of the dot reference `dot` to `app`.
template <class T>
void append_dot_operands(_M_to_IR_T<T>* context, term_node* app, _M_parse_tree_T<T>* dot);

// Appends the class name (as a text value) and the field of `dot` to `app`.
template <class T>
void append_class_dot_operands(_M_to_IR_T<T>* context, term_node* app, _M_parse_tree_T<T>* dot,
                               const T* class_name, unsigned long position);

// The indexed reference `node` to the variable of `entry`, named by the
// token `variable`; `index` is the innermost index operator token.
// `ends_resolved` as for convert_index_chain.
template <class T>
term_node* convert_variable_index(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* index, _M_parse_tree_T<T>* variable,
                                  _symbol_entry_T<T>* entry, _M_parse_tree_T<T>* node, bool ends_resolved = false);

// The location text of `node`'s first token.
template <class T>
std::string mir_node_location(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* node);
