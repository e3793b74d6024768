#pragma once

// The expression-statement treatment of a statement's term: its value goes
// to `ans` and is shown unless the statement ends in a semicolon, an
// assignment shows what it assigns. Built with the expression handlers.

#include "m2ir/context.h"

template <class T>
term_node* display_result(_M_to_IR_T<T>* context, term_node* term, bool show);
