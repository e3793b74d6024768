#pragma once

// The tree-building operations that the grammar actions, the syntax fix-ups
// and class definition processing use. PT_BUILDER_T<T> is a base of the
// parser object: it holds the parser's node allocator, the root node and the
// bookkeeping of function definitions and `~` placeholders; the parser
// supplies name interning. All nodes come from the node allocator and live
// until its next reset. Nodes are passed and returned by value: a children
// array always holds copies of the nodes given, never references to them.
//
// Every walk here keeps its own stack, so trees of any depth are safe.

#include <cstddef>
#include <cstdint>

#include "frontend/tree/parse_tree.h"
#include "frontend/tree/pt_alloc.h"

template <class T>
class PT_BUILDER_T {
 public:
  using Node = _M_parse_tree_T<T>;

  explicit PT_BUILDER_T(_memory_context* memory) : node_allocator(memory) {}
  virtual ~PT_BUILDER_T() = default;
  PT_BUILDER_T(const PT_BUILDER_T&) = delete;
  PT_BUILDER_T& operator=(const PT_BUILDER_T&) = delete;

  // The interned, stable copy of a name: equal names give one pointer.
  virtual const T* namehash_add(const T* name) = 0;

  // Interior nodes of `kind` whose children are copies of the arguments.
  Node yr1(M_non_terminals kind, const Node& a) { return build(kind, a); }
  Node yr2(M_non_terminals kind, const Node& a, const Node& b) { return build(kind, a, b); }
  Node yr3(M_non_terminals kind, const Node& a, const Node& b, const Node& c) { return build(kind, a, b, c); }
  Node yr4(M_non_terminals kind, const Node& a, const Node& b, const Node& c, const Node& d) {
    return build(kind, a, b, c, d);
  }
  Node yr5(M_non_terminals kind, const Node& a, const Node& b, const Node& c, const Node& d, const Node& e) {
    return build(kind, a, b, c, d, e);
  }
  Node yr6(M_non_terminals kind, const Node& a, const Node& b, const Node& c, const Node& d, const Node& e,
           const Node& f) {
    return build(kind, a, b, c, d, e, f);
  }
  Node yr7(M_non_terminals kind, const Node& a, const Node& b, const Node& c, const Node& d, const Node& e,
           const Node& f, const Node& g) {
    return build(kind, a, b, c, d, e, f, g);
  }
  // An interior node of `kind` with n children copied from `nodes`; with n of
  // 0 or less nothing is allocated and the children pointer is null.
  Node yred(M_non_terminals kind, int n, const Node* nodes);

  // The list `list` of `kind` followed by `item`, as a left-recursive list
  // rule builds it. When the list's children are the allocator's newest
  // nodes (a list of leaves, say) the item is added to them in place;
  // otherwise the result is the two-child node [list, item]. Either way
  // roll_up gives the same elements, so this serves only lists that are
  // rolled up before they become part of a tree.
  Node append(M_non_terminals kind, const Node& list, const Node& item);
  // Joins two list fragments into a two-child list node (see the .cpp).
  Node tree_cat(const Node& a, const Node& b);
  // Flattens a nested list of the node's own kind into one node whose
  // children are the elements in source order (a list that is already flat
  // keeps its own children array). A leaf is returned unchanged.
  Node roll_up(const Node& node);
  // roll_up for a statement list that the caller owns alone and gives up:
  // the two-node arrays of its nest go back to the allocator for later
  // two-child nodes, and `list` itself is left without children, so that
  // nothing can reach them through it. Only the grammar's own consumers of
  // statement lists use it; a statement list takes one such pair per
  // statement, as much as the statement's place in the rolled list.
  Node roll_up_statements(Node& list);
  // The number of elements of `list` as a list of `kind`: a child that is not
  // an interior node of that kind counts 1, one that is contributes its own
  // elements. 0 for a null list or one without children.
  unsigned count(const Node* list, M_non_terminals kind);
  // Copies the elements that `count` counts into the array that ends just
  // before `end`, from the back, so that they stand in source order; returns
  // the first element written. The list given ends with no children, as do
  // nested lists that were not a first child. A list without a children
  // array copies nothing and returns `end`.
  Node* roll_up_copy(Node* end, M_non_terminals kind, Node* list);

