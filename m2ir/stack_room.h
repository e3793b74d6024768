#pragma once

// The translation walks parse trees by recursion, and a tree is as deep as
// its input nests. Before a handler recurses it asks whether the thread's
// stack still has room for a deep walk below it; when it has not, the
// translation stops with m_complicated_parse at the node instead of
// overflowing the stack.

#include <cstdint>

#include "m2ir/context.h"

// The room a walk keeps free below the deepest frame it enters: enough for
// the handlers, the host operations they call and the raising of an error.
inline constexpr unsigned long mir_stack_reserve = 256ul * 1024ul;

// The lowest address the calling thread's stack may grow to, plus the
// reserve: 0 until the thread's first check finds it, 1 when it cannot be
// known (then every check passes). Constant-initialised, so that reading it
// needs no initialisation guard: the check runs before every recursion.
inline constinit thread_local std::uintptr_t mir_stack_floor = 0;
// Finds the calling thread's floor and records it in mir_stack_floor.
std::uintptr_t mir_find_stack_floor();

// True while the calling thread's stack has more than mir_stack_reserve
// bytes below the current frame.
inline bool mir_stack_has_room() {
  std::uintptr_t floor = mir_stack_floor;
  if (floor == 0) floor = mir_find_stack_floor();
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) > floor;
}

// Raises m_complicated_parse at the node's first position.
template <class T>
[[noreturn]] void mir_raise_complicated_parse(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* node);

// Raises m_complicated_parse at the node's first position when the stack
// has no room left.
template <class T>
inline void mir_check_stack_room(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* node) {
  if (!mir_stack_has_room()) mir_raise_complicated_parse(context, node);
}
