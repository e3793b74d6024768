#pragma once

// The handlers of single assignments (x = y) and multiple assignments
// ([a, b] = f(x)). A multiple assignment leaves its targets pending in the
// context while its right-hand side is translated; the first builder there
// that binds outputs takes them.

#include "m2ir/context.h"

template <class T>
term_node* convert_assign(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
template <class T>
term_node* convert_multi_assign(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
