/*
 * Supplies the node kind for each grammar rule that the test parser builds generically, and turns
 * the left-nested lists those rules produce into flat ones. A reduction looks up its kind through
 * stand_in_kind; a left-recursive rule then yields a list node whose first child is the list so
 * far. Once such a list is complete, flatten_nest collects its elements into one array. kListKind
 * decides which kinds take part, so operators such as Add keep their nesting.
 */
#include "tests/frontend/parser/actions/stand_in_rules.h"

#include <iterator>

using namespace m_grammar;

// clang-format off
// The node kind of every rule of the class and expression groups that the
// stand-in builds (kKeepFirst: the rule yields its first value, an empty
// rule an empty leaf). The rules marked @keep in the grammar are not here:
// no stand-in runs for them.
const StandInRule kStandInRules[] = {
    {R_LtExpr_LtExpr_AND_LtExpr, And},
    {R_ClassExpr_qual_name, kKeepFirst},
    {R_ClassExpr_qual_name_LT_LtExpr, Lt},
    {R_ClassHead_CLASSDEF_OptAvPairs_ClassExpr_Sep, ClassDef},
    {R_ClassHead_CLASSDEF_Arrow_qual_name_OptAvPairs_ClassExpr_Sep, ClassDef},
    {R_ClassDef_ClassHead_ClassSections_END, ClassDef},
    {R_OptAvPairs_empty, kKeepFirst},
    {R_OptAvPairs_LRB_AvPairs_RRB, Attribs},
    {R_AvPairs_ID_EQ_Expr, AvPairs},
    {R_AvPairs_ID, AvPairs},
    {R_AvPairs_NOT_ID, AvPairs},
    {R_AvPairs_AvPairs_COMMA_ID_EQ_Expr, AvPairs},
    {R_AvPairs_AvPairs_COMMA_ID, AvPairs},
    {R_AvPairs_AvPairs_COMMA_NOT_ID, AvPairs},
    {R_ClassSections_empty, ClassSections},
    {R_ClassSections_ClassSections_PropSection, ClassSections},
    {R_ClassSections_ClassSections_MethodSection, ClassSections},
    {R_ClassSections_ClassSections_EventSection, ClassSections},
    {R_ClassSections_ClassSections_EnumSection, ClassSections},
    {R_FiltID_ID_AT_Qlist, Filter},
    {R_Qlist_qual_name, IdSeq},
    {R_Qlist_Qlist_qual_name, IdSeq},
    {R_qual_name_FunctionName, kKeepFirst},
    {R_PropSection_PROPERTIES_OptAvPairs_PropList_END, Properties},
    {R_PropSection_PROPERTIES_Arrow_qual_name_OptAvPairs_PropList_END, Properties},
    {R_PropList_empty, PropList},
    {R_PropList_PropList_FiltID_EQ_Expr, PropList},
    {R_PropList_PropList_FiltID, PropList},
    {R_EnumSection_ENUMERATION_OptAvPairs_EnumList_END, Enumeration},
    {R_EnumSection_ENUMERATION_Arrow_qual_name_OptAvPairs_EnumList_END, Enumeration},
    {R_EnumList_empty, EnumList},
    {R_EnumList_EnumList_ID_LRB_ExprList2_RRB, EnumList},
    {R_EnumList_EnumList_ID, EnumList},
    {R_EnumList_EnumList_ID_LRB_RRB, EnumList},
    {R_MethodSection_METHODS_OptAvPairs_MethList_END, Methods},
    {R_MethodSection_METHODS_Arrow_qual_name_OptAvPairs_MethList_END, Methods},
    {R_MethList_empty, MethList},
    {R_MethList_MethList_Sep, MethList},
    {R_MethList_MethList_ClosedFunction, MethList},
    {R_MethList_MethList_FormalOutputs_Empt_FormalInputs_Sep, MethProto},
    {R_EventSection_EVENTS_OptAvPairs_EventList_END, Events},
    {R_EventSection_EVENTS_Arrow_qual_name_OptAvPairs_EventList_END, Events},
    {R_EventList_empty, EventList},
    {R_EventList_EventList_ID_Sep, EventList},
    {R_EventList_EventList_ID_LRB_qual_name_RRB_Sep, EventList},
    {R_Expr_AT_NonEmptyFormalInputs_Expr, AnonymousFunction},
    {R_Expr_Expr_OROR_Expr, OrOr},
    {R_Expr_Expr_ANDAND_Expr, AndAnd},
    {R_Expr_Expr_OR_Expr, Or},
    {R_Expr_Expr_AND_Expr, And},
    {R_Expr_Expr_LT_Expr, Lt},
    {R_Expr_Expr_LTEQ_Expr, Le},
    {R_Expr_Expr_GT_Expr, Gt},
    {R_Expr_Expr_GTEQ_Expr, Ge},
    {R_Expr_Expr_EQEQ_Expr, Eq},
    {R_Expr_Expr_NOTEQ_Expr, Ne},
    {R_Expr_Expr_COLON_Expr, Colon},
    {R_Expr_Expr_ADD_Expr, Add},
    {R_Expr_Expr_SUB_Expr, Sub},
    {R_Expr_Expr_MUL_Expr, Mul},
    {R_Expr_Expr_DOTMUL_Expr, DotMul},
    {R_Expr_Expr_DIV_Expr, Div},
    {R_Expr_Expr_DOTDIV_Expr, DotDiv},
    {R_Expr_Expr_SLASH_Expr, RDiv},
    {R_Expr_Expr_DOTSLASH_Expr, DotRDiv},
    {R_Expr_ADD_Expr, UnaryPlus},
    {R_Expr_SUB_Expr, UnaryMinus},
    {R_Expr_NOT_Expr, Not},
    {R_Expr_Expr_HAT_Expr, Power},
    {R_Expr_Expr_DOTHAT_Expr, DotPower},
    {R_Expr_Expr_SQ, Transpose},
    {R_Expr_Expr_DOTSQ, DotTranspose},
    {R_Expr_LRB_Expr_RRB, ParenExpr},
    {R_Expr_AT_FunctionName, At},
    {R_Expr_QUEST_FunctionName, kKeepFirst},
    {R_Expr_EEND, kKeepFirst},
    {R_Variable_Variable_DOT_ID, Dot},
    {R_Variable_Variable_LCB_ExprList_RCB, CellIndex},
    {R_Variable_Variable_LRB_ExprList0_RRB, Subsref},
    {R_Variable_Variable_DOT_LRB_Expr_RRB, DotParen},
    {R_Variable_Variable_AT_FunctionName, Variable_5},
    {R_Variable_Variable_AT_FunctionName_LRB_ExprList0_RRB, Variable_5},
    {R_ExprList0_empty, ExprList},
    {R_ExprList_ExprList1, kKeepFirst},
    {R_ExprList1_Expr, ExprList},
    {R_ExprList1_ExprList1_COMMA_Expr, ExprList},
    {R_ExprList1_COLON, ExprList},
    {R_ExprList1_ExprList1_COMMA_COLON, ExprList},
    {R_ExprList2_Expr, ExprList},
    {R_ExprList2_ExprList2_COMMA_Expr, ExprList},
    {R_Matrix_LSB_ArrayBody_RSB, Matrix},
    {R_Matrix_LSB_RowSeps_ArrayBody_RSB, Matrix},
    {R_CellArray_LCB_ArrayBody_RCB, CellArray},
    {R_CellArray_LCB_RowSeps_ArrayBody_RCB, CellArray},
    {R_ArrayData_ArrayBody, ArrayData_1},
    {R_ArrayData_RowSeps_ArrayBody, ArrayData_1},
    {R_ArrayBody_Row, ArrayBody},
    {R_ArrayBody_Row_COMMA, ArrayBody},
    {R_ArrayBody_ArrayBody_RowSeps_Row, ArrayBody},
    {R_ArrayBody_ArrayBody_RowSeps_Row_COMMA, ArrayBody},
    {R_Row_empty, Row},
    {R_Row_Expr, Row},
    {R_Row_Row_COMMA_NOT, Row},
    {R_Row_Row_COMMA_Expr, Row},
    {R_Row_NOT, Row},
};
// clang-format on

