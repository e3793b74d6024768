#pragma once

// The distributed-range loop: `for i = drange(...)` is rewritten by the parser
// into a loop over a range that run-time functions compute, wrapped in start
// and end calls with an error handler that ends the parallel section before
// the error is raised again.

#include "frontend/tree/parse_tree.h"
#include "frontend/tree/tree_builder.h"

namespace m_actions {

// 0 when `node` is not a call of the name "drange" (case-sensitive); 1 when
// it is one with one to three arguments; -1 for any other argument list.
template <class T>
int is_drange(PT_BUILDER_T<T>& builder, const _M_parse_tree_T<T>& node);

// The range that replaces a drange call's argument list (an ExprList of one
// to three elements): parforvec(x), parforfirst(a, b):parforfinal(a, b) or
// parforfirst(a, s, b):s:parforfinal(a, s, b). Also accepts a range
// expression (a leaf, a Colon or Colon3 node, or any other node) and rewrites
// it in the same way. An ExprList of any other length comes back unchanged.
template <class T>
_M_parse_tree_T<T> parfor_expr(PT_BUILDER_T<T>& builder, const _M_parse_tree_T<T>& range);

// The statement list that replaces the loop:
//   parforstart; try, loop, catch, parforend; rethrow(lasterror); end, parforend;
template <class T>
_M_parse_tree_T<T> wrap_parfor(PT_BUILDER_T<T>& builder, const _M_parse_tree_T<T>& loop);

}  // namespace m_actions
