#include "m2ir/handlers/anonymous_texts.h"

#include <vector>

#include "frontend/lexer/tokens.h"
#include "frontend/text/string_literals.h"
#include "m2ir/generated_names.h"

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// The text each token contributes, by token code; null for the tokens that
// cannot stand in an expression.
template <class T>
constexpr const T* token_texts[string_literals::kTokenSourceTextCount] = {
#define MFE_TOKEN_TEXT(NAME, SOURCE, IR) string_literals::M_IR_##NAME<T>::value,
#define MFE_TOKEN_TEXT_ONLY(NAME, SOURCE) nullptr,
#include "frontend/text/string_literals.def"
};

template <class T>
void append_token(typename mir_anonymous_text<T>::text_type& text, const typename Tree<T>::Leaf& leaf) {
  if (leaf.code == M_ID || leaf.code == M_NUMBER || leaf.code == M_STRING) {
    // The name the parser makes up for an ignored input or output (its
    // interned text starts with "%U") reads as it was written.
    if (leaf.code == M_ID && leaf.text[0] == T('%') && leaf.text[1] == T('U')) {
      text.push_back(T('~'));
    } else {
      text.append(leaf.text, leaf.length);
    }
    return;
  }
  if (leaf.code < string_literals::kTokenSourceTextCount && token_texts<T>[leaf.code] != nullptr)
    text.append(token_texts<T>[leaf.code]);
}

// The separator between the children of a node of `kind`, or 0 for none.
template <class T>
T separator_of(std::uint32_t kind) {
  switch (kind) {
    case Row:
    case IdList:
    case ExprList:
    case IdSeq:
      return T(',');
    case ArrayBody:
      return T(';');
    default:
      return T(0);
  }
}

}  // namespace

template <class T>
void append_name_part(typename mir_anonymous_text<T>::text_type& text, const Tree<T>* node) {
  // An explicit stack: the text of a long expression is as deep as it is long.
  struct frame {
    const Tree<T>* node;
    std::int32_t next;
  };
  std::vector<frame, mir_memory_allocator<frame>> stack(text.get_allocator());
  // Room for the usual depth at once, so that the stack grows once at most.
  constexpr std::size_t kUsualDepth = 32;
  stack.reserve(kUsualDepth);
  stack.push_back({node, 0});
  while (!stack.empty()) {
    frame& top = stack.back();
    const Tree<T>* n = top.node;
    if (n->is_leaf()) {
      append_token<T>(text, n->leaf);
      stack.pop_back();
      continue;
    }
    if (n->node.kind == NoFcnInputs) {
      text.push_back(T('('));
      text.push_back(T(')'));
      stack.pop_back();
      continue;
    }
    if (top.next >= n->node.count || n->node.children == nullptr) {
      stack.pop_back();
      continue;
    }
    const T separator = separator_of<T>(n->node.kind);
    if (top.next > 0 && separator != T(0)) text.push_back(separator);
    const Tree<T>* child = &n->node.children[top.next++];
    stack.push_back({child, 0});
  }
}

template <class T>
const typename mir_anonymous_text<T>::text_type& mir_anonymous_text<T>::get() {
  if (text.empty()) append_name_part<T>(text, node);
  return text;
}

template <class T>
const T* build_anonymous_function_name(_M_to_IR_T<T>* context, const T* prefix, unsigned number,
                                       mir_anonymous_text<T>& text, const _variable_list* captured) {
  const typename mir_anonymous_text<T>::text_type& source = text.get();
  typename mir_anonymous_text<T>::text_type name(text.text.get_allocator());
  // The prefix, "%" and the number, as the numbered generated names read.
  name.append(prefix);
  name.push_back(T('%'));
  mir_append_decimal(name, number);
  if (captured != nullptr && context->file_name == nullptr) {
    name.push_back(T('('));
    for (std::uint32_t i = 0; i < captured->count; ++i) {
      if (i > 0) name.push_back(T(','));
      name.append(context->to_T(captured->variables[i]->name));
    }
    name.push_back(T(')'));
  }
  name.append(source);
  return context->intern_name(name.c_str());
}

#define MFE_M2IR_ANONYMOUS_TEXTS(T)                                                                              \
  template struct mir_anonymous_text<T>;                                                                         \
  template void append_name_part<T>(mir_anonymous_text<T>::text_type&, const _M_parse_tree_T<T>*);               \
  template const T* build_anonymous_function_name<T>(_M_to_IR_T<T>*, const T*, unsigned, mir_anonymous_text<T>&, \
                                                     const _variable_list*);
MFE_M2IR_ANONYMOUS_TEXTS(char)
MFE_M2IR_ANONYMOUS_TEXTS(char16_t)
#undef MFE_M2IR_ANONYMOUS_TEXTS
