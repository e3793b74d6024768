#include "frontend/tree/expr_text.h"

#include <boost/container/small_vector.hpp>
#include <algorithm>
#include <string>

#include "frontend/lexer/tokens.h"

namespace expr_text {
namespace {

namespace sl = string_literals;

template <class T>
using Node = _M_parse_tree_T<T>;

// Appends n units of text, in pieces that Stringer_T::add can take.
template <class T>
void put_plain(Stringer_T<T>* out, const T* text, std::uint64_t n) {
  if (text == nullptr) return;
  constexpr std::uint64_t kPiece = 1u << 30;
  while (n > 0) {
    const std::uint64_t piece = std::min(n, kPiece);
    out->add(text, static_cast<unsigned>(piece));
    text += piece;
    n -= piece;
  }
}

// Appends n units of text, every single quote written twice when `doubled`;
// the runs between quotes go out in one piece.
template <class T>
void put(Stringer_T<T>* out, const T* text, std::uint64_t n, bool doubled) {
  if (text == nullptr) return;
  if (!doubled) return put_plain(out, text, n);
  static constexpr T kTwoQuotes[] = {T('\''), T('\'')};
  const T* const end = text + n;
  while (text < end) {
    const T* quote = std::find(text, end, T('\''));
    put_plain(out, text, static_cast<std::uint64_t>(quote - text));
    if (quote == end) break;
    out->add(kTwoQuotes, 2);
    text = quote + 1;
  }
}

template <class T>
void put(Stringer_T<T>* out, const T* text, bool doubled) {
  put(out, text, std::char_traits<T>::length(text), doubled);
}

template <class T>
void put_token(Stringer_T<T>* out, const Node<T>& leaf, bool doubled) {
  const T* text = leaf.leaf.text;
  const std::uint64_t length = leaf.leaf.length;
  switch (leaf.leaf.code) {
    case M_STRING: {
      // A word of command syntax has no quotes of its own: it gets them here.
      const bool bare = text == nullptr || length == 0 || text[0] != T('\'');
      if (bare) put(out, sl::SPACE_QUOTE<T>::value, doubled);
      put(out, text, length, doubled);
      if (bare) put(out, sl::QUOTE<T>::value, doubled);
      return;
    }
    case M_NUMBER:
      put_plain(out, sl::SPACE<T>::value, 1);
      put_plain(out, text, length);
      return;
    case M_ID:
      put_plain(out, text, length);
      return;
    default:
      // The transposes are the only fixed texts with a quote in them.
      if (leaf.leaf.code < kTokenTextCount) put(out, token_texts<T>[leaf.leaf.code], doubled);
      return;
  }
}

// One step of the rebuilding walk: a node to rebuild (with its doubling),
// or a fixed text to append as it stands.
template <class T>
struct Item {
  const Node<T>* node;  // null for a text
  const T* text;
  std::uint64_t length;
  bool doubled;
};

template <class T>
using Work = boost::container::small_vector<Item<T>, 64>;

template <class T>
bool leaf_text_is(const Node<T>& n, const T* text) {
  const std::uint64_t length = std::char_traits<T>::length(text);
  return n.is_leaf() && n.leaf.text != nullptr && n.leaf.length == length &&
         std::char_traits<T>::compare(n.leaf.text, text, length) == 0;
}

// The class name of a `?Name` query, which the parser builds as the call
// _kobs_meta_class(Name): Subsref [callee, "(", ExprList [name], ")"].
template <class T>
const Node<T>* meta_class_name(const Node<T>& n) {
  if (!n.has_children() || n.node.count < 3) return nullptr;
  if (!leaf_text_is(n.node.children[0], sl::KOBS_META_CLASS<T>::value)) return nullptr;
  const Node<T>& arguments = n.node.children[2];
  if (!arguments.has_children() || !arguments.node.children[0].is_leaf()) return nullptr;
  return &arguments.node.children[0];
}

template <class T>
class Rebuilder {
 public:
  explicit Rebuilder(Stringer_T<T>* out) : out_(out) {}

