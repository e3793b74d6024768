/*
 * Rewrites a `for` loop whose range is a drange call into an ordinary loop over computed bounds.
 * The for action asks is_drange first, passes the call's argument list to parfor_expr for the new
 * range, and gives the finished loop to wrap_parfor, whose result takes the loop's place. The
 * functions keep no state of their own: what they make comes from the builder they are handed.
 */
#include "frontend/parser/actions/parfor_ranges.h"

#include "frontend/lexer/tokens.h"
#include "frontend/text/string_literals.h"
#include "frontend/text/text_utils.h"

namespace m_actions {

namespace {

template <class T>
using Node = _M_parse_tree_T<T>;

// `name;` as a statement.
template <class T>
Node<T> bare_call_stmt(PT_BUILDER_T<T>& b, const T* name) {
  return b.yr2(ExprStmt, b.make_id(name, 0), PT_BUILDER_T<T>::made_up_leaf(M_SEMI));
}

// Colon [first(args), :, final(args)] or Colon3 [first(args), :, step, :,
// final(args)]; the first call gets a copy of `args`.
template <class T>
Node<T> colon_range(PT_BUILDER_T<T>& b, const Node<T>& args, const Node<T>* step) {
  // Both calls take the same arguments. Without the copy they would share child nodes, and a later
  // in-place edit of one would show in the other.
  Node<T> first = b.call(string_literals::PF_FIRST<T>::value, 0, b.dup(args));
  Node<T> final_call = b.call(string_literals::PF_FINAL<T>::value, 0, args);
  if (step == nullptr) return b.yr3(Colon, first, PT_BUILDER_T<T>::made_up_leaf(M_COLON), final_call);
  // The step is also an element of `args`, so the middle operand needs its own copy too.
  return b.yr5(Colon3, first, PT_BUILDER_T<T>::made_up_leaf(M_COLON), b.dup(*step), PT_BUILDER_T<T>::made_up_leaf(M_COLON), final_call);
}

}  // namespace

template <class T>
int is_drange(PT_BUILDER_T<T>& builder, const _M_parse_tree_T<T>& node) {
  // A call is [name, (, arguments, )]; three children are the least that make children[2]
  // readable.
  if (!node.is_list_of(Subsref) || node.node.count < 3 || node.node.children == nullptr) return 0;
  const Node<T>& name = node.node.children[0];
  if (!name.is_leaf() || name.leaf.code != M_ID || name.leaf.length != 6 || name.leaf.text == nullptr ||
      m_parser::strcmp(name.leaf.text, string_literals::DRANGE<T>::value) != 0) {
    return 0;
  }
  const Node<T>& args = node.node.children[2];
  // From here the name has matched, so a bad list gives -1, which the for action reports as an
  // error, and not 0.
  if (!args.is_list_of(ExprList)) return -1;
  // count() sees through a list that was not flattened yet.
  const unsigned n = builder.count(&args, ExprList);
  return n >= 1 && n <= 3 ? 1 : -1;
}

template <class T>
_M_parse_tree_T<T> parfor_expr(PT_BUILDER_T<T>& b, const _M_parse_tree_T<T>& range) {
  if (range.is_list_of(ExprList)) {
    // Flattened first, so that the count is the number of arguments and children[1] is the step.
    const Node<T> args = b.roll_up(range);
    switch (args.node.count) {
      case 1:
        return b.call(string_literals::PF_VEC<T>::value, 0, args);
      case 2:
        return colon_range(b, args, static_cast<const Node<T>*>(nullptr));
      case 3:
        return colon_range(b, args, &args.node.children[1]);
      default:
        return range;
    }
  }
  if (range.is_interior() && range.node.count == 3 && range.is_list_of(Colon)) {
    const Node<T>& c = range.node.children[0];
    const Node<T>& e = range.node.children[2];
    return colon_range(b, b.yr2(ExprList, c, e), static_cast<const Node<T>*>(nullptr));
  }
  if (range.is_interior() && range.node.count == 5 && range.is_list_of(Colon3)) {
    // 1:2:9 is [1, :, 2, :, 9], so the even children are the operands: parforfirst(1, 2,
    // 9):2:parforfinal(1, 2, 9).
    const Node<T>* c = range.node.children;
    return colon_range(b, b.yr3(ExprList, c[0], c[2], c[4]), &c[2]);
  }
  return b.call(string_literals::PF_VEC<T>::value, 0, range);
}

template <class T>
_M_parse_tree_T<T> wrap_parfor(PT_BUILDER_T<T>& b, const _M_parse_tree_T<T>& loop) {
  Node<T> rethrow = b.yr4(Subsref, b.make_id(string_literals::RETHROW<T>::value, 0), PT_BUILDER_T<T>::made_up_leaf(M_LRB),
                          b.yr1(ExprList, b.make_id(string_literals::LAST_ERROR<T>::value, 0)), PT_BUILDER_T<T>::made_up_leaf(M_RRB));
  // The section must end before the rethrow, because nothing after the rethrow runs.
  Node<T> handler = b.yr3(Stmts, bare_call_stmt(b, string_literals::PF_END<T>::value), PT_BUILDER_T<T>::made_up_leaf(M_EOL),
                          b.yr2(ExprStmt, rethrow, PT_BUILDER_T<T>::made_up_leaf(M_SEMI)));
  Node<T> attempt = b.yr4(TryStmt, PT_BUILDER_T<T>::made_up_leaf(M_TRY, 3), b.yr1(Stmts, b.yr1(NonExprStmt, loop)),
                          b.yr2(Catch, PT_BUILDER_T<T>::made_up_leaf(M_CATCH, 5), handler), PT_BUILDER_T<T>::made_up_leaf(M_END, 3));
  // The start call stands outside the try, so an error in it does not reach the handler. The last
  // end call serves the normal path, the handler's the failing one.
  return b.yr3(Stmts, bare_call_stmt(b, string_literals::PF_START<T>::value), attempt, bare_call_stmt(b, string_literals::PF_END<T>::value));
}

#define MFE_PARFOR_RANGES(T)                                                      \
  template int is_drange<T>(PT_BUILDER_T<T>&, const _M_parse_tree_T<T>&);         \
  template _M_parse_tree_T<T> parfor_expr<T>(PT_BUILDER_T<T>&, const _M_parse_tree_T<T>&); \
  template _M_parse_tree_T<T> wrap_parfor<T>(PT_BUILDER_T<T>&, const _M_parse_tree_T<T>&);
MFE_PARFOR_RANGES(char)
MFE_PARFOR_RANGES(char16_t)
#undef MFE_PARFOR_RANGES

}  // namespace m_actions
