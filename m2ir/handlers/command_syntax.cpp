/*
 * Translates a command, a name followed by words, into a call of that name with the converted
 * words as its arguments. The head is chosen first: an imported name wins, then the symbol table
 * decides, and a script ends with a plain procedure constant where other code gets a function-name
 * constant. The arguments are then appended in source order, the call is completed, and the result
 * is wrapped for display according to the statement's terminator.
 */
#include "m2ir/handlers/command_syntax.h"

#include "diagnostics/msgid_exception.h"
#include "m2ir/calls.h"
#include "m2ir/dispatcher.h"
#include "m2ir/display.h"
#include "m2ir/dotted_names.h"
#include "m2ir/messages.h"
#include "m2ir/name_resolution.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// The head term of the command's call.
template <class T>
term_node* command_head(_M_to_IR_T<T>* context, Tree<T>* name) {
  const unsigned long position = name->leaf.position;
  // Imports are consulted first; a name they do not resolve falls through to the ordinary lookup.
  if (context->import_names_count != 0) {
    int remaining = 0;
    if (const T* resolved = resolve_function_name_constant(&remaining, context, name)) {
      return new_procedure_constant_term(context, mps_new_procedure_constant(context, resolved), position);
    }
  }
  // A name the code already uses as a variable is taken as it stands: a
  // script calls the command by its name all the same, and elsewhere the
  // function-name constant refuses the variable.
  _symbol_entry_T<T>* entry = mir_symbol_entry(context, name->leaf.text);
  // Only an entry marked as a variable and not as a function skips resolution. A name not seen
  // before, or one with both marks, is resolved here with function usage.
  if (entry == nullptr || (entry->flags & mir_symbol_variable) == 0 || (entry->flags & mir_symbol_function) != 0) {
    int usage = mir_usage_function;
    entry = resolve_identifier(context, &usage, name);
  }
  if (context->is_script_file) {
    // The name of the entry's variable is preferred when it has one, converted to the character
    // type of the source.
    const T* called = entry->variable != nullptr ? context->to_T(entry->variable->name) : entry->name;
    return new_procedure_constant_term(context, mps_new_procedure_constant(context, called), position);
  }
  return make_function_name_constant(context, entry, position);
}

// The old form of a `load` or `save` argument: a text in brackets.
template <class T>
void warn_bracketed_arguments(_M_to_IR_T<T>* context, const Tree<T>* arguments) {
  // A warning only: the word is still converted as an argument. "[a]" warns, while a lone "[" does
  // not, as its last character is not "]".
  for (int i = 0; i < mir_child_count(arguments); ++i) {
    const auto& word = arguments->node.children[i].leaf;
    if (word.length > 0 && word.text[0] == T('[') && word.text[word.length - 1] == T(']')) {
      mxWarningMsgId(lt::mir_warning_evaluated_load_save_parameter(mir_location_text(context, word.position)));
    }
  }
}

}  // namespace

template <class T>
term_node* convert_command_syntax(_M_to_IR_T<T>* context, Tree<T>* node) {
  Tree<T>* name = mir_child(node, 0);
  Tree<T>* arguments = mir_child(node, 1);
  const int n = mir_child_count(arguments);
  _ir_context* ir = context->ir_context;

  // Lowered for the head, the arguments and the display step; the end of the function sets it to 0
  // outright instead of adding the one back.
  --context->expression_level;
  term_node* head = command_head(context, name);
  const unsigned long end = last_token_end(context, arguments);
  mir_term_owner app(ir, new_call_application(context, head, n));
  // These compare pointers, not characters, so they hold only while equal names share one interned
  // text.
  if (name->leaf.text == context->load_name || name->leaf.text == context->save_name) {
    warn_bracketed_arguments(context, arguments);
  }
  for (int i = 0; i < n; ++i) mir_append(ir, app.get(), convert_node(context, mir_child(arguments, i)));
  term_node* r = complete_call_application(context, app.release(), end);
  {
    // Owns the finished call just while the recording step may raise; after the release, r is
    // again the caller's plain pointer.
    mir_term_owner call(ir, r);
    record_literal_identifier_argument(context, r);
    call.release();
  }
  // The third child is the terminator: a semicolon turns the display off, anything else leaves it
  // on.
  r = display_result(context, r, !mir_is_token(mir_child(node, 2), M_SEMI));
  context->expression_level = 0;
  return r;
}

template term_node* convert_command_syntax<char>(_M_to_IR_T<char>*, _M_parse_tree_T<char>*);
template term_node* convert_command_syntax<char16_t>(_M_to_IR_T<char16_t>*, _M_parse_tree_T<char16_t>*);
