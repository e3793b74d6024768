/*
 * Conversion of a `try` statement runs from convert_try_catch through the dispatcher, which comes
 * back to convert_catch or convert_catch_e for the catch part. The error name is entered as a
 * variable before the bodies are converted, and the assignment to it is recorded after them.
 */
#include "m2ir/handlers/try_catch.h"

#include "diagnostics/doclink.h"
#include "diagnostics/msgid_exception.h"
#include "m2ir/dispatcher.h"
#include "m2ir/handlers/term_parts.h"
#include "m2ir/messages.h"
#include "m2ir/name_resolution.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

template <class T>
bool is_separator(const Tree<T>* node) {
  return mir_is_token(node, M_COMMA) || mir_is_token(node, M_SEMI) || mir_is_token(node, M_EOL);
}

// The lone identifier, followed by a separator, that the try body starts
// with, or null. The separators between the keyword and the first statement
// do not count: the identifier may stand on the line after the keyword.
template <class T>
const Tree<T>* leading_lone_identifier(Tree<T>* body) {
  int i = 0;
  while (i < mir_child_count(body) && is_separator(mir_child(body, i))) ++i;
  // An empty body, or one of separators alone, has no first statement.
  if (i == mir_child_count(body)) return nullptr;
  Tree<T>* first = mir_child(body, i);
  // For `try x, y` the first statement has `x` as child 0 and the comma as child 1, so `x` is
  // returned.
  if (mir_child_count(first) < 2 || !mir_is_token(mir_child(first, 0), M_ID)) return nullptr;
  return is_separator(mir_child(first, 1)) ? mir_child(first, 0) : nullptr;
}

}  // namespace

template <class T>
term_node* convert_try_catch(_M_to_IR_T<T>* context, Tree<T>* node) {
  _ir_context* ir = context->ir_context;
  Tree<T>* body = mir_child(node, 1);
  Tree<T>* catch_part = mir_child(node, 2);
  const bool has_catch = !mir_is_rule(catch_part, NoCatch);
  const bool has_identifier = mir_is_rule(catch_part, CatchE);
  Tree<T>* identifier = has_identifier ? mir_child(catch_part, 1) : nullptr;
  // The position given to the try abstraction and to an empty handler: the end of the `catch`
  // keyword, or of the body when there is no catch.
  const unsigned long try_end =
      has_catch ? last_token_end(context, mir_child(catch_part, 0)) : last_token_end(context, body);
  // The name that receives the error is a variable of the scope for both bodies.
  if (has_identifier) {
    int usage = mir_usage_variable;
    resolve_identifier(context, &usage, identifier);
  }

  // The operand count, 3 with an error name and 2 without, must match the appends below: try body,
  // handler, variable.
  mir_term_owner app(
      ir, mir_builtin_application(context, mps_builtin::try_catch, first_token_position(node), has_identifier ? 3 : 2));
  const Tree<T>* lone = leading_lone_identifier(body);
  if (lone != nullptr && lone->leaf.position != 0) {
    mxWarningMsgId(lt::mir_warning_changing_try_catch(mir_location_text(context, lone->leaf.position),
                                                      doc_link_for<lt::mir_warning_changing_try_catch>()));
  }
  mir_append_owned(ir, app.get(), mir_lambda(ir, try_end, convert_node(context, body)));
  // Without a catch part a nop stands in, so the builtin still gets its second abstraction.
  term_node* handler =
      has_catch ? convert_node(context, catch_part) : mir_common_application(context, mps_common::nop, try_end, 0);
  mir_append_owned(ir, app.get(), mir_lambda(ir, last_token_end(context, node), handler));
  // This counts an assignment to the error variable, which the earlier resolve_identifier does
  // not.
  if (has_identifier) mir_append_owned(ir, app.get(), resolve_assigned_variable(context, identifier));
  return app.release();
}

template <class T>
term_node* convert_catch(_M_to_IR_T<T>* context, Tree<T>* node) {
  return convert_node(context, mir_child(node, 1));
}

// Child 1 of CatchE is the error name, which moves the body to child 3.
template <class T>
term_node* convert_catch_e(_M_to_IR_T<T>* context, Tree<T>* node) {
  return convert_node(context, mir_child(node, 3));
}

// The header only declares the templates, so a new handler needs its instantiations here to link.
#define MFE_M2IR_TRY_CATCH(T)                                                    \
  template term_node* convert_try_catch<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*); \
  template term_node* convert_catch<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);     \
  template term_node* convert_catch_e<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);
MFE_M2IR_TRY_CATCH(char)
MFE_M2IR_TRY_CATCH(char16_t)
#undef MFE_M2IR_TRY_CATCH
