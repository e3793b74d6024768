#include "m2ir/handlers/anonymous_texts.h"

#include <limits>
#include <string_view>
#include <vector>

#include "frontend/lexer/tokens.h"
#include "frontend/text/string_literals.h"
#include "m2ir/generated_names.h"

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// The text each token contributes, by token code; empty for the tokens that
// cannot stand in an expression.
template <class T>
constexpr std::basic_string_view<T> token_texts[string_literals::kTokenSourceTextCount] = {
#define MFE_TOKEN_TEXT(NAME, SOURCE, IR) std::basic_string_view<T>(string_literals::M_IR_##NAME<T>::value),
#define MFE_TOKEN_TEXT_ONLY(NAME, SOURCE) std::basic_string_view<T>(),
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
  if (leaf.code < string_literals::kTokenSourceTextCount) text.append(token_texts<T>[leaf.code]);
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
  // An explicit stack of the inner nodes being walked: the text of a long
  // expression is as deep as it is long. The usual depth fits in a local
  // array; only a deeper text spills into memory of the context.
  struct frame {
    const Tree<T>* node;
    std::int32_t next;
  };
  constexpr std::size_t kUsualDepth = 32;
  frame usual[kUsualDepth];
  std::vector<frame, mir_memory_allocator<frame>> deeper(text.get_allocator());
  std::size_t depth = 0;
  auto top = [&]() -> frame& { return depth <= kUsualDepth ? usual[depth - 1] : deeper[depth - kUsualDepth - 1]; };
  // Appends a leaf's text, or enters an inner node.
  auto visit = [&](const Tree<T>* n) {
    if (n->is_leaf()) {
      append_token<T>(text, n->leaf);
    } else if (n->node.kind == NoFcnInputs) {
      text.push_back(T('('));
      text.push_back(T(')'));
    } else if (n->node.count > 0 && n->node.children != nullptr) {
      if (depth < kUsualDepth) {
        usual[depth] = {n, 0};
      } else {
        deeper.push_back({n, 0});
      }
      ++depth;
    }
  };
  visit(node);
  while (depth > 0) {
    frame& f = top();
    const Tree<T>* n = f.node;
    if (f.next >= n->node.count) {
      if (depth > kUsualDepth) deeper.pop_back();
      --depth;
      continue;
    }
    const T separator = separator_of<T>(n->node.kind);
    if (f.next > 0 && separator != T(0)) text.push_back(separator);
    visit(&n->node.children[f.next++]);
  }
}

template <class T>
const typename mir_anonymous_text<T>::text_type& mir_anonymous_text<T>::get() {
  if (text.empty()) {
    // Room for the usual text at once, so that it grows once at most.
    constexpr std::size_t kUsualLength = 64;
    text.reserve(kUsualLength);
    append_name_part<T>(text, node);
  }
  return text;
}

template <class T>
const T* build_anonymous_function_name(_M_to_IR_T<T>* context, const T* prefix, unsigned number,
                                       mir_anonymous_text<T>& text, const _variable_list* captured) {
  const typename mir_anonymous_text<T>::text_type& source = text.get();
  typename mir_anonymous_text<T>::text_type name(text.text.get_allocator());
  // Room for the prefix, "%", the number and the text at once.
  constexpr std::size_t kNumberRoom = 1 + std::numeric_limits<unsigned>::digits10 + 1;
  name.reserve(std::char_traits<T>::length(prefix) + kNumberRoom + source.size());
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
