#pragma once

// make_class: what the class definition hands the rest of the parse. This
// form keeps the class's method definitions (each a NonExprStmt around its
// ClosedFcnDef), in source order, as one Stmts list, so that a class file
// parses into a file of functions whose bodies are checked like any other.
// Properties, events, enumerations, attributes and method signatures
// without a body leave no nodes; the raw head and sections stay reachable
// through the class state for later processing. P is the parser object
// (see frontend/parser/actions/parser_fixups.h).

#include <vector>

#include "frontend/parser/class_state.h"
#include "frontend/tree/parse_tree.h"

namespace m_actions {

namespace detail {

// The elements of a left-nested list of `kind` (each level [list so far,
// elements...]), appended to `out` in source order. Iterative.
template <class T>
void list_elements(const _M_parse_tree_T<T>& list, std::uint32_t kind, std::vector<const _M_parse_tree_T<T>*>& out) {
  std::vector<const _M_parse_tree_T<T>*> reversed;
  const _M_parse_tree_T<T>* level = &list;
  while (level != nullptr && level->has_children()) {
    const _M_parse_tree_T<T>* next = nullptr;
    for (std::int32_t i = level->node.count; i-- > 0;) {
      const _M_parse_tree_T<T>& child = level->node.children[i];
      if (i == 0 && child.is_list_of(kind)) {
        next = &child;
      } else {
        reversed.push_back(&child);
      }
    }
    level = next;
  }
  out.insert(out.end(), reversed.rbegin(), reversed.rend());
}

}  // namespace detail

template <class P, class T>
void make_class(P& parser, _M_parse_tree_T<T>* result, const _M_parse_tree_T<T>& head,
                const _M_parse_tree_T<T>& sections) {
  using Node = _M_parse_tree_T<T>;
  ClassDefState_T<T>& state = parser.class_state;
  state.raw_head = head;
  state.raw_sections = sections;
  state.method_name = nullptr;
  state.ctor_output = nullptr;

  std::vector<const Node*> all_sections;
  detail::list_elements(sections, ClassSections, all_sections);
  std::vector<Node> methods;
  std::vector<const Node*> entries;
  for (const Node* section : all_sections) {
    if (!section->is_list_of(Methods) || !section->has_children()) continue;
    entries.clear();
    detail::list_elements(section->node.children[section->node.count - 1], MethList, entries);
    for (const Node* entry : entries) {
      if (entry->is_list_of(NonExprStmt)) methods.push_back(*entry);
    }
  }
  *result = parser.yred(Stmts, static_cast<int>(methods.size()), methods.data());
}

}  // namespace m_actions
