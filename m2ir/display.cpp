/*
 * Gives expression statements their final form: a value is assigned to ans, or left alone when the
 * statement already assigns something, and display calls are added when it is to be shown.
 * display_result classifies a term by the constant at its head, passes builtin heads to
 * display_builtin_result, and wraps what remains in an assignment to ans. Assignments and calls
 * with outputs go to display_assigned_variables, which puts the term in a sequence followed by one
 * display per variable. Terms under construction are held by a mir_term_owner until a parent takes
 * them, so a raise frees the partial result but leaves the incoming term to the caller.
 */
#include "m2ir/display.h"

#include <cstring>
#include <string>
#include <type_traits>

#include <ir/ir_term.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/messages.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/source_regions.h"
#include "m2ir/symbol_table.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

// Compares by address, not by content: it relies on a builtin being represented by one shared
// constant in the context.
template <class T>
bool is_builtin(const _M_to_IR_T<T>* context, const _constant* c, std::initializer_list<mps_builtin> entries) {
  for (mps_builtin e : entries) {
    if (c == mir_builtin(context, e)) return true;
  }
  return false;
}

// Decides by the constant's type, so it holds for any procedure, whatever its name.
template <class T>
bool is_procedure_name(const _M_to_IR_T<T>* context, const _constant* c) {
  return c != nullptr && c->type == mps_builtin_type(context->builtin_context, mps_builtin::procedure_type);
}

// A leading '%' marks the variables that the translation makes itself; they are not shown to the
// user. A variable without a name is not counted as one.
bool is_temporary_variable(const term_node* t) {
  return mps_is_variable_term(t) && t->variable->name != nullptr && t->variable->name[0] == '%';
}

// The variable an assignment target assigns: the target itself, or the
// variable at the bottom of its operand-1 chain.
const term_node* assigned_variable(const term_node* target) {
  // For a target such as a.b(3), operand 1 of the outer indexing is the inner one and its operand
  // 1 is the variable a, which is the result. Operand 0 is the head, so a count below 2 means that
  // there is nothing further to follow.
  const term_node* t = target;
  while (t != nullptr) {
    if (mps_is_variable_term(t)) return t;
    if (!mps_is_application(t) || t->count < 2) return nullptr;
    t = mps_operand(t, 1);
  }
  return nullptr;
}

// The procedure name inside a function constant, or null.
const _constant* procedure_inside(const _constant* function) {
  // The flag says that the value holds a variable and not a constant, so it must be tested before
  // value.constant is read.
  if (function == nullptr || (function->flags & mps_constant_holds_variable) != 0) return nullptr;
  return function->value.constant;
}

}  // namespace

template <class T>
term_node* named_variable_application(_M_to_IR_T<T>* context, term_node* value) {
  // Without a known entry the symbol is looked up by name.
  return named_variable_application<T>(context, value, nullptr);
}

template <class T>
term_node* named_variable_application(_M_to_IR_T<T>* context, term_node* value, const _symbol_entry_T<T>* known) {
  // Precondition: `value` is a read whose operand 1 is a variable term. Neither is checked here.
  const variable_node* variable = mps_operand(value, 1)->variable;
  const T* name;
  const _symbol_entry_T<T>* entry;
  // An 8-bit variable is named by its interned name itself.
  if (std::is_same_v<T, char> && known != nullptr && static_cast<const void*>(known->name) == variable->name) {
    name = known->name;
    entry = known;
  } else {
    name = context->to_T(variable->name);
    entry = mir_symbol_entry(context, name);
  }
  // The entry of the read name keeps its text when that is the variable's
  // own name (an 8-bit name is the interned name itself).
  const _symbol_entry_T<T>* own =
      entry != nullptr && static_cast<const void*>(entry->name) == variable->name ? entry : nullptr;
  // A variable that is an output may be an input as well, and then has a second entry under its
  // name with "%in" added: for x the entry x%in is looked up. If it exists, its flags decide below
  // whether this is an input; otherwise the output's own entry does. `own` was set beforehand, so
  // the text is still that of x and not of x%in.
  if (entry != nullptr && (entry->flags & mir_symbol_output) != 0) {
    std::basic_string<T> in_name(name);
    in_name += T('%');
    in_name += T('i');
    in_name += T('n');
    if (const _symbol_entry_T<T>* input = mir_symbol_entry(context, context->intern_name(in_name.c_str()))) {
      entry = input;
    }
  }
  const bool input = entry != nullptr && (entry->flags & mir_symbol_input) != 0;
  const unsigned long position = mps_position(value);
  _constant* name_text = own != nullptr ? context->name_texts.text_of(variable->name, &own->name_text)
                                         : context->name_texts.text_of(variable->name);
  term_node* text = mps_new_constant_term(context->ir_context, position, name_text);
  // Guards the text only until the application has taken it as an operand. `value` is not guarded
  // here, so it remains the caller's to delete if something raises.
  mir_term_owner owned_text(context->ir_context, text);
  term_node* app = mps_new_constant_application_constant(
      context->common_context, position,
      mir_builtin(context, input ? mps_builtin::input_variable_value : mps_builtin::variable_value), {value, text});
  owned_text.release();
  return app;
}

