#pragma once

// Syntax fix-ups that only rebuild nodes: the grammar actions apply them to
// the nodes just built. The ones that also record errors are in
// parser_fixups.h; these need only the tree builder.

#include <cstdint>

#include "frontend/tree/parse_tree.h"
#include "frontend/tree/tree_builder.h"

namespace m_actions {

// The range rule's value from its three right-hand-side values rhs[0..2]
// (start, ":", end): Colon [a, :, b], or Colon3 [a, :, step, :, b] when the
// start is itself a Colon (a:b:c arrives as (a:b):c).
template <class T>
_M_parse_tree_T<T> fix_colon(PT_BUILDER_T<T>& b, const _M_parse_tree_T<T>* rhs);

// Reshapes a Power or DotPower node [base, op, exponent] in place: a unary
// minus, plus or not as the exponent becomes MinusExponent, PlusExponent or
// NotExponent, and when that unary's operand is itself a power, the power
// binds to the left: 2^-3^2 becomes (2^-3)^2.
template <class T>
void fix_hat(_M_parse_tree_T<T>* power);

// The handle @name: At [@, name].
template <class T>
_M_parse_tree_T<T> unary_at(PT_BUILDER_T<T>& b, const _M_parse_tree_T<T>& at, const _M_parse_tree_T<T>& name);

// int64(...) and uint64(...) of one integer literal of 15 or more digits,
// which a double cannot hold exactly: a literal at or beyond the type's
// limit becomes the saturating value; a smaller one is split into a high
// and a low part of 14 digits, int64(high) + int64(low), under a minus for
// a negative literal. Any other Subsref comes back unchanged.
template <class T>
_M_parse_tree_T<T> fix_big_constant(PT_BUILDER_T<T>& b, const _M_parse_tree_T<T>& subsref);

// The block that an input ending too early leaves open, found on the
// automaton's value stack from `top` down to the entry above `bottom + 1`:
// the keyword leaf of the innermost open for, parfor, if, switch, try,
// while, properties, methods, events or enumeration block, or the classdef
// keyword of an open class body. Null when nothing such is open.
template <class T>
const _M_parse_tree_T<T>* find_open_block(const _M_parse_tree_T<T>* top, const _M_parse_tree_T<T>* bottom);

}  // namespace m_actions
