/*
 * Writes a tree as one line of text by recursion, so the call depth follows the depth of the tree.
 * Every token code without a case of its own goes through the spelling tables.
 */
#include "tests/frontend/parser/actions/tree_text.h"

#include <string>

#include "frontend/lexer/tokens.h"
#include "frontend/text/string_literals.h"

namespace actest {

template <class T>
std::string tree_text(const _M_parse_tree_T<T>& node) {
  if (node.is_interior()) {
    std::string s = M_non_terminal_names[node.node.kind];
    s += '(';
    // Also stops on a null child array, so such a node prints as its kind with empty parentheses.
    for (std::int32_t i = 0; i < node.node.count && node.node.children; ++i) {
      if (i) s += ' ';
      s += tree_text(node.node.children[i]);
    }
    return s + ')';
  }
  const auto& leaf = node.leaf;
  switch (leaf.code) {
    case M_ID:  // interned and NUL-terminated; a placeholder keeps the length of its `~`
      return leaf.text ? narrow(leaf.text, std::char_traits<T>::length(leaf.text)) : "<null>";
    case M_NUMBER: case M_STRING: case M_DUAL_PARAMETER:
      return leaf.text ? narrow(leaf.text, leaf.length) : "<null>";
    case M_EMPTYTOKEN:
      return "_";
    default: {
      // The spelling may be null or empty; the token's name is printed then.
      const char* source = string_literals::token_source_text<char>[leaf.code];
      if (source && *source) return source;
      return pt_token_names[leaf.code];
    }
  }
}

template std::string tree_text<char>(const _M_parse_tree_T<char>&);
template std::string tree_text<char16_t>(const _M_parse_tree_T<char16_t>&);

}  // namespace actest