  void run(const Node<T>* root, bool doubled) {
    if (root == nullptr) return;
    work_.push_back({root, nullptr, 0, doubled});
    while (!work_.empty()) {
      const Item<T> item = work_.back();
      work_.pop_back();
      if (item.node == nullptr) {
        put_plain(out_, item.text, item.length);
      } else if (item.node->is_leaf()) {
        put_token(out_, *item.node, item.doubled);
      } else {
        expand(*item.node, item.doubled);
      }
    }
  }

 private:
  // Queues the pieces of an interior node. The work list is a stack, so the
  // pieces are pushed last first. The fixed texts between the children are
  // never doubled.
  void expand(const Node<T>& n, bool doubled) {
    const int count = n.node.children != nullptr ? n.node.count : 0;
    const Node<T>* children = n.node.children;
    switch (n.node.kind) {
      case ArrayBody:
        return push_joined(children, count, sl::SEMI_COLON<T>::value, doubled);
      case Row:
      case ExprList:
        return push_joined(children, count, sl::COMMA<T>::value, doubled);
      case NoFcnInputs:
        return push_text(sl::OPEN_CLOSE_PAREN<T>::value);
      case FcnInputs:
        push_text(sl::CLOSED_PAREN<T>::value);
        if (count >= 2) {
          const Node<T>& inputs = children[1];
          if (inputs.is_leaf()) {
            push_node(inputs, doubled);
          } else if (inputs.node.children != nullptr) {
            push_joined(inputs.node.children, inputs.node.count, sl::COMMA<T>::value, doubled);
          }
        }
        return push_text(sl::OPEN_PAREN<T>::value);
      case IdList:
      case IdSeq:
        for (int i = count; i-- > 0;) {
          push_node(children[i], doubled);
          push_text(sl::SPACE<T>::value);
        }
        return;
      case Subsref:
        if (const Node<T>* name = meta_class_name(n)) {
          work_.push_back({nullptr, name->leaf.text, name->leaf.length, false});
          return push_text(sl::QUESTION_MARK<T>::value);
        }
        return push_all(children, count, doubled);
      case DualParameters:
        return;
      case AnonymousFunction:
        // Its own text becomes a quoted argument, so its quotes are doubled
        // (once, however deep the nesting).
        push_text(sl::QUOTE_SPACE_CLOSED_PAREN<T>::value);
        push_all(children, std::min(count, 3), true);
        return push_text(sl::AF_OPEN_PAREN_SPACE_QUOTE<T>::value);
      default:
        return push_all(children, count, doubled);
    }
  }

  void push_node(const Node<T>& n, bool doubled) { work_.push_back({&n, nullptr, 0, doubled}); }
  void push_text(const T* text) { work_.push_back({nullptr, text, std::char_traits<T>::length(text), false}); }
  void push_all(const Node<T>* children, int count, bool doubled) {
    for (int i = count; i-- > 0;) push_node(children[i], doubled);
  }
  void push_joined(const Node<T>* children, int count, const T* separator, bool doubled) {
    for (int i = count; i-- > 0;) {
      push_node(children[i], doubled);
      if (i > 0) push_text(separator);
    }
  }

