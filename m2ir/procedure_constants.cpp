#include "m2ir/procedure_constants.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <ir/ir_constants.h>
#include <ir/ir_terms.h>
#include <ir/ir_variables.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/context_memory.h"
#include "m2ir/messages.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
const _type* builtin_type(_M_to_IR_T<T>* context, mps_builtin entry) {
  return mps_builtin_type(context->builtin_context, entry);
}

// The member of `procedure` in the called procedures, entered when missing.
template <class T>
mir_called_procedure& record_called_procedure(_M_to_IR_T<T>* context, _constant* procedure) {
  return context->called_procedures.record(procedure);
}

// A new function constant of `type` over `procedure`, kept in `*cached` (a
// reference of the table's) for every later call head of that procedure;
// borrowed. Out of line: most call heads find the constant made.
template <class T>
[[gnu::noinline]] _constant* new_cached_function_constant(_M_to_IR_T<T>* context, _constant* procedure,
                                                          _constant** cached, mps_builtin type) {
  *cached = mps_new_constant(context->type_context, builtin_type(context, type), &procedure);
  return *cached;
}

// The head constant of a call of `member`'s procedure, borrowed: the table
// holds the procedure and its function constants.
template <class T>
_constant* member_head_constant(_M_to_IR_T<T>* context, mir_called_procedure& member) {
  if (context->expression_level >= 0) {
    if (member.function != nullptr) return member.function;
    return new_cached_function_constant(context, member.procedure, &member.function, mps_builtin::m_function_type);
  }
  if (context->lhs_node != nullptr && context->lhs_node->node.count != 0) return member.procedure;
  if (member.ans_function != nullptr) return member.ans_function;
  return new_cached_function_constant(context, member.procedure, &member.ans_function,
                                      mps_builtin::m_ans_function_type);
}

}  // namespace

template <class T>
void mir_initialize_called_procedures(_M_to_IR_T<T>* context) {
  context->called_procedures.init(context->memory_context, context->type_context);
  context->called_procedures.end_translation();
}

template <class T>
_constant* mir_procedure_name_constant(_M_to_IR_T<T>* context, const char* name) {
  const mps_string_value value{name, std::strlen(name)};
  return mps_new_constant(context->type_context, builtin_type(context, mps_builtin::procedure_type), &value);
}

template <class T>
_constant* mir_new_procedure_constant_narrow(_M_to_IR_T<T>* context, const char* name) {
  // Both tables hold a reference until the translation ends.
  _constant* procedure = context->procedure_names.text_of(name);
  record_called_procedure(context, procedure);
  return procedure;
}

template <class T>
_constant* mps_new_procedure_constant(_M_to_IR_T<T>* context, const T* name) {
  return mir_new_procedure_constant_narrow(context, mir_narrow_name(context, name));
}

template <class T>
_constant* mps_function_constant(_M_to_IR_T<T>* context, term_node* term, _constant* procedure) {
  const _constant* head = mps_head_constant(term);
  const bool assigns_ans =
      head != nullptr && (head == mps_builtin_constant(context->builtin_context, mps_builtin::assign_ans) ||
                          head == mps_builtin_constant(context->builtin_context, mps_builtin::assign_print_ans));
  const _type* type =
      builtin_type(context, assigns_ans ? mps_builtin::m_ans_function_type : mps_builtin::m_function_type);
  return mps_new_constant(context->type_context, type, &procedure);
}

template <class T>
_constant* mir_anonymous_procedure_constant(_M_to_IR_T<T>* context, const T* name) {
  _constant* procedure = context->procedure_names.text_of_anonymous(mir_narrow_name(context, name));
  context->called_procedures.record_anonymous(procedure);
  return procedure;
}