template <class T>
term_node* display_variable(_M_to_IR_T<T>* context, const term_node* variable) {
  _ir_context* ir = context->ir_context;
  // The variable is still part of the assignment's target, so the display needs a copy of its own.
  term_node* clone = mps_clone_term(ir, variable);
  mir_term_owner owned(ir, clone);
  term_node* read = mps_make_dereference_term(context->common_context, clone);
  // The owner moves outwards with each wrapper and so guards the outermost term, which contains
  // the earlier ones.
  owned.reset(read);
  term_node* named = named_variable_application(context, read);
  owned.reset(named);
  const unsigned long position = mps_position(variable);
  term_node* text = mps_new_constant_term(ir, position, context->name_texts.text_of(variable->variable->name));
  mir_term_owner owned_text(ir, text);
  term_node* display = mps_new_constant_application_constant(
      context->common_context, position, mir_builtin(context, mps_builtin::display_variable), {named, text});
  // Both terms are operands of the display by now; keeping either owner active would delete it a
  // second time.
  owned_text.release();
  owned.release();
  return display;
}

// Returns `term` itself when there is nothing to show, else a term that contains it. The caller
// must go on with the returned term, and keeps the old one only when this raises.
template <class T>
term_node* display_assigned_variables(_M_to_IR_T<T>* context, term_node* term, unsigned long position) {
  _ir_context* ir = context->ir_context;
  term_node* s = mps_strip_warp_input(context->builtin_context, term);
  // Zero stands for "no position given" and is replaced by the term's own.
  if (position == 0) position = mps_position(term);
  const _constant* h = mps_head_constant(s);
  if (h == nullptr) return term;
  const term_node* target = nullptr;
  // The target is operand 2 in the indexed assignments and deletions but operand 1 in the plain
  // ones. The count is tested first, so a shorter application leaves the target null and falls
  // through to the cases below.
  if (is_builtin(context, h, {mps_builtin::indexassign, mps_builtin::indexassign_script, mps_builtin::deletion})) {
    target = s->count > 2 ? mps_operand(s, 2) : nullptr;
  } else if (is_builtin(context, h, {mps_builtin::assign, mps_builtin::assign_ans})) {
    target = s->count > 1 ? mps_operand(s, 1) : nullptr;
  }
  if (target != nullptr) {
    if (is_temporary_variable(target)) return term;
    const term_node* variable = assigned_variable(target);
    if (variable == nullptr) return term;
    // For x(2) = 5 the whole of x is displayed, not just the element assigned. The display comes
    // second in the sequence, so it reads the value after the assignment.
    term_node* display = display_variable(context, variable);
    mir_term_owner owned_display(ir, display);
    term_node* sequence = mps_new_constant_application_constant(context->common_context, position,
                                                                mir_common(context, mps_common::sequence),
                                                                {term, display});
    owned_display.release();
    return sequence;
  }
  const bool call_with_outputs = is_procedure_name(context, h) || h == mir_builtin(context, mps_builtin::output_binding) ||
                                 h == mir_builtin(context, mps_builtin::variable_or_call_outputs);
  if (call_with_outputs) {
    const term_node* list = s->count > 1 ? mps_operand(s, 1) : nullptr;
    if (list == nullptr || !mps_is_application(list)) return term;
    // An indexed result list wraps the actual list of outputs as its operand 1, so one level is
    // taken off.
    if (mps_head_constant(list) == mir_builtin(context, mps_builtin::result_list_indexed) && list->count > 1) {
      list = mps_operand(list, 1);
    }
    unsigned long shown = 0;
    // Counts before building, so that the sequence can be made with its exact size. For the
    // outputs [a, %T1, b.c], `shown` is 2 and the sequence gets 3 operands: the call, the display
    // of a and the display of b.
    for (std::uint32_t i = 1; i < list->count; ++i) shown += !is_temporary_variable(mps_operand(list, i));
    if (shown == 0) return term;
    term_node* sequence = mir_new_headed_application(ir, position, shown + 1, mir_common(context, mps_common::sequence));
    mir_term_owner owned_sequence(ir, sequence);
    mir_append(ir, sequence, term);
    try {
      for (std::uint32_t i = 1; i < list->count; ++i) {
        const term_node* operand = mps_operand(list, i);
        if (is_temporary_variable(operand)) continue;
        const term_node* variable = assigned_variable(operand);
        mir_append(ir, sequence, variable != nullptr ? display_variable(context, variable) : nullptr);
      }
    } catch (...) {
      // The term stays the caller's.
      sequence->operands[1] = nullptr;
      term->parent = nullptr;
      throw;
    }
    owned_sequence.release();
    // The sequence ends up with the position of the term it starts with, whatever position was
    // passed in.
    mps_set_position(sequence, mps_position(mps_operand(sequence, 1)));
    return sequence;
  }
  if (h == mir_common(context, mps_common::sequence) && s->count > 1) {
    // Only the last statement of a sequence gives its value, so the display is added there. For
    // (t; x = 1) the result is (t; (x = 1; display x)). The statement is detached first, because
    // the recursive call may place it under a new parent.
    term_node* last = mps_operand(s, s->count - 1);
    s->operands[s->count - 1] = nullptr;
    last->parent = nullptr;
    term_node* shown = nullptr;
    try {
      shown = display_assigned_variables(context, last, position);
    } catch (...) {
      // Puts the statement back unchanged, so the caller gets the whole sequence back when the
      // display raises.
      mps_put_operand(s, s->count - 1, last);
      throw;
    }
    mps_put_operand(s, s->count - 1, shown);
    // The sequence was changed in place, so the original term is returned with any input warp
    // still around it.
    return term;
  }
  return term;
}

