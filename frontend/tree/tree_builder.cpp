#include "frontend/tree/tree_builder.h"

#include <boost/container/small_vector.hpp>
#include <climits>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <array/mx_errors.h>
#include <utility/ut_print.h>

#include "frontend/lexer/tokens.h"
#include "frontend/tree/pt_dump.h"

namespace {
// Most walks stay shallow: lists are left-leaning nests walked in a loop.
// Deeper trees spill the stack to the heap instead of recursing.
template <class P>
using WalkStack = boost::container::small_vector<P, 32>;
}  // namespace

template <class T>
typename PT_BUILDER_T<T>::Node PT_BUILDER_T<T>::made_up_leaf(std::uint16_t code, std::uint64_t length) {
  Node result;
  result.set_tag(kPtLeaf);
  result.leaf.text = nullptr;
  result.leaf.position = 0;
  result.leaf.length = length;
  result.leaf.code = code;
  return result;
}

// Lists grow as left-leaning nests of two-child nodes, one per element, and
// are flattened once complete (roll_up). The kind comes from the first
// interior fragment; two leaves make an expression list.
template <class T>
typename PT_BUILDER_T<T>::Node PT_BUILDER_T<T>::tree_cat(const Node& a, const Node& b) {
  if (a.is_interior() && a.node.count <= 0) return b;
  if (b.is_interior() && b.node.count <= 0) return a;
  const Node* deciding = a.is_interior() ? &a : b.is_interior() ? &b : nullptr;
  M_non_terminals kind = ExprList;
  if (deciding != nullptr) {
    switch (deciding->node.kind) {
      case Stmts:
      case Functions:
      case IdList:
      case ExprList:
        kind = static_cast<M_non_terminals>(deciding->node.kind);
        break;
      case NonExprStmt:
        kind = Stmts;
        break;
      default:
        utPrintf("tree_cat sees bad code\n");
        ptDump(deciding, 0, 1);
        kind = Case;
        break;
    }
  }
  return yr2(kind, a, b);
}

template <class T>
unsigned PT_BUILDER_T<T>::count(const Node* list, M_non_terminals kind) {
  if (list == nullptr || !list->has_children()) return 0;
  unsigned total = 0;
  WalkStack<const Node*> pending{list};
  while (!pending.empty()) {
    const Node* x = pending.back();
    pending.pop_back();
    for (std::int32_t i = 0; i < x->node.count; ++i) {
      const Node& child = x->node.children[i];
      if (!child.is_list_of(kind)) {
        ++total;
      } else if (child.has_children()) {
        pending.push_back(&child);
      }
    }
  }
  return total;
}

namespace {
// A list whose children are being copied, last to first.
template <class Node>
struct SpliceFrame {
  Node* children;
  std::int32_t next;  // index of the next child to copy; -1 when done
};
}  // namespace

template <class T>
typename PT_BUILDER_T<T>::Node* PT_BUILDER_T<T>::roll_up_copy(Node* end, M_non_terminals kind, Node* list) {
  if (list == nullptr || !list->is_interior() || list->node.children == nullptr) return end;
  Node* front = end;
  WalkStack<SpliceFrame<Node>> frames{{list->node.children, list->node.count - 1}};
  list->node.count = 0;
  list->node.children = nullptr;
  while (!frames.empty()) {
    SpliceFrame<Node>& top = frames.back();
    if (top.next < 0) {
      frames.pop_back();
      continue;
    }
    bool first = top.next == 0;
    Node* child = &top.children[top.next];
    --top.next;
    if (!child->is_list_of(kind)) {
      *--front = *child;
      continue;
    }
    if (child->node.children == nullptr) continue;
    SpliceFrame<Node> nested{child->node.children, child->node.count - 1};
    // A nested list that was not a first child ends without children, as the
    // list given does; lists reached through first children keep theirs.
    if (!first) {
      child->node.count = 0;
      child->node.children = nullptr;
    }
    frames.push_back(nested);  // invalidates `top`
  }
  return front;
}

