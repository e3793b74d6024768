#include "m2ir/handlers/captured_variables.h"

#include <algorithm>

#include <ir/ir_term.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/context_memory.h"
#include "m2ir/messages.h"
#include "m2ir/reference_rewriting.h"
#include "m2ir/stack_room.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
bool is_application_of(const _M_to_IR_T<T>* context, const term_node* t, mps_builtin entry) {
  const _constant* head = mps_head_constant(t);
  return head != nullptr && head == mps_builtin_constant(context->builtin_context, entry);
}

// A named read of a variable: the read is its operand 1.
template <class T>
bool is_named_read(const _M_to_IR_T<T>* context, const term_node* t) {
  return is_application_of(context, t, mps_builtin::input_variable_value) ||
         is_application_of(context, t, mps_builtin::variable_value);
}

// The variable a captured value reads.
template <class T>
const variable_node* read_variable(const _M_to_IR_T<T>* context, const term_node* value) {
  if (is_named_read(context, value) && value->count > 1) value = value->operands[1];
  if (!mps_is_application(value) || value->count < 2 || !mps_is_variable_term(value->operands[1])) return nullptr;
  return value->operands[1]->variable;
}

// A variable the pass leaves alone: an input of the anonymous function, a
// variable captured already, or a statement temporary.
template <class T>
bool is_own_variable(const _M_to_IR_T<T>* context, const variable_node* v) {
  if (v->annotation == mps_builtin_type(context->builtin_context, mps_builtin::array_type)) return true;
  return v->name != nullptr && v->name[0] == '%' && v->name[1] == 'T';
}

template <class T>
[[noreturn, gnu::noinline, gnu::cold]] void raise_complicated_parse(_M_to_IR_T<T>* context, const term_node* t) {
  mxErrMsgId(lt::m_complicated_parse(mir_location_text(context, mps_position(t))));
}

// The walk stops where the stack runs low, instead of overflowing it. The
// check is inline: it runs at every term of the walk.
template <class T>
void check_room(_M_to_IR_T<T>* context, const term_node* t) {
  if (!mir_stack_has_room()) [[unlikely]] raise_complicated_parse(context, t);
}

template <class T>
int capture_variable_term(_M_to_IR_T<T>* context, term_node* t, mir_captures* captures, bool rewrite) {
  _ir_context* ir = context->ir_context;
  variable_node* x = t->variable;
  if (is_own_variable(context, x)) return 0;
  if (context->is_script_file && context->parfor_depth == 0) return -1;
  term_node* read = t->parent;
  if (read == nullptr) return -1;

  // The read and, around it, its named form go together.
  const bool named = read->parent != nullptr && is_named_read(context, read->parent);
  term_node* outer = named ? read->parent : read;
  const int levels = named ? 2 : 1;

  for (std::uint32_t j = 0; j < captures->count(); ++j) {
    if (read_variable(context, captures->values()[j]) != x) continue;
    mps_replace_variable_in_variable_term(ir, t, captures->variables()[j]);
    for (std::uint32_t i = 0; i < read->count; ++i) {
      if (read->operands[i] == t) read->operands[i] = nullptr;
    }
    t->parent = nullptr;
    mps_replace_term(ir, outer, t);
    mps_delete_term_recursively(ir, outer);
    return levels;
  }

  if (outer->parent != nullptr && is_application_of(context, outer->parent, mps_builtin::variable_or_call)) {
    if (!rewrite) return -1;
    // A name that may be a function is one here: the term becomes its call,
    // which is walked in turn. The variable-or-call term is gone, so the
    // walk returns past it.
    term_node* call = outer->parent;
    rewrite_references(context, x, &call, mir_rewrite_as_function);
    if (replace_captured_variables(context, call, captures, true) < 0) return -1;
    return levels + 1;
  }

  // The room for the pair first: nothing below raises once the variable is made.
  captures->reserve_one();
  variable_node* captured = mps_new_variable_with_annotation(
      ir, mps_builtin_type(context->builtin_context, mps_builtin::array_type), x->name);
  term_node* replacement;
  try {
    replacement = mps_new_variable_term(ir, mps_position(t), captured);
  } catch (...) {
    mps_delete_variable(ir, captured);
    throw;
  }
  // The term holds a reference of its own; the captures take the first.
  captures->push(outer, captured);
  mps_replace_term(ir, outer, replacement);
  return levels;
}

}  // namespace