namespace {

// Whether `c` is a builtin constant: the statement forms, the assignments,
// the reads and the sequence that the display tells apart all are, so a head
// of any other type (a call's procedure or function constant) is none of them.
bool is_builtin_constant(const _constant* c) { return c != nullptr && c->type->code == mps_code_builtin; }

// A shown value of a dot or brace reference that goes to ans prints it:
// the head of `s`, a function constant `h` over `_dot` or `_brace`, becomes
// the printing one.
template <class T>
void show_printing_head(_M_to_IR_T<T>* context, term_node* s, const _constant* h) {
  // Only function constants of the ans type have a printing counterpart; any other head is left as
  // it is.
  if (h == nullptr || h->type != mps_builtin_type(context->builtin_context, mps_builtin::m_ans_function_type)) return;
  // A procedure's name is its text, read in place; only other constants
  // need the name lookup. The names looked for start with '_'.
  const _constant* procedure = procedure_inside(h);
  const char* name = procedure == nullptr                         ? ""
                     : procedure->type->code == mps_code_procedure ? procedure->value.string.chars
                                                                   : mps_constant_to_name(context->type_io_context, procedure);
  if (name[0] != '_') return;
  // `_dot` becomes `_print_ans_dot` and `_brace` becomes `_print_ans_brace`; other names that
  // begin with '_' keep their head.
  const char* replacement = std::strcmp(name, "_dot") == 0     ? "_print_ans_dot"
                            : std::strcmp(name, "_brace") == 0 ? "_print_ans_brace"
                                                               : nullptr;
  if (replacement == nullptr) return;
  _constant* printer = mir_new_procedure_constant_narrow(context, replacement);
  // The replacement has the same type as the old head, so only the procedure inside differs. The
  // local constant is deleted after the replacement, which still needs it.
  _constant* function = mps_new_constant(context->type_context, h->type, &printer);
  mps_replace_constant_in_constant_term(context->ir_context, mps_head(s), function);
  mps_delete_constant(context->type_context, function);
}

template <class T>
[[noreturn, gnu::cold, gnu::noinline]] void report_call_of_non_function(_M_to_IR_T<T>* context, term_node* s) {
  // The location is that of the head, not of the whole statement.
  mxErrMsgId(lt::mir_error_call_of_non_function(mir_location_text(context, mps_position(mps_head(s)))));
}

// The treatment of an expression statement whose value is an application of
// a builtin headed `h`, or null when it is the general one (the value goes
// to ans). `s` is the value without its input warp; `show` may be cleared.
template <class T>
term_node* display_builtin_result(_M_to_IR_T<T>* context, term_node* term, term_node* s, const _constant* h,
                                  unsigned long p, bool& show) {
  _ir_context* ir = context->ir_context;
  if (h == mir_common(context, mps_common::sequence) && s->count > 1) {
    // A sequence that begins by assigning a "%T" variable is classified by its last operand, which
    // is its value. Only the local `s` and `h` move on to it; `term` still stands for the whole
    // sequence and is what gets wrapped or returned.
    const term_node* first = mps_operand(s, 1);
    if (mps_head_constant(first) == mir_builtin(context, mps_builtin::assign) && first->count > 1 &&
        mps_is_variable_term(mps_operand(first, 1)) &&
        std::strncmp(mps_operand(first, 1)->variable->name, "%T", 2) == 0) {
      s = mps_operand(s, s->count - 1);
      h = mps_head_constant(s);
    }
  }
  // This follows the step above, so such a form is also caught at the end of a sequence.
  if (is_builtin(context, h, {mps_builtin::form_132, mps_builtin::form_133, mps_builtin::form_134,
                              mps_builtin::form_135})) {
    report_call_of_non_function(context, s);
  }
  // These two forms count as quiet only when their first operand is the no_ans constant; without
  // it they fall through to the general treatment.
  const bool quiet = is_builtin(context, h, {mps_builtin::form_130, mps_builtin::form_131}) && s->count >= 2 &&
                     mps_is_constant_term(mps_operand(s, 1)) &&
                     mps_operand(s, 1)->constant == mir_common(context, mps_common::no_ans);
  // `show` is a reference, so clearing it here also makes display_result choose the assignment to
  // ans that does not print. A sequence that was not unwrapped above is cleared in this way.
  if (show) show = !quiet && h != mir_common(context, mps_common::sequence);
  // These heads assign their own variables or call something with outputs, so no assignment to ans
  // is put around them; they only gain displays when shown.
  if (quiet ||
      is_builtin(context, h, {mps_builtin::assign, mps_builtin::indexassign, mps_builtin::indexassign_script,
                              mps_builtin::deletion, mps_builtin::variable_or_call_outputs, mps_builtin::brace_i,
                              mps_builtin::form_136, mps_builtin::output_binding}) ||
      is_procedure_name(context, h)) {
    return show ? display_assigned_variables(context, term, p) : term;
  }
  // When shown, the application gets three operands: ans, the term and the name of the handle
  // variable. Otherwise the third is left out and the head is the form that does not print.
  if (h != mir_builtin(context, mps_builtin::variable_or_call) &&
      mps_is_application_of_at(context->builtin_context, s)) {
    term_node* app = mir_new_headed_application(
        ir, p, 3,
        mir_builtin(context, show ? mps_builtin::assign_print_ans_variable : mps_builtin::assign_ans_variable));
    mir_term_owner owned(ir, app);
    mir_append(ir, app, mps_ans_variable_term(context, p));
    term_node* handle_name = nullptr;
    if (show) {
      // The name's text is made before the term is appended, so a raise here deletes the new
      // application while the term is still the caller's.
      const term_node* handle = mps_operand(s, 1);
      handle_name = mps_make_constant_string_term(context->common_context, mps_position(handle),
                                                  handle->variable->name);
    }
    mir_append(ir, app, term);
    if (handle_name != nullptr) mir_append(ir, app, handle_name);
    return owned.release();
  }
  // The value of a sequence that evaluates into a temporary is its last
  // statement's, whose head may be a function constant.
  if (show) show_printing_head(context, s, h);
  // Null tells display_result to assign the value to ans, using `show` as it stands now.
  return nullptr;
}

}  // namespace