namespace {

// The number of elements of a list of `kind` that is a left-leaning nest:
// every nested list of its kind is the first child of its parent, as the
// left-recursive list rules build them. Answers -1 when some other child is
// a list of the kind, which the general walk handles.
template <class Node>
std::int64_t left_nest_count(const Node& list, std::uint32_t kind) {
  std::int64_t total = 0;
  for (const Node* level = &list; level->has_children();) {
    const Node* c = level->node.children;
    const std::int32_t n = level->node.count;
    for (std::int32_t i = 1; i < n; ++i) {
      if (c[i].is_list_of(kind)) return -1;
    }
    if (!c[0].is_list_of(kind)) return total + n;
    total += n - 1;
    level = &c[0];
  }
  return total;
}

// Whether a list of `kind` has children and none of them is a list of its
// kind: rolled up, it would be the same elements in the same order.
template <class Node>
bool is_flat_list(const Node& list, std::uint32_t kind) {
  if (!list.has_children()) return false;
  const Node* c = list.node.children;
  for (std::int32_t i = 0; i < list.node.count; ++i) {
    if (c[i].is_list_of(kind)) return false;
  }
  return true;
}

// Copies the elements of a left-leaning nest into the array that ends at
// `end`, from the back, so that they stand in source order.
template <class Node>
void copy_left_nest(Node* end, const Node& list, std::uint32_t kind) {
  for (const Node* level = &list; level->has_children();) {
    const Node* c = level->node.children;
    for (std::int32_t i = level->node.count - 1; i >= 1; --i) *--end = c[i];
    if (!c[0].is_list_of(kind)) {
      *--end = c[0];
      return;
    }
    level = &c[0];
  }
}

}  // namespace

// The node comes by reference: the nodes handed in are mostly fresh results
// of the builders, and a by-value copy of them costs a stall on every call.
// The result is made only once the source has been read, so that it may
// take the source's place.
template <class T>
typename PT_BUILDER_T<T>::Node PT_BUILDER_T<T>::roll_up(const Node& node) {
  if (!node.is_interior()) return node;
  M_non_terminals kind = static_cast<M_non_terminals>(node.node.kind);
  // A flat list keeps its own array: a copy would leave the array dead in
  // the allocator until the next parse (most argument lists, rows and short
  // lists are flat when they are rolled up).
  if (is_flat_list(node, kind)) return interior(kind, node.node.count, node.node.children);
  // Lists built by the list rules nest only through their first child; they
  // are counted and copied in two loops down that spine.
  const std::int64_t nest = left_nest_count(node, kind);
  std::uint64_t n = nest >= 0 ? static_cast<std::uint64_t>(nest) : count(&node, kind);
  Node* elements = nullptr;
  if (n > 0) {
    if (n > static_cast<std::uint64_t>(INT_MAX)) mxErrMsgId(ORVANT::legacy_two_part::nomem());
    elements = node_allocator.alloc(static_cast<int>(n));
    if (nest >= 0) {
      copy_left_nest(elements + n, node, kind);
    } else {
      Node list = node;
      roll_up_copy(elements + n, kind, &list);
    }
  }
  return interior(kind, static_cast<std::int32_t>(n), elements);
}

template <class T>
typename PT_BUILDER_T<T>::Node PT_BUILDER_T<T>::roll_up_statements(Node& list) {
  const Node rolled = roll_up(list);
  // The nest of rule `Stmts: Stmts Stmt`: each level is a pair [the list so
  // far, statement]. Only such pairs are given back; a level of any other
  // shape (a list that was already flat, a statement that is itself a list)
  // ends the walk, and its array stays where it is.
  Node level = list;
  while (level.is_list_of(Stmts) && level.node.count == 2 && level.node.children != nullptr &&
         level.node.children[0].is_list_of(Stmts) && !level.node.children[1].is_list_of(Stmts)) {
    Node* pair = level.node.children;
    level = pair[0];
    node_allocator.recycle_pair(pair);
  }
  if (list.is_interior()) {
    list.node.count = 0;
    list.node.children = nullptr;
  }
  return rolled;
}

template <class T>
typename PT_BUILDER_T<T>::Node* PT_BUILDER_T<T>::wrap(const Node& node) {
  root_node = node;
  if (pt_dump_switch != 0) ptDump(&root_node, 0, 1);
  return &root_node;
}

template <class T>
typename PT_BUILDER_T<T>::Node PT_BUILDER_T<T>::append_nests(const Node& fcn, const Node* nests, const Node& end) {
  constexpr int kHeader = 6;  // function, outputs, name, inputs, separator, body
  if (!fcn.has_children() || fcn.node.count != kHeader) {
    throw std::logic_error("append_nests: not an open function definition");
  }
  if (open_function_depth > 0) --open_function_depth;
  // A dotted name (a class method such as get.Prop) is an interior node; its
  // first identifier stands for it.
  const Node* name = pt_first_leaf(&fcn.node.children[2]);
  last_ended_function = name != nullptr ? name->leaf.text : nullptr;

  Node parts[kHeader + 1];
  for (int i = 0; i < kHeader; ++i) parts[i] = fcn.node.children[i];
  if (nests != nullptr) parts[5] = roll_up(yr2(Stmts, parts[5], *nests));
  parts[kHeader] = end;
  return yr1(NonExprStmt, yred(ClosedFcnDef, kHeader + 1, parts));
}

