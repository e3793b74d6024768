#include "frontend/tree/dotted_name.h"

#include "frontend/lexer/tokens.h"
#include "frontend/text/string_literals.h"
#include "frontend/tree/expr_text.h"

namespace m_actions {

template <class T>
using Node = _M_parse_tree_T<T>;

template <class T>
bool collapse_dotted_name(PT_BUILDER_T<T>& b, const _M_parse_tree_T<T>& name, _M_parse_tree_T<T>* out) {
  if (name.is_leaf() && name.leaf.text != nullptr && name.leaf.length <= kMaxDottedName) {
    // An identifier's text is already interned and NUL-terminated.
    *out = name;
    return true;
  }
  T buffer[kMaxDottedName + 1];
  const int n = expr_text::dot_string(out, &name, buffer, kMaxDottedName + 1, 0);
  if (n >= 0) {
    // The leaf spans the whole dotted text, so it starts where the first
    // component does (dot_string leaves the last component's position).
    if (const Node<T>* first = pt_first_leaf(&name)) out->leaf.position = first->leaf.position;
    out->leaf.text = b.namehash_add(buffer);
    out->leaf.length = static_cast<std::uint64_t>(n);
    return true;
  }
  const Node<T>* last = pt_last_leaf(&name);
  *out = last ? *last : PT_BUILDER_T<T>::made_up_leaf(M_ID);
  out->leaf.text = string_literals::EMPTY_STR<T>::value;
  out->leaf.length = 0;
  return false;
}

template bool collapse_dotted_name<char>(PT_BUILDER_T<char>&, const _M_parse_tree_T<char>&, _M_parse_tree_T<char>*);
template bool collapse_dotted_name<char16_t>(PT_BUILDER_T<char16_t>&, const _M_parse_tree_T<char16_t>&,
                                             _M_parse_tree_T<char16_t>*);

}  // namespace m_actions