template <class T>
term_node* display_result(_M_to_IR_T<T>* context, term_node* term, bool show) {
  _ir_context* ir = context->ir_context;
  // The input warp is removed only for looking at the head; what is wrapped or returned is the
  // full term.
  term_node* s = mps_strip_warp_input(context->builtin_context, term);
  const unsigned long p = mps_position(term);
  if (mps_is_application(s)) {
    const _constant* h = mps_head_constant(s);
    if (is_builtin_constant(h)) {
      // A null result means that no special form applied, and control goes on to the assignment to
      // ans below.
      if (term_node* treated = display_builtin_result(context, term, s, h, p, show)) return treated;
    } else if (is_procedure_name(context, h)) {
      // A procedure call keeps its own outputs and gets no assignment to ans.
      return show ? display_assigned_variables(context, term, p) : term;
    } else if (show) {
      show_printing_head(context, s, h);
    }
  }
  // Read after the classification, because `show` may have been cleared there.
  term_node* app = mir_new_headed_application(
      ir, p, 2, mir_builtin(context, show ? mps_builtin::assign_print_ans : mps_builtin::assign_ans));
  mir_term_owner owned(ir, app);
  mir_append(ir, app, mps_ans_variable_term(context, p));
  // The term is appended last, so that a raise while the ans operand is being made does not delete
  // it along with the application.
  mir_append(ir, app, term);
  return owned.release();
}

#define MFE_M2IR_DISPLAY(T)                                                                     \
  template term_node* display_result<T>(_M_to_IR_T<T>*, term_node*, bool);                      \
  template term_node* display_assigned_variables<T>(_M_to_IR_T<T>*, term_node*, unsigned long); \
  template term_node* display_variable<T>(_M_to_IR_T<T>*, const term_node*);                    \
  template term_node* named_variable_application<T>(_M_to_IR_T<T>*, term_node*);                       \
  template term_node* named_variable_application<T>(_M_to_IR_T<T>*, term_node*, const _symbol_entry_T<T>*);
// Both character types are instantiated here because the bodies are not in the header.
MFE_M2IR_DISPLAY(char)
MFE_M2IR_DISPLAY(char16_t)
#undef MFE_M2IR_DISPLAY
