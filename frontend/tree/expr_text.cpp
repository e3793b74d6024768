#include "frontend/tree/expr_text.h"

#include <boost/container/small_vector.hpp>
#include <algorithm>
#include <array>
#include <string>

#include "frontend/lexer/tokens.h"

namespace expr_text {
namespace {

namespace sl = string_literals;

template <class T>
using Node = _M_parse_tree_T<T>;

// The quoting level of a piece of output: each single quote is written
// 2^level times. Level 0 is plain text, 1 is doubled (inside one quoted
// string), 2 inside a quoted string inside another, and so on. Nesting
// deeper than kMaxQuoteLevel stops doubling, so that the output stays at
// most 2^kMaxQuoteLevel times the size of the tree's text.
using Level = unsigned;
constexpr Level kMaxQuoteLevel = 10;
constexpr std::size_t kMaxQuoteRun = std::size_t{1} << kMaxQuoteLevel;

Level deeper(Level level) { return std::min(level + 1, kMaxQuoteLevel); }

template <class T>
constexpr std::array<T, kMaxQuoteRun> quote_run = [] {
  std::array<T, kMaxQuoteRun> run{};
  run.fill(T('\''));
  return run;
}();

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

// Appends n units of text with every single quote written 2^level times;
// the runs between quotes go out in one piece.
template <class T>
void put(Stringer_T<T>* out, const T* text, std::uint64_t n, Level level) {
  if (text == nullptr) return;
  if (level == 0) return put_plain(out, text, n);
  const T* const end = text + n;
  const unsigned quotes = 1u << level;
  while (text < end) {
    const T* quote = std::find(text, end, T('\''));
    put_plain(out, text, static_cast<std::uint64_t>(quote - text));
    if (quote == end) break;
    out->add(quote_run<T>.data(), quotes);
    text = quote + 1;
  }
}

template <class T>
void put(Stringer_T<T>* out, const T* text, Level level) {
  put(out, text, std::char_traits<T>::length(text), level);
}

template <class T>
void put_token(Stringer_T<T>* out, const Node<T>& leaf, Level level) {
  const T* text = leaf.leaf.text;
  const std::uint64_t length = leaf.leaf.length;
  switch (leaf.leaf.code) {
    case M_STRING: {
      // A word of command syntax has no quotes of its own: it gets them here.
      const bool bare = text == nullptr || length == 0 || text[0] != T('\'');
      if (bare) put(out, sl::SPACE_QUOTE<T>::value, level);
      put(out, text, length, level);
      if (bare) put(out, sl::QUOTE<T>::value, level);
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
      if (leaf.leaf.code < kTokenTextCount) put(out, token_texts<T>[leaf.leaf.code], level);
      return;
  }
}

// One step of the rebuilding walk: a node to rebuild, or a text to append.
template <class T>
struct Item {
  const Node<T>* node;  // null for a text
  const T* text;
  std::uint64_t length;
  Level level;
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

  void run(const Node<T>* root, Level level) {
    if (root == nullptr) return;
    work_.push_back({root, nullptr, 0, level});
    while (!work_.empty()) {
      const Item<T> item = work_.back();
      work_.pop_back();
      if (item.node == nullptr) {
        put(out_, item.text, item.length, item.level);
      } else if (item.node->is_leaf()) {
        put_token(out_, *item.node, item.level);
      } else {
        expand(*item.node, item.level);
      }
    }
  }

 private:
  // Queues the pieces of an interior node. The work list is a stack, so the
  // pieces are pushed last first.
  void expand(const Node<T>& n, Level level) {
    const int count = n.node.children != nullptr ? n.node.count : 0;
    const Node<T>* children = n.node.children;
    switch (n.node.kind) {
      case ArrayBody:
        return push_joined(children, count, sl::SEMI_COLON<T>::value, level);
      case Row:
      case ExprList:
        return push_joined(children, count, sl::COMMA<T>::value, level);
      case NoFcnInputs:
        return push_text(sl::OPEN_CLOSE_PAREN<T>::value, level);
      case FcnInputs:
        push_text(sl::CLOSED_PAREN<T>::value, level);
        if (count >= 2) {
          const Node<T>& inputs = children[1];
          if (inputs.is_leaf()) {
            push_node(inputs, level);
          } else if (inputs.node.children != nullptr) {
            push_joined(inputs.node.children, inputs.node.count, sl::COMMA<T>::value, level);
          }
        }
        return push_text(sl::OPEN_PAREN<T>::value, level);
      case IdList:
      case IdSeq:
        for (int i = count; i-- > 0;) {
          push_node(children[i], level);
          push_text(sl::SPACE<T>::value, level);
        }
        return;
      case Subsref:
        if (const Node<T>* name = meta_class_name(n)) {
          work_.push_back({nullptr, name->leaf.text, name->leaf.length, 0});
          return push_text(sl::QUESTION_MARK<T>::value, level);
        }
        return push_all(children, count, level);
      case DualParameters:
        return;
      case AnonymousFunction:
        // Its own text becomes a quoted argument: one quoting level deeper.
        push_text(sl::QUOTE_SPACE_CLOSED_PAREN<T>::value, level);
        push_all(children, std::min(count, 3), deeper(level));
        return push_text(sl::AF_OPEN_PAREN_SPACE_QUOTE<T>::value, level);
      default:
        return push_all(children, count, level);
    }
  }

  void push_node(const Node<T>& n, Level level) { work_.push_back({&n, nullptr, 0, level}); }
  void push_text(const T* text, Level level) {
    work_.push_back({nullptr, text, std::char_traits<T>::length(text), level});
  }
  void push_all(const Node<T>* children, int count, Level level) {
    for (int i = count; i-- > 0;) push_node(children[i], level);
  }
  void push_joined(const Node<T>* children, int count, const T* separator, Level level) {
    for (int i = count; i-- > 0;) {
      push_node(children[i], level);
      if (i > 0) push_text(separator, level);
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
  if (leaf != nullptr) put_token(out, *leaf, doubled ? 1 : 0);
}

template <class T>
void save_expr(Stringer_T<T>* out, const _M_parse_tree_T<T>* node, bool doubled) {
  Rebuilder<T>(out).run(node, doubled ? 1 : 0);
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
