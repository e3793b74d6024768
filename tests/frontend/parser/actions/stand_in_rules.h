#pragma once

// Generic tree building for the test parser of the file and statement
// actions: a rule of another group makes an interior node of the rule's node
// kind whose children are the right-hand-side values. Lists are built as
// left nests and flattened when the finished list is placed into another
// node.

#include <array>
#include <cstddef>
#include <cstdint>

#include "frontend/parser/grammar/m_grammar.h"
#include "frontend/tree/parse_tree.h"
#include "frontend/tree/pt_alloc.h"

// The node kind a stand-in rule builds, or kKeepFirst: the rule yields its
// first right-hand-side value (an empty rule yields an empty leaf).
inline constexpr std::int16_t kKeepFirst = -1;
struct StandInRule {
  m_grammar::Rule rule;
  std::int16_t kind;
};
extern const StandInRule kStandInRules[];
extern const std::size_t kStandInRuleCount;
// The kind that the stand-in builds for `rule`.
std::int16_t stand_in_kind(int rule);

// Whether nodes of `kind` are lists whose left nests are flattened.
extern const std::array<bool, kMNonTerminalCount> kListKind;
inline bool is_list_kind(std::uint32_t kind) { return kind < kMNonTerminalCount && kListKind[kind]; }

// Whether `node` is a left nest of a list kind: a list node whose first
// child is a list of the same kind, built by a left-recursive rule.
template <class T>
bool is_list_nest(const _M_parse_tree_T<T>& node);

// Replaces the nest at `list` by one node of its kind holding the elements
// in source order (children of one array from `nodes`). Does nothing to a
// node that is not a nest. Iterative: the nest's depth costs no stack.
template <class T>
void flatten_nest(PTALLOC_T<T>& nodes, _M_parse_tree_T<T>& list);