namespace {

// mps_new_function_entry, for a generated name of an anonymous function when
// `anonymous`.
template <class T>
_symbol_entry_T<T>* new_function_entry(_constant** procedure, _M_to_IR_T<T>* context, const T* name, bool anonymous) {
  auto* entry = mir_new_entry(context);
  entry->name = name;
  entry->constant = nullptr;
  _symbol_entry_T<T>** slot = nullptr;
  try {
    // The name has no entry: no search for it before the insertion.
    slot = mir_insert_symbol(context, name, entry);
    _constant* c =
        anonymous ? mir_anonymous_procedure_constant(context, name) : mps_new_procedure_constant(context, name);
    mps_push_entry(context, entry, name, nullptr, nullptr, mps_copy_constant(context->type_context, c), 0,
                   context->static_level, nullptr);
    _called_M_function_entries_T<T>* list = context->function_list;
    if (list->count == list->capacity) {
      // Lists start with room_entries of room and a scope that calls more calls many:
      // the first growth goes to kGrownEntries at once.
      constexpr std::uint32_t kGrownEntries = 16;
      const std::uint32_t capacity = std::max(2 * list->capacity, kGrownEntries);
      if (list->entries == list->room) {
        auto* grown = mir_allocate_array<_symbol_entry_T<T>*>(context->memory_context, capacity);
        std::copy_n(list->room, list->count, grown);
        list->entries = grown;
      } else {
        list->entries = mir_reallocate_array(context->memory_context, list->entries, capacity);
      }
      list->capacity = capacity;
    }
    list->entries[list->count++] = entry;
    entry->listed = true;
    *procedure = c;
  } catch (...) {
    // Leave no entry in the table that points at the freed block.
    mps_delete_constant(context->type_context, entry->constant);
    if (slot != nullptr) mir_remove_symbol(context, slot);
    mir_free_entry(context, entry);
    throw;
  }
  return entry;
}

}  // namespace

template <class T>
_symbol_entry_T<T>* mps_new_function_entry(_constant** procedure, _M_to_IR_T<T>* context, const T* name) {
  return new_function_entry(procedure, context, name, false);
}

template <class T>
_constant* mps_new_M_procedure_constant(std::type_identity_t<_symbol_entry_T<T>**> entry_out, _M_to_IR_T<T>* context,
                                        const T* name, unsigned long position, bool) {
  _constant* procedure = nullptr;
  if (entry_out != nullptr) {
    *entry_out = mps_new_function_entry(&procedure, context, name);
    return procedure;
  }
  return mir_procedure_constant_of(context, mir_symbol_entry(context, name), name, position);
}

template <class T>
_constant* mir_procedure_constant_of(_M_to_IR_T<T>* context, _symbol_entry_T<T>* entry, const T* name,
                                     unsigned long position) {
  if (entry == nullptr) {
    _constant* procedure = nullptr;
    mps_new_function_entry(&procedure, context, name);
    return procedure;
  }
  constexpr std::uint32_t undecided = mir_symbol_not_workspace | mir_symbol_may_be_loaded | mir_symbol_ambiguous |
                                      mir_symbol_dotted_head | mir_symbol_prefix;
  if (entry->variable != nullptr && entry->typed && (entry->flags & undecided) == 0 &&
      !context->is_script_file && context->file_name != nullptr) {
    mxErrMsgId(lt::mir_error_function_handle_with_variable_name(mir_location_text(context, position),
                                                                mir_narrow_argument(name)));
  }
  if (entry->constant != nullptr) return entry->constant;
  if ((entry->flags & mir_symbol_prefix) != 0) {
    // A prefix names a package or class, not a function the code calls.
    entry->constant = mir_procedure_name_constant(context, mir_narrow_name(context, name));
  } else {
    entry->constant = mps_copy_constant(context->type_context, mps_new_procedure_constant(context, name));
  }
  return entry->constant;
}

template <class T>
_constant* mir_anonymous_procedure_constant_of(_M_to_IR_T<T>* context, const T* name, unsigned long position) {
  _symbol_entry_T<T>* entry = mir_symbol_entry(context, name);
  if (entry != nullptr) return mir_procedure_constant_of(context, entry, name, position);
  _constant* procedure = nullptr;
  new_function_entry(&procedure, context, name, true);
  return procedure;
}

template <class T>
const T* mps_make_fname(_M_to_IR_T<T>* context, const T* name) {
  const _function_frame_T* frame = context->function_frame;
  if (frame == nullptr || frame->variable == nullptr) return name;
  std::basic_string<T> text(context->to_T(frame->variable->name));
  text += T('/');
  text += name;
  return context->intern_name(text.c_str());
}

term_node* mps_new_top_level_abstraction(_ir_context* ir, variable_node* function, M_FUNCTION_TYPE kind,
                                         int input_count, variable_node** inputs, unsigned input_attribute,
                                         int output_count, variable_node** outputs, unsigned output_attribute,
                                         term_node* body, unsigned long position) {
  _M_function_annotation* annotation =
      mps_new_M_function_annotation(ir, nullptr, input_count, inputs, nullptr, output_count, outputs, kind);
  auto* old = static_cast<_M_function_annotation*>(mps_get_variable_source_annotation(ir, function));
  if (old != nullptr) {
    // What the function variable learnt before its definition was built:
    // its kind (external, event) and the output-count marker.
    mps_set_function_kind(annotation, mps_function_kind(old));
    annotation->flags = (annotation->flags & ~3u) | (old->flags & 3u);
    mps_delete_M_function_annotation(ir, old);
  }
  mps_set_input_attribute(annotation, input_attribute);
  mps_set_output_attribute(annotation, output_attribute);
  mps_set_variable_source_annotation(ir, function, annotation);
  return mps_new_abstraction(ir, position, static_cast<unsigned long>(input_count), inputs, body);
}