  // Stores the node as the root node and returns the root node; prints it
  // while the parser's dump switch (pt_dump_switch) is on.
  Node* wrap(const Node& node);

  // Closes a function definition: `fcn` is an OpenFcnDef with six children
  // (function keyword, outputs, name, inputs, separator, body), `nests` the
  // nested definitions and statements after the body or null, `end` the end
  // keyword. Lowers the open-function depth, records the function's name as
  // the last ended function, splices the nests into the body and returns
  // NonExprStmt [ClosedFcnDef [the six children, end]].
  Node append_nests(const Node& fcn, const Node* nests, const Node& end);

  // Turns the leaf into an identifier with a made-up name "%U<hex counter>".
  void unique_node(Node* leaf);

  // Returns b; a has no effect.
  Node clear_inputs(const Node& a, const Node& b);

  // An M_ID leaf with the interned text, the position and the text's length.
  Node make_id(const T* text, std::size_t position);
  // An M_NUMBER leaf with the interned text, position 0 and the text's length.
  Node make_int(const T* text);
  // The call name(argument): Subsref [name, "(", ExprList, ")"], the elements
  // of an ExprList argument spliced into the argument list.
  Node call(const T* name, std::size_t position, const Node& argument);
  // Gives every leaf of the subtree whose position is 0 the position.
  void start_location(Node* tree, std::size_t position);
  // The cell array {x}: CellArray ["{", ArrayBody [Row], "}"], the elements
  // of an interior x (as a list of its own kind) or the leaf x in the row.
  Node make_cell(const Node& x);
  // A deep copy of the interior structure; leaves are copied by value.
  Node dup(const Node& tree);
  // A leaf becomes a string (true); an interior node is left alone and
  // answers whether it is an ArrayBody, a Row or a CellArray.
  bool id2string(Node* node);

  // A leaf with the token code, no text and position 0, as the actions make
  // for punctuation or a keyword the source did not contain; its length is
  // the keyword's (1 for punctuation).
  static Node made_up_leaf(std::uint16_t code, std::uint64_t length = 1);

  // The allocator every node of a parse comes from; the parser resets it
  // before each parse.
  PTALLOC_T<T> node_allocator;
  // The finished tree of the last parse.
  Node root_node{};
  // Function definitions opened and not yet closed.
  std::uint32_t open_function_depth = 0;
  // The name of the function closed by `end` most recently, or null.
  const T* last_ended_function = nullptr;
  // Next `~` placeholder number; never reset, so that names stay distinct
  // across all parses of one parser.
  std::uint32_t placeholder_counter = 0;

 private:
  // The fixed-arity builders: the children are written straight into the
  // allocator's array, in order.
  template <class... Parts>
  Node build(M_non_terminals kind, const Parts&... parts) {
    Node* children = sizeof...(parts) == 2 ? node_allocator.alloc_pair() : node_allocator.alloc(sizeof...(parts));
    std::size_t i = 0;
    ((children[i++] = parts), ...);
    return interior(kind, static_cast<std::int32_t>(sizeof...(parts)), children);
  }
  static Node interior(M_non_terminals kind, std::int32_t n, Node* children) {
    Node result;
    result.set_tag(kPtInterior);
    result.node.kind = kind;
    result.node.count = n;
    result.node.children = children;
    return result;
  }
};

// The builders run in every reduction that builds a node; they are inline
// so that the grammar actions write the children straight into the
// allocator's array.

template <class T>
inline typename PT_BUILDER_T<T>::Node PT_BUILDER_T<T>::yred(M_non_terminals kind, int n, const Node* nodes) {
  if (n <= 0) return interior(kind, 0, nullptr);
  Node* children = node_allocator.alloc(n);
  for (int i = 0; i < n; ++i) children[i] = nodes[i];
  return interior(kind, n, children);
}

template <class T>
inline typename PT_BUILDER_T<T>::Node PT_BUILDER_T<T>::append(M_non_terminals kind, const Node& list,
                                                              const Node& item) {
  if (list.is_list_of(kind) && list.has_children()) {
    Node* end = list.node.children + list.node.count;
    if (node_allocator.extend(end, 1)) {
      *end = item;
      return interior(kind, list.node.count + 1, list.node.children);
    }
  }
  return yr2(kind, list, item);
}

extern template class PT_BUILDER_T<char>;
extern template class PT_BUILDER_T<char16_t>;