const std::size_t kStandInRuleCount = std::size(kStandInRules);

// Linear search in which the first match wins. R_Expr_Expr_ADD_Expr gives Add, while R_Expr_EEND
// gives kKeepFirst from its own row.
std::int16_t stand_in_kind(int rule) {
  for (const StandInRule& r : kStandInRules) {
    if (r.rule == rule) return r.kind;
  }
  // A rule without a row gets the same answer as one listed with kKeepFirst, so the result does
  // not tell the two apart.
  return kKeepFirst;
}

namespace {
// Every kind here is used as an index into kListKind without a range check, so it must be below
// kMNonTerminalCount. The list is wider than the rule table: Stmts, Cases and IdList, for example,
// have no row there.
constexpr std::uint32_t kListKinds[] = {Stmts,    Functions, IdList,   IdSeq,   Cases,     PossibleElseif,
                                        DualParameters, ExprList, ArrayBody, Row, PropList, EnumList,
                                        MethList, EventList, ClassSections, AvPairs};
}  // namespace

// Starts with all entries false and sets the listed kinds, so that is_list_kind is one bounds
// check and one array read.
const std::array<bool, kMNonTerminalCount> kListKind = [] {
  std::array<bool, kMNonTerminalCount> t{};
  for (std::uint32_t k : kListKinds) t[k] = true;
  return t;
}();