// Every call head comes here: one copy of the record and of the choice of
// the head's constant, which the many kinds of call share, stays in the
// instruction cache better than a copy inlined in each.
template <class T>
[[gnu::noinline]] _constant* mir_call_head_constant(_M_to_IR_T<T>* context, _constant* procedure) {
  return member_head_constant(context, record_called_procedure(context, procedure));
}

template <class T>
_constant* mir_call_head_constant_narrow(_M_to_IR_T<T>* context, const char* name) {
  return mir_call_head_constant(context, context->procedure_names.text_of(name));
}

template <class T>
_constant* mir_call_head_constant_literal(_M_to_IR_T<T>* context, const char* literal) {
  return mir_call_head_constant(context, context->procedure_names.text_of_literal(literal));
}

template <class T>
mir_called_procedure& mir_record_called_literal(_M_to_IR_T<T>* context, const char* literal) {
  return record_called_procedure(context, context->procedure_names.text_of_literal(literal));
}

template <class T>
_constant* mir_literal_function_constant(_M_to_IR_T<T>* context, const char* literal, bool ans) {
  mir_called_procedure& member = mir_record_called_literal(context, literal);
  _constant** held = ans ? &member.ans_function : &member.function;
  if (*held != nullptr) return *held;
  return new_cached_function_constant(context, member.procedure, held,
                                      ans ? mps_builtin::m_ans_function_type : mps_builtin::m_function_type);
}

template <class T>
term_node* new_procedure_constant_term(_M_to_IR_T<T>* context, _constant* procedure, unsigned long position) {
  // The term takes its own reference.
  return mps_new_constant_term(context->ir_context, position, mir_call_head_constant(context, procedure));
}

#define MFE_M2IR_PROCEDURES(T)                                                                                \
  template void mir_initialize_called_procedures<T>(_M_to_IR_T<T>*);                                          \
  template _constant* mir_procedure_name_constant<T>(_M_to_IR_T<T>*, const char*);                            \
  template _constant* mir_new_procedure_constant_narrow<T>(_M_to_IR_T<T>*, const char*);                      \
  template MFE_API _constant* mps_new_procedure_constant<T>(_M_to_IR_T<T>*, const T*);                        \
  template _constant* mir_anonymous_procedure_constant<T>(_M_to_IR_T<T>*, const T*);                          \
  template _constant* mir_anonymous_procedure_constant_of<T>(_M_to_IR_T<T>*, const T*, unsigned long);       \
  template MFE_API _constant* mps_function_constant<T>(_M_to_IR_T<T>*, term_node*, _constant*);               \
  template MFE_API _symbol_entry_T<T>* mps_new_function_entry<T>(_constant**, _M_to_IR_T<T>*, const T*);      \
  template MFE_API _constant* mps_new_M_procedure_constant<T>(_symbol_entry_T<T>**, _M_to_IR_T<T>*, const T*, \
                                                              unsigned long, bool);                           \
  template _constant* mir_procedure_constant_of<T>(_M_to_IR_T<T>*, _symbol_entry_T<T>*, const T*, unsigned long);  \
  template MFE_API const T* mps_make_fname<T>(_M_to_IR_T<T>*, const T*);                                      \
  template term_node* new_procedure_constant_term<T>(_M_to_IR_T<T>*, _constant*, unsigned long);          \
  template _constant* mir_call_head_constant<T>(_M_to_IR_T<T>*, _constant*);                               \
  template _constant* mir_call_head_constant_narrow<T>(_M_to_IR_T<T>*, const char*);                      \
  template _constant* mir_call_head_constant_literal<T>(_M_to_IR_T<T>*, const char*); \
  template mir_called_procedure& mir_record_called_literal<T>(_M_to_IR_T<T>*, const char*); \
  template _constant* mir_literal_function_constant<T>(_M_to_IR_T<T>*, const char*, bool);
MFE_M2IR_PROCEDURES(char)
MFE_M2IR_PROCEDURES(char16_t)
#undef MFE_M2IR_PROCEDURES