  Stringer_T<T>* out_;
  Work<T> work_;
};

// Writes one name component's text at buffer[offset ..] with its NUL and
// returns the index of the NUL, or -1 when it does not fit.
template <class T>
int put_component(Node<T>* leaf_out, const Node<T>& component, T* buffer, int capacity, int offset) {
  if (!component.is_leaf()) return -1;
  if (leaf_out != nullptr) *leaf_out = component;
  const T* text = component.leaf.text;
  for (; text != nullptr && *text != 0; ++text) {
    if (offset >= capacity) return -1;
    buffer[offset++] = *text;
  }
  if (offset >= capacity) return -1;
  buffer[offset] = 0;
  return offset;
}

}  // namespace

template <class T>
void save_token(Stringer_T<T>* out, const _M_parse_tree_T<T>* leaf, bool doubled) {
  if (leaf != nullptr) put_token(out, *leaf, doubled);
}

template <class T>
void save_expr(Stringer_T<T>* out, const _M_parse_tree_T<T>* node, bool doubled) {
  Rebuilder<T>(out).run(node, doubled);
}

template <class T>
void save_string(Stringer_T<T>* out, const _M_parse_tree_T<T>* node, bool doubled) {
  save_expr(out, node, doubled);  // the walk rebuilds a leaf as save_token does
}

template <class T>
void save_string_contents(Stringer_T<T>* out, const _M_parse_tree_T<T>* node) {
  if (node == nullptr || !node->has_children()) return;
  const Node<T>& first = node->node.children[0];
  if (first.is_leaf()) put_plain(out, first.leaf.text, first.leaf.length);
}

template <class T>
void id_string(Stringer_T<T>* out, const _M_parse_tree_T<T>* node) {
  if (node == nullptr) return;
  // An IdSeq of two is (names before, last name): walk down the first
  // children, then write the names on the way back up.
  boost::container::small_vector<const Node<T>*, 16> later;
  const Node<T>* n = node;
  while (n->is_list_of(IdSeq) && n->has_children() && n->node.count == 2) {
    later.push_back(&n->node.children[1]);
    n = &n->node.children[0];
  }
  if (n->is_list_of(IdSeq)) n = n->has_children() ? &n->node.children[0] : nullptr;
  if (n != nullptr && n->is_leaf()) put_plain(out, n->leaf.text, n->leaf.length);
  for (auto it = later.rbegin(); it != later.rend(); ++it) {
    put_plain(out, sl::SPACE<T>::value, 1);
    if ((*it)->is_leaf()) put_plain(out, (*it)->leaf.text, (*it)->leaf.length);
  }
}

template <class T>
int dot_string(_M_parse_tree_T<T>* leaf_out, const _M_parse_tree_T<T>* node, T* buffer, int capacity, int offset) {
  if (offset < 0 || node == nullptr) return -1;
  // In-order walk of the Dot tree: each Dot is (left part, ".", right part);
  // the right parts wait on the stack while the left parts are written.
  boost::container::small_vector<const Node<T>*, 16> right_parts;
  const Node<T>* n = node;
  bool first = true;
  for (;;) {
    while (n->is_list_of(Dot)) {
      if (!n->has_children() || n->node.count < 2) return -1;
      right_parts.push_back(&n->node.children[n->node.count - 1]);
      n = &n->node.children[0];
    }
    if (!first) buffer[offset++] = T('.');  // over the NUL of the left part
    first = false;
    offset = put_component(leaf_out, *n, buffer, capacity, offset);
    if (offset < 0 || right_parts.empty()) return offset;
    n = right_parts.back();
    right_parts.pop_back();
  }
}

#define MFE_EXPR_TEXT_INSTANTIATE(T)                                                                     \
  template void save_token<T>(Stringer_T<T>*, const _M_parse_tree_T<T>*, bool);                         \
  template void save_expr<T>(Stringer_T<T>*, const _M_parse_tree_T<T>*, bool);                          \
  template void save_string<T>(Stringer_T<T>*, const _M_parse_tree_T<T>*, bool);                        \
  template void save_string_contents<T>(Stringer_T<T>*, const _M_parse_tree_T<T>*);                     \
  template void id_string<T>(Stringer_T<T>*, const _M_parse_tree_T<T>*);                                \
  template int dot_string<T>(_M_parse_tree_T<T>*, const _M_parse_tree_T<T>*, T*, int, int);
MFE_EXPR_TEXT_INSTANTIATE(char)
MFE_EXPR_TEXT_INSTANTIATE(char16_t)
#undef MFE_EXPR_TEXT_INSTANTIATE

}  // namespace expr_text
