/*
 * Counts, copies and frees parse trees, finds their outermost leaves, and maps node kinds to
 * printable names. A copy is one memory block: a first walk counts the nodes to size it, and a
 * second fills it, so both walks must agree on which nodes have children. Because the nodes share
 * that block, a copied tree is released with a single free. Leaf searches follow one edge of the
 * tree and allocate nothing.
 */
#include "frontend/tree/parse_tree.h"

#include <new>
#include <vector>

#include <array/mx_errors.h>
#include <utility/ut_memory.h>

// The index is the node kind, and the number ending each row is the index of its first name, so
// "Dot" is 80 + 2 = 82. Inserting or removing a name shifts all later ones, so the order has to
// follow the kind values; too few names would leave null entries at the end.
const char* const M_non_terminal_names[kMNonTerminalCount] = {
    "Case", "Literal_1", "Literal_2", "Literal_3", "Literal_4",  // 0
    "Vector_1", "Colon", "Colon3", "ElemComma_1", "ElemComma_2",  // 5
    "Stmts", "Seps_2", "ArrayData_1", "Functions", "ForStmt",  // 10
    "ForStmt_2", "ParForStmt", "ArrayBody", "FileGoal", "Tremlock",  // 15
    "StmtGoal", "ExprGoal", "Expression_2", "Exponent_1", "PlusExponent",  // 20
    "MinusExponent", "NotExponent", "Matrix", "WhileStmt", "FormalInputs_1",  // 25
    "NoFcnInputs", "FcnInputs", "Row", "ElseifStmt", "SwitchStmt_1",  // 30
    "SwitchStmt", "PossibleElseif", "Cases", "CommandDual", "IdList_1",  // 35
    "IdList", "Id_or_keyword_1", "Unary_1", "UnaryPlus", "UnaryMinus",  // 40
    "Not", "At", "Additive_1", "Add", "Sub",  // 45
    "ExprList", "CellArray", "ElemExpr_1", "FunctionName_1", "FcnNoOutputs",  // 50
    "FcnOneOutput", "FormalOutputs_3", "FcnManyOutputs", "NoElse", "Else",  // 55
    "RowSeps_1", "RowSeps_2", "RowSep_1", "RowSep_2", "NoOtherwise",  // 60
    "Otherwise", "ParenExpr", "Primary_2", "Primary_3", "Assign",  // 65
    "Primary_5", "MultiAssign", "Primary_7", "IdSeq", "Power_1",  // 70
    "Power", "DotPower", "Transpose", "DotTranspose", "Expr_1",  // 75
    "IfStmt", "Variable_1", "Dot", "CellIndex", "Subsref",  // 80
    "Variable_5", "OpenFcnDef", "ClosedFcnDef", "Multiplicative_1", "Mul",  // 85
    "DotMul", "Div", "DotDiv", "RDiv", "DotRDiv",  // 90
    "Global", "Persistent", "Relational_1", "Lt", "Le",  // 95
    "Gt", "Ge", "Eq", "Ne", "Stmt_1",  // 100
    "ExprStmt", "NonExprStmt", "Stmt_4", "UnseparatedStmt_1", "UnseparatedStmt_2",  // 105
    "UnseparatedStmt_3", "UnseparatedStmt_4", "UnseparatedStmt_5", "UnseparatedStmt_6", "UnseparatedStmt_7",  // 110
    "UnseparatedStmt_8", "UnseparatedStmt_9", "UnseparatedStmt_10", "UnseparatedStmt_11", "Sep_1",  // 115
    "Sep_2", "Sep_3", "TryStmt", "NoCatch", "Catch",  // 120
    "CatchE", "DualParameters", "AnonymousFunction", "Logical_or_1", "OrOr",  // 125
    "Disjunction_1", "Or", "Conjunction_1", "And", "Logical_and_1",  // 130
    "AndAnd", "DotParen", "ClassDef", "AvPairs", "ClassSections",  // 135
    "Attribs", "Isa", "Uses", "MapIDs", "MapList",  // 140
    "UsesList", "Properties", "PropList", "Methods", "MethList",  // 145
    "MethProto", "Once", "Events", "EventList", "ConstructorList",  // 150
    "Filter", "Enumeration", "EnumList", "Spmd",  // 155
};

const char* pt_non_terminal_name(int kind) {
  return kind >= 0 && kind < kMNonTerminalCount ? M_non_terminal_names[kind] : nullptr;
}

// The walks below keep their own stacks, so that trees of any depth can be
// counted and copied without growing the call stack.

template <class T>
std::uint64_t count_tree_nodes(const _M_parse_tree_T<T>* node, std::uint64_t start) {
  // A null tree adds nothing to the running count.
  if (node == nullptr) return start;
  std::uint64_t total = start + 1;
  std::vector<const _M_parse_tree_T<T>*> pending;
  if (node->has_children()) pending.push_back(node);
  while (!pending.empty()) {
    const _M_parse_tree_T<T>* parent = pending.back();
    pending.pop_back();
    const _M_parse_tree_T<T>* child = parent->node.children;
    // Children are counted here through their parent, leaves included, so only nodes with children
    // go on the stack. A root with three children, one of which has two, gives 1 + 3 + 2 = 6 from
    // a start of 0.
    total += static_cast<std::uint64_t>(parent->node.count);
    for (std::int32_t i = 0; i < parent->node.count; ++i) {
      if (child[i].has_children()) pending.push_back(&child[i]);
    }
  }
  return total;
}

