/*
 * Translates statement lists and the statements in them. convert_stmts walks a list once to count
 * statements and imports, and the counts decide whether the result is a no-op, the lone statement
 * or a sequence. The later walks must apply the same tests as the count, because the sequence is
 * sized from it. Import scopes are opened before the first statement is converted and closed after
 * the last.
 */
#include "m2ir/handlers/statements.h"

#include <ir/ir_term.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/context_memory.h"
#include "m2ir/dispatcher.h"
#include "m2ir/messages.h"
#include "m2ir/handlers/imports.h"
#include "m2ir/handlers/term_parts.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

bool is_separator(std::uint16_t code) { return code == M_COMMA || code == M_SEMI || code == M_EOI || code == M_EOL; }

// Gives callers a term even where there is nothing to run. A node without tokens has no position,
// and 0 is used instead.
template <class T>
term_node* no_op(_M_to_IR_T<T>* context, const Tree<T>* node) {
  const unsigned long p = first_token_position(node);
  return mps_new_constant_application_constant(context->common_context, p == mir_no_position ? 0 : p,
                                               mir_common(context, mps_common::nop), 0, nullptr);
}

}  // namespace

template <class T>
term_node* convert_stmts(_M_to_IR_T<T>* context, Tree<T>* node) {
  const int children = mir_child_count(node);
  if (children == 0) return no_op(context, node);
  // Counts the arguments of import commands, not the commands: one import with two arguments adds
  // 2. The same number opens and later closes the scopes.
  std::uint64_t imports = 0;
  int statements = 0;
  int first_statement = -1;
  const bool in_file = context->file_name != nullptr;
  // An import command of a file is no statement there, except in a script.
  const auto is_import = [&](const Tree<T>* child) {
    return in_file && child->is_list_of(CommandDual) && mir_is_import_command(context, child);
  };
  const auto skipped = [&](const Tree<T>* child) {
    return (child->is_leaf() && is_separator(child->leaf.code)) || (!context->is_script_file && is_import(child));
  };
  for (int i = 0; i < children; ++i) {
    Tree<T>* child = mir_child(node, i);
    if (child->is_leaf() && is_separator(child->leaf.code)) continue;
    if (is_import(child)) {
      imports += static_cast<std::uint64_t>(mir_child_count(mir_child(child, 1)));
      // In a script the import is counted as a statement too, so it falls through and is later
      // converted in its place in the sequence.
      if (!context->is_script_file) continue;
    }
    if (statements++ == 0) first_statement = i;
  }
  if (statements == 0 && imports == 0) return no_op(context, node);
  // A sequence of one statement is that statement: translate it alone
  // rather than build a sequence to take it out of.
  if (statements == 1 && imports == 0) {
    return convert_node_with_display(context, mir_child(node, first_statement), false, false);
  }

  _ir_context* ir = context->ir_context;
  const unsigned long p = first_token_position(node);
  mir_term_owner sequence(ir, mir_new_headed_application(ir, p, static_cast<unsigned long>(statements),
                                                         mir_common(context, mps_common::sequence)));
  if (imports > 0) {
    mir_reserve_import_scopes(context, imports);
    // All imports are translated before any statement, so one written further down is already in
    // place for the statements above it. A non-zero count implies a file name, so that test is not
    // repeated.
    for (int i = 0; i < children; ++i) {
      Tree<T>* child = mir_child(node, i);
      if (mir_is_import_command(context, child)) translate_import(context, child);
    }
  }
  for (int i = 0; i < children; ++i) {
    Tree<T>* child = mir_child(node, i);
    if (skipped(child)) continue;
    mir_append(ir, sequence.get(), convert_node_with_display(context, child, false, false));
  }
  term_node* result;
  // The count includes the head: 1 means that the list held imports alone, and 2 means one
  // statement, which is taken out of the sequence.
  if (sequence->count == 1) {
    result = no_op(context, node);
  } else if (sequence->count == 2) {
    result = mps_operand(sequence.get(), 1);
    // The link is cut in both directions before the sequence is deleted, so the statement neither
    // goes with it nor keeps a parent that no longer exists.
    sequence->operands[1] = nullptr;
    result->parent = nullptr;
    term_node* app = sequence.release();
    mps_delete_term(ir, mps_head(app));
    mps_delete_term(ir, app);
  } else {
    mps_set_position(sequence.get(), mps_position(mps_operand(sequence.get(), 1)));
    result = sequence.release();
  }
  if (imports > 0) mir_close_innermost_import_scopes(context, imports, last_token_end(context, node));
  return result;
}

template <class T>
term_node* convert_expr_stmt(_M_to_IR_T<T>* context, Tree<T>* node) {
  // From 0 the level drops to -1, which convert_subsref reads as a call standing at statement
  // level. Arguments raise it by one, so in `f(g(x))` the call of f is converted at -1 and that of
  // g at 0.
  --context->expression_level;
  // Only a semicolon suppresses the display; a statement ended by a comma or a line end is shown.
  const bool show = !mir_is_token(mir_child(node, 1), M_SEMI);
  term_node* t = convert_node_with_display(context, mir_child(node, 0), true, show);
  // Set outright rather than counted back up, so the next statement starts from 0.
  context->expression_level = 0;
  return mir_wrap_statement_temporaries(context, t);
}

template <class T>
term_node* convert_non_expr_stmt(_M_to_IR_T<T>* context, Tree<T>* node) {
  Tree<T>* child = mir_child(node, 0);
  if (mir_is_token(child, M_END)) return no_op(context, node);
  return convert_node(context, child);
}

template <class T>
term_node* convert_function_in_script(_M_to_IR_T<T>* context, Tree<T>* node) {
  mxErrMsgId(lt::mir_error_function_in_script_or_at_prompt(
      mir_location_text(context, first_token_position_nonnull(mir_child(node, 0)))));
}

#define MFE_M2IR_STATEMENTS(T)                                                        \
  template term_node* convert_stmts<T>(_M_to_IR_T<T>*, Tree<T>*);                     \
  template term_node* convert_expr_stmt<T>(_M_to_IR_T<T>*, Tree<T>*);                 \
  template term_node* convert_non_expr_stmt<T>(_M_to_IR_T<T>*, Tree<T>*);             \
  template term_node* convert_function_in_script<T>(_M_to_IR_T<T>*, Tree<T>*);
MFE_M2IR_STATEMENTS(char)
MFE_M2IR_STATEMENTS(char16_t)
#undef MFE_M2IR_STATEMENTS
