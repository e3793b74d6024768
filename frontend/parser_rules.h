#pragma once

// Generic tree building for the grammar rules: until every rule has its own
// action, a reduction makes an interior node of the rule's node kind whose
// children are the right-hand-side values, and lists built as left nests
// are flattened once the parse is accepted.

#include <array>
#include <cstdint>

#include "frontend/parse_tree.h"
#include "frontend/pt_alloc.h"

// The node kind a rule builds, or kKeepFirst: the rule yields its first
// right-hand-side value (an empty rule yields an empty leaf).
inline constexpr std::int16_t kKeepFirst = -1;
extern const std::int16_t kRuleNodeKind[238];

// Whether nodes of `kind` are lists whose left nests are flattened.
extern const std::array<bool, kMNonTerminalCount> kListKind;
inline bool is_list_kind(std::uint32_t kind) { return kind < kMNonTerminalCount && kListKind[kind]; }

// Replaces every left nest of a list kind in the tree (a list node whose
// first child is a node of the same kind) by one node holding the elements
// in source order. Iterative: the depth of the tree costs no stack.
template <class T>
void flatten_lists(PTALLOC_T<T>& nodes, _M_parse_tree_T<T>* root);