namespace {

// One children array being copied: the source array, the copy's array, and
// the next child to copy.
template <class T>
struct CopyFrame {
  const _M_parse_tree_T<T>* src;
  _M_parse_tree_T<T>* dst;
  std::int32_t count;
  std::int32_t next;
};

// Copies src into dst and lays out the copies of its descendants from pool
// on, each node's children together and the arrays in depth-first order;
// returns the pool past the last array used.
template <class T>
_M_parse_tree_T<T>* copy_tree_nodes(_M_parse_tree_T<T>* dst, _M_parse_tree_T<T>* pool,
                                    const _M_parse_tree_T<T>* src) {
  *dst = *src;
  if (!src->has_children()) return pool;
  std::vector<CopyFrame<T>> frames;
  // The assignment above also copied the source's children pointer; it is redirected here so that
  // the copy doesn't point into the source tree.
  dst->node.children = pool;
  frames.push_back({src->node.children, pool, src->node.count, 0});
  pool += src->node.count;
  while (!frames.empty()) {
    CopyFrame<T>& top = frames.back();
    if (top.next == top.count) {
      frames.pop_back();
      continue;
    }
    const _M_parse_tree_T<T>* s = &top.src[top.next];
    _M_parse_tree_T<T>* d = &top.dst[top.next];
    // Advanced before the push below, which may move the frames; the parent then resumes at the
    // next sibling once the child's array is done.
    ++top.next;
    *d = *s;
    if (s->has_children()) {
      d->node.children = pool;
      // `top` may dangle after the push; nothing reads it again here.
      frames.push_back({s->node.children, pool, s->node.count, 0});
      // Reserves the whole array at once. With root children A and B, where A has two children and
      // B one, the root takes slot 0, A and B slots 1 and 2, A's children 3 and 4, and B's child
      // 5.
      pool += s->node.count;
    }
  }
  return pool;
}

}  // namespace

template <class T>
_M_parse_tree_T<T>* copy_parse_tree(_memory_context* memory, const _M_parse_tree_T<T>* tree) {
  if (tree == nullptr) return nullptr;
  std::uint64_t n = count_tree_nodes(tree, 0);
  void* block = nullptr;
  // A byte size that would overflow leaves block null and so ends in the same error as a failed
  // allocation.
  if (n <= SIZE_MAX / sizeof(_M_parse_tree_T<T>)) block = ut_mem_alloc(memory, n * sizeof(_M_parse_tree_T<T>));
  if (block == nullptr) mxErrMsgId(ORVANT::legacy_two_part::nomem());
  auto* root = static_cast<_M_parse_tree_T<T>*>(block);
  try {
    // The root takes the first slot, leaving n - 1 for its descendants. The block has room for
    // nodes only, so leaf texts are not duplicated into it.
    copy_tree_nodes(root, root + 1, tree);
  } catch (...) {
    // The frame stack can throw when it grows; the block has no other owner yet.
    ut_mem_free(memory, block);
    throw;
  }
  return root;
}

// Takes the root of a block made by copy_parse_tree, with the same memory context. A pointer to an
// inner node is not the start of an allocation and must not be passed.
template <class T>
void delete_parse_tree(_memory_context* memory, _M_parse_tree_T<T>* tree) {
  if (tree != nullptr) ut_mem_free(memory, tree);
}

// Returns a leaf unchanged, and null when the path of last children ends in a childless interior
// node. It doesn't go back to try earlier siblings, so callers have to check for null even on a
// tree that has leaves.
template <class T>
const _M_parse_tree_T<T>* pt_last_leaf(const _M_parse_tree_T<T>* node) {
  while (node != nullptr && node->is_interior()) {
    node = node->has_children() ? &node->node.children[node->node.count - 1] : nullptr;
  }
  return node;
}

// Mirrors pt_last_leaf along the first children, with the same null result.
template <class T>
const _M_parse_tree_T<T>* pt_first_leaf(const _M_parse_tree_T<T>* node) {
  while (node != nullptr && node->is_interior()) {
    node = node->has_children() ? &node->node.children[0] : nullptr;
  }
  return node;
}

// The template bodies are visible only here, so a character type not instantiated below would fail
// to link.
#define PT_INSTANTIATE(T)                                                                           \
  template std::uint64_t count_tree_nodes<T>(const _M_parse_tree_T<T>*, std::uint64_t);             \
  template _M_parse_tree_T<T>* copy_parse_tree<T>(_memory_context*, const _M_parse_tree_T<T>*);    \
  template void delete_parse_tree<T>(_memory_context*, _M_parse_tree_T<T>*);                        \
  template const _M_parse_tree_T<T>* pt_last_leaf<T>(const _M_parse_tree_T<T>*);                    \
  template const _M_parse_tree_T<T>* pt_first_leaf<T>(const _M_parse_tree_T<T>*);
PT_INSTANTIATE(char)
PT_INSTANTIATE(char16_t)
#undef PT_INSTANTIATE