// The tag is tested before the node fields are read, and the count before children[0], since an
// empty list has no child to look at. Only the first child counts: in Stmts[1 Stmts[2]] the inner
// list is an element, so this is no nest.
template <class T>
bool is_list_nest(const _M_parse_tree_T<T>& node) {
  return node.tag() == kPtInterior && node.node.count > 0 && is_list_kind(node.node.kind) &&
         node.node.children[0].is_list_of(node.node.kind);
}

// Works in two passes, one to count and one to copy. Walking inward meets the last elements first,
// so the copy fills the array from its end and source order comes out without recursion or a
// reversal.
template <class T>
void flatten_nest(PTALLOC_T<T>& nodes, _M_parse_tree_T<T>& list) {
  // The walks below read node.count without testing the tag, so leaves have to be turned away
  // here.
  if (!is_list_nest(list)) return;
  // The elements: every level's children after its nest, and all children
  // of the deepest level, which come first.
  std::int64_t total = 0;
  const _M_parse_tree_T<T>* s = &list;
  for (; s->node.count > 0 && s->node.children[0].is_list_of(list.node.kind); s = &s->node.children[0]) {
    // Child 0 is the inner list and not an element. Row[Row[Row[1] 2 3] 4 5] counts 2, then 2,
    // then 1 for the deepest level: 5 in all.
    total += s->node.count - 1;
  }
  total += s->node.count;
  _M_parse_tree_T<T>* out = nodes.alloc(static_cast<int>(total));
  // Starts one past the end and is decremented before each write. It arrives exactly at `out` only
  // if both walks stop at the same level, so their loop conditions must stay identical.
  _M_parse_tree_T<T>* w = out + total;
  for (s = &list; s->node.count > 0 && s->node.children[0].is_list_of(list.node.kind); s = &s->node.children[0]) {
    for (int i = s->node.count - 1; i >= 1; --i) *--w = s->node.children[i];
  }
  for (int i = s->node.count - 1; i >= 0; --i) *--w = s->node.children[i];
  // Written only after the copy, because the walk starts at `list` itself and reads its old count
  // and children. The kind stays as it was.
  list.node.count = static_cast<std::int32_t>(total);
  // A nest of empty lists, such as Stmts[Stmts[]], has total 0 and ends up with null children.
  list.node.children = total ? out : nullptr;
}

// The header only declares these templates, so each character width used elsewhere needs its
// instantiation here or the link fails.
template bool is_list_nest<char>(const _M_parse_tree_T<char>&);
template bool is_list_nest<char16_t>(const _M_parse_tree_T<char16_t>&);
template void flatten_nest<char>(PTALLOC_T<char>&, _M_parse_tree_T<char>&);
template void flatten_nest<char16_t>(PTALLOC_T<char16_t>&, _M_parse_tree_T<char16_t>&);
