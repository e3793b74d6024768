#include "tests/frontend/tree/tree_fixture.h"

namespace pttest {

std::string child_texts(const _M_parse_tree_T<char>& n) {
  std::string out;
  for (int i = 0; i < n.node.count; ++i) {
    if (!out.empty()) out += ' ';
    const _M_parse_tree_T<char>& c = n.node.children[i];
    out += c.is_leaf() ? std::string(c.leaf.text != nullptr ? c.leaf.text : "-")
                       : "<" + std::string(pt_non_terminal_name(static_cast<int>(c.node.kind))) + ">";
  }
  return out;
}

_M_parse_tree_T<char> chain(PTALLOC_T<char>& alloc, int depth, M_non_terminals kind,
                            const _M_parse_tree_T<char>& bottom) {
  _M_parse_tree_T<char> below = bottom;
  for (int i = 0; i < depth; ++i) {
    _M_parse_tree_T<char>* child = alloc.alloc(1);
    *child = below;
    below.set_tag(kPtInterior);
    below.node.kind = kind;
    below.node.count = 1;
    below.node.children = child;
  }
  return below;
}

}  // namespace pttest
