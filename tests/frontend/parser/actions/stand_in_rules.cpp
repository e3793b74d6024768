#include "tests/frontend/parser/actions/stand_in_rules.h"


// clang-format off
const std::int16_t kRuleNodeKind[238] = {
    kKeepFirst, StmtGoal, ExprGoal, ExprGoal, Tremlock, FileGoal,  // 0-5
    FileGoal, Functions, FileGoal, FileGoal, FileGoal, FileGoal,  // 6-11
    kKeepFirst, kKeepFirst, kKeepFirst, kKeepFirst, Functions, Functions,  // 12-17
    Functions, Functions, Stmts, Stmts, OpenFcnDef, OpenFcnDef,  // 18-23
    OpenFcnDef, OpenFcnDef, ClosedFcnDef, ClosedFcnDef, Stmts, Stmts,  // 24-29
    kKeepFirst, FcnNoOutputs, FcnOneOutput, FcnNoOutputs, FcnManyOutputs, NoFcnInputs,  // 30-35
    FcnInputs, NoFcnInputs, FcnInputs, IdList, IdList, IdList,  // 36-41
    IdList, IdList, IdList, kKeepFirst, And, kKeepFirst,  // 42-47
    Lt, ClassDef, ClassDef, ClassDef, kKeepFirst, Attribs,  // 48-53
    AvPairs, AvPairs, AvPairs, AvPairs, AvPairs, AvPairs,  // 54-59
    ClassSections, ClassSections, ClassSections, ClassSections, ClassSections, ClassSections,  // 60-65
    kKeepFirst, Filter, IdSeq, IdSeq, kKeepFirst, Properties,  // 66-71
    Properties, PropList, PropList, PropList, PropList, Enumeration,  // 72-77
    Enumeration, EnumList, EnumList, EnumList, EnumList, EnumList,  // 78-83
    kKeepFirst, Methods, Methods, MethList, MethList, MethList,  // 84-89
    MethProto, Events, Events, EventList, EventList, EventList,  // 90-95
    EventList, kKeepFirst, kKeepFirst, kKeepFirst, kKeepFirst, kKeepFirst,  // 96-101
    kKeepFirst, kKeepFirst, Dot, kKeepFirst, kKeepFirst, kKeepFirst,  // 102-107
    kKeepFirst, ExprStmt, NonExprStmt, ExprStmt, ExprStmt, ExprStmt,  // 108-113
    NonExprStmt, ExprStmt, ExprStmt, Spmd, Spmd, kKeepFirst,  // 114-119
    kKeepFirst, kKeepFirst, kKeepFirst, kKeepFirst, kKeepFirst, kKeepFirst,  // 120-125
    kKeepFirst, kKeepFirst, kKeepFirst, kKeepFirst, Stmts, Stmts,  // 126-131
    IfStmt, PossibleElseif, PossibleElseif, ElseifStmt, NoElse, Else,  // 132-137
    SwitchStmt, SwitchStmt, Cases, Cases, Case, NoOtherwise,  // 138-143
    Otherwise, ForStmt, ForStmt, ParForStmt, ParForStmt, ParForStmt,  // 144-149
    WhileStmt, kKeepFirst, Dot, IdSeq, IdSeq, Global,  // 150-155
    Persistent, CommandDual, kKeepFirst, kKeepFirst, TryStmt, NoCatch,  // 156-161
    Catch, Catch, CatchE, DualParameters, DualParameters, AnonymousFunction,  // 162-167
    OrOr, AndAnd, Or, And, Lt, Le,  // 168-173
    Gt, Ge, Eq, Ne, Colon, Add,  // 174-179
    Sub, Mul, DotMul, Div, DotDiv, RDiv,  // 180-185
    DotRDiv, UnaryPlus, UnaryMinus, Not, Power, DotPower,  // 186-191
    Transpose, DotTranspose, ParenExpr, At, kKeepFirst, kKeepFirst,  // 192-197
    kKeepFirst, kKeepFirst, kKeepFirst, kKeepFirst, kKeepFirst, kKeepFirst,  // 198-203
    Dot, CellIndex, Subsref, DotParen, Variable_5, Variable_5,  // 204-209
    ExprList, kKeepFirst, kKeepFirst, ExprList, ExprList, ExprList,  // 210-215
    ExprList, ExprList, ExprList, Matrix, Matrix, CellArray,  // 216-221
    CellArray, ArrayData_1, ArrayData_1, ArrayBody, ArrayBody, ArrayBody,  // 222-227
    ArrayBody, Row, Row, Row, Row, Row,  // 228-233
    kKeepFirst, kKeepFirst, kKeepFirst, kKeepFirst,  // 234-237
};
// clang-format on

namespace {
constexpr std::uint32_t kListKinds[] = {Stmts,    Functions, IdList,   IdSeq,   Cases,     PossibleElseif,
                                        DualParameters, ExprList, ArrayBody, Row, PropList, EnumList,
                                        MethList, EventList, ClassSections, AvPairs};
}  // namespace

const std::array<bool, kMNonTerminalCount> kListKind = [] {
  std::array<bool, kMNonTerminalCount> t{};
  for (std::uint32_t k : kListKinds) t[k] = true;
  return t;
}();

template <class T>
bool is_list_nest(const _M_parse_tree_T<T>& node) {
  return node.tag == kPtInterior && node.node.count > 0 && is_list_kind(node.node.kind) &&
         node.node.children[0].is_list_of(node.node.kind);
}

template <class T>
void flatten_nest(PTALLOC_T<T>& nodes, _M_parse_tree_T<T>& list) {
  if (!is_list_nest(list)) return;
  // The elements: every level's children after its nest, and all children
  // of the deepest level, which come first.
  std::int64_t total = 0;
  const _M_parse_tree_T<T>* s = &list;
  for (; s->node.count > 0 && s->node.children[0].is_list_of(list.node.kind); s = &s->node.children[0]) {
    total += s->node.count - 1;
  }
  total += s->node.count;
  _M_parse_tree_T<T>* out = nodes.alloc(static_cast<int>(total));
  _M_parse_tree_T<T>* w = out + total;
  for (s = &list; s->node.count > 0 && s->node.children[0].is_list_of(list.node.kind); s = &s->node.children[0]) {
    for (int i = s->node.count - 1; i >= 1; --i) *--w = s->node.children[i];
  }
  for (int i = s->node.count - 1; i >= 0; --i) *--w = s->node.children[i];
  list.node.count = static_cast<std::int32_t>(total);
  list.node.children = total ? out : nullptr;
}

template bool is_list_nest<char>(const _M_parse_tree_T<char>&);
template bool is_list_nest<char16_t>(const _M_parse_tree_T<char16_t>&);
template void flatten_nest<char>(PTALLOC_T<char>&, _M_parse_tree_T<char>&);
template void flatten_nest<char16_t>(PTALLOC_T<char16_t>&, _M_parse_tree_T<char16_t>&);