void mir_captures::release() noexcept {
  for (std::uint32_t i = 0; i < count_; ++i) {
    if (owns_values_) mps_delete_term_recursively(ir_, values_[i]);
    if (owns_variables_) mps_delete_variable(ir_, variables_[i]);
  }
}

void mir_captures::free_storage() noexcept {
  ut_mem_free(memory_, values_);
  ut_mem_free(memory_, variables_);
}

void mir_captures::grow() {
  const std::uint32_t room = 2 * capacity_;
  term_node** values = mir_allocate_array<term_node*>(memory_, room);
  variable_node** variables;
  try {
    variables = mir_allocate_array<variable_node*>(memory_, room);
  } catch (...) {
    ut_mem_free(memory_, values);
    throw;
  }
  std::copy(values_, values_ + count_, values);
  std::copy(variables_, variables_ + count_, variables);
  if (values_ != usual_values_) free_storage();
  values_ = values;
  variables_ = variables;
  capacity_ = room;
}

template <class T>
int replace_captured_variables(_M_to_IR_T<T>* context, term_node* term, mir_captures* captures, bool rewrite) {
  if (term == nullptr) return 0;
  check_room(context, term);
  if (mps_is_application(term)) {
    for (std::uint32_t i = 0; i < term->count; ++i) {
      term_node* operand = term->operands[i];
      if (operand == nullptr) continue;
      // A constant reads no variable: the walk does not enter it. A variable
      // term is captured here, without a call of the walk for it.
      int r;
      switch (mps_kind(operand)) {
        case mps_constant_term:
          continue;
        case mps_variable_term:
          check_room(context, operand);
          r = capture_variable_term(context, operand, captures, rewrite);
          break;
        default:
          r = replace_captured_variables(context, operand, captures, rewrite);
          break;
      }
      if (r < 0) return -1;
      if (r > 0) return r - 1;
    }
    return 0;
  }
  if (mps_is_abstraction(term)) {
    return replace_captured_variables(context, term->body, captures, rewrite) < 0 ? -1 : 0;
  }
  if (mps_is_variable_term(term)) return capture_variable_term(context, term, captures, rewrite);
  return 0;
}

template <class T>
void strip_variable_or_call(_M_to_IR_T<T>* context, term_node** place) {
  _ir_context* ir = context->ir_context;
  term_node* t = *place;
  while (mps_is_abstraction(t)) {
    place = &t->body;
    t = *place;
  }
  if (!mps_is_application(t)) return;
  check_room(context, t);
  if (is_application_of(context, t, mps_builtin::variable_or_call) && t->count > 1) {
    term_node* value = t->operands[1];
    t->operands[1] = nullptr;
    value->parent = t->parent;
    *place = value;
    mps_delete_term_recursively(ir, t);
    return;
  }
  for (std::uint32_t i = 0; i < t->count; ++i) {
    if (t->operands[i] != nullptr) strip_variable_or_call(context, &t->operands[i]);
  }
}

#define MFE_M2IR_CAPTURES(T)                                                                                  \
  template int replace_captured_variables<T>(_M_to_IR_T<T>*, term_node*, mir_captures*, bool); \
  template void strip_variable_or_call<T>(_M_to_IR_T<T>*, term_node**);
MFE_M2IR_CAPTURES(char)
MFE_M2IR_CAPTURES(char16_t)
#undef MFE_M2IR_CAPTURES
