#pragma once

// Function handles: @name, @pkg.name, @cls.method, or a name an import
// makes reachable. The handle names a local, nested or path function, a
// package function or a method through its class; @s.f where s is a
// variable of the function forwards its arguments to the field through an
// anonymous function, and in scripts (and statement input that the handle
// does not start) @s.f is evaluated at run time.

#include "m2ir/context.h"

// Handler of At.
template <class T>
term_node* convert_at(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);
