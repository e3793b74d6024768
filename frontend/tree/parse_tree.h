#pragma once

// Parse-tree nodes. Every grammar action builds its result from these fixed
// size nodes and every later stage walks them. A node is either an interior
// node (a non-terminal with its children side by side in one array) or a leaf
// (a copy of one token). Nodes are plain values: they are copied field by
// field, and the children arrays belong to the allocator they came from.

#include <cstdint>

struct _memory_context;

// Node kinds. Translation and class definition processing dispatch on these
// numbers, so they never change.
enum M_non_terminals : unsigned {
  Case = 0, Literal_1, Literal_2, Literal_3, Literal_4, Vector_1, Colon, Colon3, ElemComma_1, ElemComma_2,
  Stmts = 10, Seps_2, ArrayData_1, Functions, ForStmt, ForStmt_2, ParForStmt, ArrayBody, FileGoal, Tremlock,
  StmtGoal = 20, ExprGoal, Expression_2, Exponent_1, PlusExponent, MinusExponent, NotExponent, Matrix,
  WhileStmt, FormalInputs_1,
  NoFcnInputs = 30, FcnInputs, Row, ElseifStmt, SwitchStmt_1, SwitchStmt, PossibleElseif, Cases, CommandDual,
  IdList_1,
  IdList = 40, Id_or_keyword_1, Unary_1, UnaryPlus, UnaryMinus, Not, At, Additive_1, Add, Sub,
  ExprList = 50, CellArray, ElemExpr_1, FunctionName_1, FcnNoOutputs, FcnOneOutput, FormalOutputs_3,
  FcnManyOutputs, NoElse, Else,
  RowSeps_1 = 60, RowSeps_2, RowSep_1, RowSep_2, NoOtherwise, Otherwise, ParenExpr, Primary_2, Primary_3, Assign,
  Primary_5 = 70, MultiAssign, Primary_7, IdSeq, Power_1, Power, DotPower, Transpose, DotTranspose, Expr_1,
  IfStmt = 80, Variable_1, Dot, CellIndex, Subsref, Variable_5, OpenFcnDef, ClosedFcnDef, Multiplicative_1, Mul,
  DotMul = 90, Div, DotDiv, RDiv, DotRDiv, Global, Persistent, Relational_1, Lt, Le,
  Gt = 100, Ge, Eq, Ne, Stmt_1, ExprStmt, NonExprStmt, Stmt_4, UnseparatedStmt_1, UnseparatedStmt_2,
  UnseparatedStmt_3 = 110, UnseparatedStmt_4, UnseparatedStmt_5, UnseparatedStmt_6, UnseparatedStmt_7,
  UnseparatedStmt_8, UnseparatedStmt_9, UnseparatedStmt_10, UnseparatedStmt_11, Sep_1,
  Sep_2 = 120, Sep_3, TryStmt, NoCatch, Catch, CatchE, DualParameters, AnonymousFunction, Logical_or_1, OrOr,
  Disjunction_1 = 130, Or, Conjunction_1, And, Logical_and_1, AndAnd, DotParen, ClassDef, AvPairs, ClassSections,
  Attribs = 140, Isa, Uses, MapIDs, MapList, UsesList, Properties, PropList, Methods, MethList,
  MethProto = 150, Once, Events, EventList, ConstructorList, Filter, Enumeration, EnumList, Spmd,
};

inline constexpr int kMNonTerminalCount = 159;

// The names of the node kinds, indexed by kind ("Case" .. "Spmd").
extern const char* const M_non_terminal_names[kMNonTerminalCount];

// The name of a node kind, or null for a kind outside 0 .. 158.
const char* pt_non_terminal_name(int kind);

// Node tags.
inline constexpr std::uint32_t kPtLeaf = 0;
inline constexpr std::uint32_t kPtInterior = 1;

// The bounds of the narrow fields of a node. A leaf's position is 32 bits:
// the parser refuses a text longer than INT32_MAX characters before it reads
// a token, and a P-file's positions are lines. A leaf's length is 24 bits:
// the parser refuses a token of that length or more (m_complicated_parse at
// the token), since the tokenizer cuts a longer one into pieces that long.
inline constexpr std::uint64_t kPtMaxLeafLength = (std::uint64_t{1} << 24) - 1;
inline constexpr std::uint64_t kPtMaxPosition = UINT32_MAX;

// A node is 16 bytes: both union members begin with the same 32-bit word of
// bit-fields, whose lowest bit is the tag, so that the tag is read through
// either member (their common initial sequence). A large file's tree is
// mostly leaves, and the node's size is most of a parse's memory.
template <class T>
struct _M_parse_tree_T {
  // A non-terminal: its kind and `count` children at `children` (null when
  // there are none).
  struct Interior {
    std::uint32_t tag : 1;
    std::uint32_t kind : 8;
    std::int32_t count;
    _M_parse_tree_T* children;
  };
  // A token: its characters (an interned NUL-terminated name for identifiers
  // and keywords, else the token's first character in the source buffer),
  // its offset in characters (its line for a token read from a P-file), its
  // length in characters and its parser token code.
  struct Leaf {
    std::uint32_t tag : 1;
    std::uint32_t code : 7;
    std::uint32_t length : 24;
    std::uint32_t position;
    const T* text;
  };

  union {
    Interior node;
    Leaf leaf;
  };

  // kPtInterior or kPtLeaf.
  std::uint32_t tag() const { return node.tag; }
  // Sets the tag through the member it names, which makes that member the
  // one in use; the other fields of the node are left as they are.
  void set_tag(std::uint32_t tag) {
    if (tag == kPtInterior) {
      node.tag = 1;
    } else {
      leaf.tag = 0;
    }
  }
  bool is_interior() const { return node.tag == kPtInterior; }
  bool is_leaf() const { return node.tag != kPtInterior; }
  // An interior node with at least one child to follow.
  bool has_children() const { return is_interior() && node.count > 0 && node.children != nullptr; }
  bool is_list_of(std::uint32_t kind) const { return is_interior() && node.kind == kind; }
};

static_assert(sizeof(_M_parse_tree_T<char>) == 16);
static_assert(sizeof(_M_parse_tree_T<char16_t>) == 16);
static_assert(kMNonTerminalCount <= 1 << 8, "a kind fits the 8-bit field");

// Returns start plus the number of nodes of the subtree at `node`, the node
// itself included. A null node counts nothing.
template <class T>
std::uint64_t count_tree_nodes(const _M_parse_tree_T<T>* node, std::uint64_t start);

// Copies the tree at `tree` into one block of nodes from `memory`: the root
// is the block's first node, its children follow, and every children array
// of the copy lies inside the block, in depth-first order. Leaves keep their
// text pointers. A null tree copies to null. Raises nomem when the block
// cannot be had.
template <class T>
_M_parse_tree_T<T>* copy_parse_tree(_memory_context* memory, const _M_parse_tree_T<T>* tree);

// Releases a block made by copy_parse_tree. Null does nothing.
template <class T>
void delete_parse_tree(_memory_context* memory, _M_parse_tree_T<T>* tree);

// The rightmost leaf of the subtree (following the last child of each
// interior node), or null when the walk ends at an interior node without
// children.
template <class T>
const _M_parse_tree_T<T>* pt_last_leaf(const _M_parse_tree_T<T>* node);

// The leftmost leaf of the subtree, or null as above.
template <class T>
const _M_parse_tree_T<T>* pt_first_leaf(const _M_parse_tree_T<T>* node);
