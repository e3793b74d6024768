/*
 * Translates assignments in two ways. A single target goes straight to translate_assignment.
 * Several targets are first declared as variables, then left in the context's lhs fields while the
 * right-hand side is converted, and a builder met on the way is expected to take them and clear
 * lhs_node. The order matters: the targets are validated before they become pending, and lhs_node
 * is tested only after the conversion.
 */
#include "m2ir/handlers/assignments.h"

#include <ir/ir_term.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/dispatcher.h"
#include "m2ir/messages.h"
#include "m2ir/name_resolution.h"
#include "m2ir/reference_builders.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// Declares the base names of the targets, or raises for a target that is
// not rooted in an identifier.
template <class T>
void declare_targets(_M_to_IR_T<T>* context, Tree<T>* row) {
  // Follows first children down to the base, so a.b{2}.c declares a. A base that is a token other
  // than an identifier is reported by its token name, any other interior node as "expressions".
  for (int i = 0; i < mir_child_count(row); ++i) {
    Tree<T>* n = mir_child(row, i);
    while (n->is_interior() && (n->node.kind == Dot || n->node.kind == CellIndex || n->node.kind == Subsref ||
                                n->node.kind == DotParen)) {
      n = mir_child(n, 0);
    }
    if (n->is_leaf()) {
      if (n->leaf.code == M_ID) {
        declare_variable(context, n, mps_M_static_level_loose(context), context->local_variables);
      } else {
        mxErrMsgId(lt::mir_invalid_id_lhs(mir_location_text(context, n->leaf.position),
                                          context->parser->lexer.token_name(n->leaf.code)));
      }
    } else if (n->is_interior()) {
      mxErrMsgId(lt::mir_invalid_id_lhs(mir_node_location(context, n), "expressions"));
    }
  }
}

// Clears the pending targets when the right-hand side raises.
template <class T>
struct forget_targets {
  // A row left in lhs_node after a raise would be taken by the next builder that binds outputs, in
  // an unrelated statement.
  _M_to_IR_T<T>* context;
  bool armed = true;
  ~forget_targets() {
    if (armed) context->lhs_node = nullptr;
  }
};

}  // namespace

template <class T>
term_node* convert_assign(_M_to_IR_T<T>* context, Tree<T>* node) {
  Tree<T>* lhs = mir_child(node, 0);
  return translate_assignment(context, node, lhs, first_token_position(lhs), mir_child(node, 1)->leaf.position);
}

template <class T>
term_node* convert_multi_assign(_M_to_IR_T<T>* context, Tree<T>* node) {
  // A multiple assignment yields no value, so it is refused inside an expression. Level 0 passes;
  // a negative level is refused only when the whole parse is rooted in one of the three expression
  // kinds.
  const Tree<T>* root = context->parse_root;
  const bool expression_root = root != nullptr && root->is_interior() &&
                               (root->node.kind == Tremlock || root->node.kind == ExprGoal ||
                                root->node.kind == Expression_2);
  if (context->expression_level > 0 || (context->expression_level < 0 && expression_root)) {
    mxErrMsgId(lt::mir_error_assign_result(mir_node_location(context, node)));
  }
  Tree<T>* brackets = mir_child(node, 0);
  Tree<T>* body = mir_child(brackets, 1);
  const unsigned long open = mir_child(brackets, 0)->leaf.position;
  const unsigned long equals = mir_child(node, 1)->leaf.position;
  // The targets must form exactly one row: [a;b] = f(x) has two and raises here.
  if (mir_child_count(body) != 1) mxErrMsgId(lt::mir_invalid_mat_lhs(mir_node_location(context, body)));
  Tree<T>* row = mir_child(body, 0);
  const int count = mir_child_count(row);
  if (count == 0) mxErrMsgId(lt::mir_invalid_empty_lhs(mir_location_text(context, open)));
  // [x] = y and [x(2)] = y are handled as the plain assignment, except that the position passed is
  // that of the bracket. A single target of another form, such as a field, continues on the
  // multiple path.
  if (count == 1) {
    Tree<T>* element = mir_child(row, 0);
    if (mir_is_rule(element, Subsref) || mir_is_token(element, M_ID)) {
      return translate_assignment(context, node, element, open, equals);
    }
  }
  // Runs while nothing is pending yet, so a bad target raises without leaving lhs_node set.
  declare_targets(context, row);
  context->lhs_node = row;
  context->lhs_position = open;
  context->lhs_data = equals;
  forget_targets<T> forget{context};
  Tree<T>* rhs = mir_child(node, 2);
  int highest = 0;
  // Held by an owner because the check below may still raise, and the converted term must then be
  // deleted.
  mir_term_owner term(context->ir_context, convert_outside_index(context, &highest, rhs));
  // Targets still pending mean that nothing on the right bound outputs, as in [a,b] = 5. The guard
  // is still armed here and clears them as the error leaves.
  if (context->lhs_node != nullptr) {
    mxErrMsgId(lt::mir_error_call_of_non_function(mir_node_location(context, rhs)));
  }
  forget.armed = false;
  return term.release();
}

template term_node* convert_assign<char>(_M_to_IR_T<char>*, Tree<char>*);
template term_node* convert_assign<char16_t>(_M_to_IR_T<char16_t>*, Tree<char16_t>*);
template term_node* convert_multi_assign<char>(_M_to_IR_T<char>*, Tree<char>*);
template term_node* convert_multi_assign<char16_t>(_M_to_IR_T<char16_t>*, Tree<char16_t>*);
