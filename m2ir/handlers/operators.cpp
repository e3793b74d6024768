#include "m2ir/handlers/operators.h"

#include <boost/container/small_vector.hpp>
#include <ir/ir_term.h>

#include "m2ir/calls.h"
#include "m2ir/dispatcher.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/term_support.h"

const mir_operand_positions mir_two_operand_positions{{0, 2, 0}, 2, 1};
const mir_operand_positions mir_prefix_positions{{1, 0, 0}, 1, 0};
const mir_operand_positions mir_postfix_positions{{0, 0, 0}, 1, 1};
const mir_operand_positions mir_range_positions{{0, 2, 4}, 3, 1};

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// The builtin procedure of each two-operand operator kind, or null.
const char* two_operand_name(std::uint32_t kind) {
  switch (kind) {
    case Lt: return "lt";
    case Le: return "le";
    case Gt: return "gt";
    case Ge: return "ge";
    case Eq: return "eq";
    case Ne: return "ne";
    case And: return "and";
    case Or: return "or";
    case Colon: return "colon";
    case Add: return "plus";
    case Sub: return "minus";
    case Mul: return "mtimes";
    case DotMul: return "times";
    case Div: return "mrdivide";
    case DotDiv: return "rdivide";
    case RDiv: return "mldivide";  // the backslash
    case DotRDiv: return "ldivide";
    case Power: return "mpower";
    case DotPower: return "power";
    default: return nullptr;
  }
}

// An operator call under construction: its application, the node and
// where its expression starts.
template <class T>
struct pending_call {
  term_node* app;
  Tree<T>* node;
  unsigned long position;
};

// The position of the shape's operator token in `node`.
template <class T>
unsigned long operator_position(Tree<T>* node, const mir_operand_positions& shape) {
  const Tree<T>* op = mir_child(node, shape.operator_child);
  return op->is_leaf() ? op->leaf.position : first_token_position(op);
}

// The empty call of `name` (a literal) for `node`, its head at `position`
// (the operator token's).
template <class T>
term_node* start_call(_M_to_IR_T<T>* context, const char* name, const mir_operand_positions& shape,
                      unsigned long position) {
  return new_call_application(context, mir_call_head_constant_literal(context, name), position, shape.count);
}

template <class T>
term_node* finish_call(_M_to_IR_T<T>* context, term_node* app, unsigned long position) {
  term_node* call = complete_call_application(context, app, position);
  mps_set_position(call, position);
  return call;
}

// A chain of two-operand operators nested in their left operands: the calls
// are started outermost first, as a recursive translation starts them, each
// one level deeper; then the innermost left operand is translated, and on
// the way back each call takes its right operand and is completed.
// The calls of a chain, the usual length of one held in place.
template <class T>
using pending_calls = boost::container::small_vector<pending_call<T>, 16>;

template <class T>
term_node* convert_operator_chain(_M_to_IR_T<T>* context, Tree<T>* node) {
  _ir_context* ir = context->ir_context;
  pending_calls<T> calls;
  struct chain_owner {
    _ir_context* ir;
    pending_calls<T>* calls;
    ~chain_owner() {
      for (const pending_call<T>& c : *calls) mps_delete_term_recursively(ir, c.app);
    }
  } owner{ir, &calls};
  for (Tree<T>* n = node;; n = mir_child(n, 0)) {
    calls.push_back({nullptr, n, 0});
    calls.back().app = start_call(context, two_operand_name(n->node.kind), mir_two_operand_positions,
                                  operator_position(n, mir_two_operand_positions));
    ++context->expression_level;
    Tree<T>* left = mir_child(n, 0);
    if (!left->is_interior() || two_operand_name(left->node.kind) == nullptr) break;
  }
  // Every call of the chain starts where its innermost left operand starts
  // (or, for an operand without tokens, at its own first token).
  Tree<T>* innermost = mir_child(calls.back().node, 0);
  const unsigned long start = first_token_position(innermost);
  for (pending_call<T>& call : calls) {
    call.position = start != mir_no_position ? start : first_token_position(call.node);
  }
  term_node* operand = convert_node(context, innermost);
  while (!calls.empty()) {
    pending_call<T>& call = calls.back();
    mir_append(ir, call.app, operand);
    mir_append(ir, call.app, convert_node(context, mir_child(call.node, 2)));
    --context->expression_level;
    term_node* app = call.app;
    const unsigned long position = call.position;
    calls.pop_back();
    mir_term_owner owned(ir, app);
    operand = finish_call(context, owned.release(), position);
  }
  return operand;
}

}  // namespace

template <class T>
term_node* convert_builtin_operator(_M_to_IR_T<T>* context, Tree<T>* node, const char* name,
                                    const mir_operand_positions& shape) {
  if (shape.count == 2 && two_operand_name(node->node.kind) != nullptr) return convert_operator_chain(context, node);
  _ir_context* ir = context->ir_context;
  const unsigned long at_operator = operator_position(node, shape);
  // A prefix operator's expression starts at its token.
  const unsigned long position =
      shape.operator_child == 0 && mir_child(node, 0)->is_leaf() ? at_operator : first_token_position(node);
  mir_term_owner app(ir, start_call(context, name, shape, at_operator));
  ++context->expression_level;
  for (int i = 0; i < shape.count; ++i) mir_append(ir, app.get(), convert_node(context, mir_child(node, shape.operands[i])));
  --context->expression_level;
  return finish_call(context, app.release(), position);
}

template <class T>
term_node* convert_binary_operator(_M_to_IR_T<T>* context, Tree<T>* node) {
  return convert_operator_chain(context, node);
}
template <class T>
term_node* convert_range_operator(_M_to_IR_T<T>* context, Tree<T>* node) {
  return convert_builtin_operator(context, node, "colon", mir_range_positions);
}
template <class T, mir_unary_operator Op>
term_node* convert_unary_operator(_M_to_IR_T<T>* context, Tree<T>* node) {
  struct shape {
    const char* name;
    const mir_operand_positions* positions;
  };
  static constexpr shape shapes[] = {{"uplus", &mir_prefix_positions},
                                     {"uminus", &mir_prefix_positions},
                                     {"not", &mir_prefix_positions},
                                     {"ctranspose", &mir_postfix_positions},
                                     {"transpose", &mir_postfix_positions}};
  return convert_builtin_operator(context, node, shapes[Op].name, *shapes[Op].positions);
}

#define MFE_M2IR_OPERATORS(T)                                                                                      \
  template term_node* convert_builtin_operator<T>(_M_to_IR_T<T>*, Tree<T>*, const char*,                           \
                                                  const mir_operand_positions&);                                   \
  template term_node* convert_binary_operator<T>(_M_to_IR_T<T>*, Tree<T>*);                                        \
  template term_node* convert_range_operator<T>(_M_to_IR_T<T>*, Tree<T>*);                                         \
  template term_node* convert_unary_operator<T, mir_uplus>(_M_to_IR_T<T>*, Tree<T>*);                               \
  template term_node* convert_unary_operator<T, mir_uminus>(_M_to_IR_T<T>*, Tree<T>*);                              \
  template term_node* convert_unary_operator<T, mir_not>(_M_to_IR_T<T>*, Tree<T>*);                                 \
  template term_node* convert_unary_operator<T, mir_ctranspose>(_M_to_IR_T<T>*, Tree<T>*);                          \
  template term_node* convert_unary_operator<T, mir_transpose>(_M_to_IR_T<T>*, Tree<T>*);
MFE_M2IR_OPERATORS(char)
MFE_M2IR_OPERATORS(char16_t)
#undef MFE_M2IR_OPERATORS
