#pragma once

// The translation walks parse trees by recursion, and a tree is as deep as
// its input nests. Before a handler recurses it asks whether the thread's
// stack still has room for a deep walk below it; when it has not, the
// translation stops with m_complicated_parse at the node instead of
// overflowing the stack.

#include "m2ir/context.h"

// The room a walk keeps free below the deepest frame it enters: enough for
// the handlers, the host operations they call and the raising of an error.
inline constexpr unsigned long mir_stack_reserve = 256ul * 1024ul;

// True while the calling thread's stack has more than mir_stack_reserve
// bytes below the current frame.
bool mir_stack_has_room();

// Raises m_complicated_parse at the node's first position when the stack
// has no room left.
template <class T>
void mir_check_stack_room(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* node);
