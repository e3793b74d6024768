/*
 * Turns a handle expression into a term. convert_at first looks for a function name: through the
 * import and class lookup, as a plain identifier, or as the dotted text itself. handle_of then
 * wraps that name's procedure constant in function_to_mxarray. A two-part a.b that the lookup
 * leaves unresolved may instead become an eval call or a generated anonymous function. The order
 * of these attempts decides the meaning, because the first one that applies wins.
 */
#include "m2ir/handlers/function_handles.h"

#include <ir/ir_term.h>

#include <string>

#include "diagnostics/msgid_exception.h"
#include "frontend/text/string_literals.h"
#include "m2ir/dispatcher.h"
#include "m2ir/dotted_names.h"
#include "m2ir/handlers/anonymous_functions.h"
#include "m2ir/handlers/term_parts.h"
#include "m2ir/messages.h"
#include "m2ir/name_resolution.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/symbol_table.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// The text a.b.c of a chain of Dot nodes over an identifier, interned; null
// when a part of the chain is no name.
template <class T>
const T* dotted_text(_M_to_IR_T<T>* context, const Tree<T>* operand) {
  std::basic_string<T> text;
  const Tree<T>* n = operand;
  // The chain is walked from its last field inwards, so each part goes in front of the text so
  // far: for a.b.c the text grows from ".c" to ".b.c", and the identifier completes "a.b.c".
  while (mir_is_rule(n, Dot)) {
    const Tree<T>* field = &n->node.children[2];
    if (!field->is_leaf()) return nullptr;
    text.insert(0, field->leaf.text, field->leaf.length);
    text.insert(text.begin(), T('.'));
    n = &n->node.children[0];
  }
  if (!n->is_leaf()) return nullptr;
  text.insert(0, n->leaf.text, n->leaf.length);
  return context->intern_name(text.c_str());
}

// A chain a.b: one Dot node over an identifier.
template <class T>
bool is_single_dot(const Tree<T>* operand) {
  return mir_is_rule(operand, Dot) && operand->node.children[0].is_leaf() && operand->node.children[2].is_leaf();
}

// @a.b evaluated at run time: eval('@a.b').
template <class T>
term_node* evaluated_handle(_M_to_IR_T<T>* context, const Tree<T>* operand, unsigned long pos) {
  _ir_context* ir = context->ir_context;
  const std::string text = std::string("@") + context->to_narrow(operand->node.children[0].leaf.text) + "." +
                           context->to_narrow(operand->node.children[2].leaf.text);
  const T* eval = context->intern_name(string_literals::eval<T>::value);
  term_node* head =
      new_procedure_constant_term(context, mps_new_M_procedure_constant<T>(nullptr, context, eval, pos, false), pos);
  mir_term_owner app(ir, nullptr);
  {
    // Owns the head only while the application is being created. Once the application holds it,
    // the release keeps it from being deleted twice.
    mir_term_owner owned_head(ir, head);
    app.reset(mps_new_protected_application(ir, pos, 1, head));
    owned_head.release();
  }
  mir_term_owner string(ir, mps_make_constant_string_term(context->common_context, pos, text.c_str()));
  term_node* value = mps_new_constant_application_M_builtin_constant(
      context->builtin_context, pos, mps_builtin_constant(context->builtin_context, mps_builtin::string_to_mxarray),
      {string.get()});
  // Given up only after the conversion term exists, so a throw while that term is built still
  // deletes the string.
  string.release();
  mir_append_owned(ir, app.get(), value);
  return app.release();
}

// A copy of `model` with another token code. It keeps the model's position, so generated tokens
// point at real source.
template <class T>
Tree<T> token_like(const Tree<T>& model, std::uint16_t code) {
  Tree<T> t = model;
  t.leaf.code = code;
  return t;
}

// @a.b where a is a variable: @(varargin) a.b(varargin{:}), built on the
// stack and translated as a generated anonymous function.
template <class T>
term_node* forwarding_handle(_M_to_IR_T<T>* context, Tree<T>* at, Tree<T>* operand) {
  const Tree<T>& base = operand->node.children[0];
  const Tree<T>& dot = operand->node.children[1];
  Tree<T> varargin = base;
  // Starting from a copy of the base identifier keeps its position; text and length must change
  // together, and 8 is the length of "varargin".
  varargin.leaf.text = context->intern_name(string_literals::VARARGIN<T>::value);
  varargin.leaf.length = 8;

  Tree<T> input_names[] = {varargin};
  Tree<T> inputs_children[] = {token_like(dot, M_LRB), mir_rule_node<T>(IdList, 1, input_names),
                               token_like(dot, M_RRB)};
  Tree<T> colon[] = {token_like(dot, M_COLON)};
  Tree<T> cell_children[] = {varargin, token_like(dot, M_LCB), mir_rule_node<T>(ExprList, 1, colon),
                             token_like(dot, M_RCB)};
  Tree<T> cell[] = {mir_rule_node<T>(CellIndex, 4, cell_children)};
  // The callee is the whole operand a.b, and its only argument is the cell index varargin{:},
  // which passes on however many arguments the handle receives.
  Tree<T> call_children[] = {*operand, token_like(dot, M_LRB), mir_rule_node<T>(ExprList, 1, cell),
                             token_like(dot, M_RRB)};
  Tree<T> children[] = {*mir_child(at, 0), mir_rule_node<T>(FcnInputs, 3, inputs_children),
                        mir_rule_node<T>(Subsref, 4, call_children)};
  // The child arrays are named locals, so they last until the translation of this tree has
  // returned.
  Tree<T> anonymous = mir_rule_node<T>(AnonymousFunction, 3, children);
  return convert_anonymous_function(context, &anonymous, true);
}