template <class T>
void PT_BUILDER_T<T>::unique_node(Node* leaf) {
  char name[16];
  int n = std::snprintf(name, sizeof name, "%%U%x", placeholder_counter);
  ++placeholder_counter;
  T text[16];
  for (int i = 0; i <= n; ++i) text[i] = static_cast<T>(name[i]);
  leaf->leaf.text = namehash_add(text);
  leaf->leaf.code = M_ID;
}

template <class T>
typename PT_BUILDER_T<T>::Node PT_BUILDER_T<T>::clear_inputs(const Node&, const Node& b) {
  return b;
}

template <class T>
typename PT_BUILDER_T<T>::Node PT_BUILDER_T<T>::make_id(const T* text, std::size_t position) {
  Node result;
  result.set_tag(kPtLeaf);
  result.leaf.text = namehash_add(text);
  result.leaf.position = position;
  result.leaf.length = std::char_traits<T>::length(text);
  result.leaf.code = M_ID;
  return result;
}

template <class T>
typename PT_BUILDER_T<T>::Node PT_BUILDER_T<T>::make_int(const T* text) {
  Node result = make_id(text, 0);
  result.leaf.code = M_NUMBER;
  return result;
}

template <class T>
typename PT_BUILDER_T<T>::Node PT_BUILDER_T<T>::call(const T* name, std::size_t position, const Node& argument) {
  Node id = make_id(name, position);
  Node arguments = roll_up(yr1(ExprList, argument));
  return yr4(Subsref, id, made_up_leaf(M_LRB), arguments, made_up_leaf(M_RRB));
}

template <class T>
void PT_BUILDER_T<T>::start_location(Node* tree, std::size_t position) {
  if (tree == nullptr) return;
  WalkStack<Node*> pending{tree};
  while (!pending.empty()) {
    Node* x = pending.back();
    pending.pop_back();
    if (x->is_leaf()) {
      if (x->leaf.position == 0) x->leaf.position = position;
      continue;
    }
    if (!x->has_children()) continue;
    for (std::int32_t i = x->node.count; i-- > 0;) pending.push_back(&x->node.children[i]);
  }
}

template <class T>
typename PT_BUILDER_T<T>::Node PT_BUILDER_T<T>::make_cell(const Node& x) {
  Node row;
  if (x.is_interior()) {
    row = roll_up(x);
    row.node.kind = Row;
  } else {
    row = yr1(Row, x);
  }
  row = roll_up(row);
  return yr3(CellArray, made_up_leaf(M_LCB), yr1(ArrayBody, row), made_up_leaf(M_RCB));
}

template <class T>
typename PT_BUILDER_T<T>::Node PT_BUILDER_T<T>::dup(const Node& tree) {
  Node result = tree;
  if (result.is_leaf()) return result;
  if (!result.has_children()) {
    result.node.children = nullptr;
    return result;
  }
  // Each pending node is already a copy whose children pointer still points
  // at the source array.
  WalkStack<Node*> pending{&result};
  while (!pending.empty()) {
    Node* x = pending.back();
    pending.pop_back();
    const Node* source = x->node.children;
    std::int32_t n = x->node.count;
    Node* copy = node_allocator.alloc(n);
    for (std::int32_t i = 0; i < n; ++i) {
      copy[i] = source[i];
      if (copy[i].is_leaf()) continue;
      if (copy[i].has_children()) {
        pending.push_back(&copy[i]);
      } else {
        copy[i].node.children = nullptr;
      }
    }
    x->node.children = copy;
  }
  return result;
}

template <class T>
bool PT_BUILDER_T<T>::id2string(Node* node) {
  if (node->is_leaf()) {
    node->leaf.code = M_STRING;
    return true;
  }
  return node->node.kind == ArrayBody || node->node.kind == Row || node->node.kind == CellArray;
}

template class PT_BUILDER_T<char>;
template class PT_BUILDER_T<char16_t>;