// The handle of the function `name`.
template <class T>
term_node* handle_of(_M_to_IR_T<T>* context, const T* name, unsigned long pos, unsigned long operand_pos) {
  _ir_context* ir = context->ir_context;
  _constant* procedure = mps_new_M_procedure_constant<T>(nullptr, context, name, pos, false);
  _constant* copy = mps_copy_constant(context->type_context, procedure);
  term_node* reference;
  // Until the reference term exists nothing else owns the copy, so it is deleted here when
  // creating the term throws. Afterwards `owned` guards the reference until the handle takes it.
  try {
    reference = mps_make_constant_reference_term(context->common_context, operand_pos, copy);
  } catch (...) {
    mps_delete_constant(context->type_context, copy);
    throw;
  }
  mir_term_owner owned(ir, reference);
  term_node* handle = mps_new_constant_application_M_builtin_constant(
      context->builtin_context, pos, mps_builtin_constant(context->builtin_context, mps_builtin::function_to_mxarray),
      {reference});
  owned.release();
  return handle;
}

// The name of a plain @name: a local or nested function by the name its
// entry gives it, any other by its own.
template <class T>
const T* plain_name(_M_to_IR_T<T>* context, const Tree<T>* operand) {
  int usage = mir_usage_function;
  _symbol_entry_T<T>* entry = resolve_identifier(context, &usage, operand);
  // The variable's name can differ from the written one, so the entry's own name serves only when
  // no function variable is attached.
  if (entry->variable != nullptr && (entry->flags & mir_symbol_function) != 0) {
    return context->to_T(entry->variable->name);
  }
  return entry->name;
}

}  // namespace

template <class T>
term_node* convert_at(_M_to_IR_T<T>* context, Tree<T>* node) {
  // The other form of the rule, obj@Super(...), calls a superclass
  // constructor: it belongs to the class definitions.
  if (mir_child_count(node) != 2 || !mir_is_token(mir_child(node, 0), M_AT)) {
    report_unrecognized_conversion(context, node);
  }
  Tree<T>* operand = mir_child(node, 1);
  const unsigned long pos = mir_child(node, 0)->leaf.position;
  const unsigned long operand_pos = first_token_position(operand);
  const bool identifier = operand->is_leaf();

  const T* name = nullptr;
  // A bare identifier with no imports in effect skips this lookup and goes straight to plain_name.
  if (!identifier || context->import_names_count != 0) {
    int remaining = 0;
    if (const T* resolved = resolve_function_name_constant(&remaining, context, operand)) {
      // `remaining` counts the trailing parts the lookup did not consume. One is taken as a member
      // of the resolved name; more cannot name a function and are reported.
      if (remaining >= 2) {
        mxErrMsgId(lt::mir_error_function_handle_to_class_name(mir_location_text(context, operand_pos),
                                                               mir_narrow_argument(resolved)));
      }
      if (remaining == 1) {
        // The resolved name can be longer than the written one: if cls.method resolves to pkg.cls
        // with one part left, the handle names pkg.cls.method.
        const auto& field = operand->node.children[2].leaf;
        std::basic_string<T> text(resolved);
        text.push_back(T('.'));
        text.append(field.text, field.length);
        name = context->intern_name(text.c_str());
      } else {
        name = resolved;
      }
    }
  }
  if (name == nullptr && identifier) name = plain_name(context, operand);
  if (name == nullptr && is_single_dot(operand)) {
    // This test comes before the variable test, so in a script a.b goes to eval even when `a` is
    // known as a variable.
    if (context->is_script_file || (context->statement_goal_mode && pos != 0)) {
      return evaluated_handle(context, operand, pos);
    }
    const _symbol_entry_T<T>* base = mir_symbol_entry(context, operand->node.children[0].leaf.text);
    if (base != nullptr && (base->flags & mir_symbol_variable) != 0) return forwarding_handle(context, node, operand);
  }
  // Reached by longer chains, and by a single a.b whose base is not a known variable; the name is
  // then used as written.
  if (name == nullptr) name = dotted_text(context, operand);
  if (name == nullptr) report_unrecognized_conversion(context, operand);
  return handle_of(context, name, pos, operand_pos);
}

// The header only declares the template, so other source files link against these two
// instantiations.
template term_node* convert_at<char>(_M_to_IR_T<char>*, _M_parse_tree_T<char>*);
template term_node* convert_at<char16_t>(_M_to_IR_T<char16_t>*, _M_parse_tree_T<char16_t>*);
