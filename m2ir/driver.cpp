#include "m2ir/driver.h"

#include <cstring>

#include <fl/scope_guard.h>
#include <ir/ir_constants.h>
#include <ir/ir_terms.h>
#include <ir/ir_variables.h>

#include "frontend/text/text_utils.h"
#include "m2ir/context_memory.h"
#include "m2ir/dispatcher.h"
#include "m2ir/pragmas.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/stack_room.h"
#include "m2ir/symbol_table.h"

namespace {

// The kind of the driver's node of pending outputs: one past the last rule.
constexpr std::uint32_t pending_outputs_kind = kMNonTerminalCount;

// The called-procedure constants of the translation, in a new array sorted
// by name (the caller's array is empty).
template <class T>
void hand_out_called_procedures(_M_to_IR_T<T>* context, unsigned long* count, _constant*** constants) {
  const std::uint32_t n = context->called_procedures.count();
  if (n == 0) return;
  auto* array = mir_allocate_array<_constant*>(context->memory_context, n);
  *constants = array;
  context->called_procedures.sort_by_name();
  unsigned long filled = 0;
  context->called_procedures.for_each(
      [&](_constant* c) { array[filled++] = mps_copy_constant(context->type_context, c); });
  *count = filled;
}

// The pragma tokens of the records, in a new array; none (null) for none.
template <class T>
void hand_out_pragma_tokens(_M_to_IR_T<T>* context, const _compiler_pragma_T* records, std::uint64_t count,
                            unsigned long* pragma_count, M_token_T<T>** pragmas) {
  if (count == 0) return;
  auto* tokens = mir_allocate_array<M_token_T<T>>(context->memory_context, count);
  if constexpr (std::is_same_v<T, char>) {
    for (std::uint64_t i = 0; i < count; ++i) tokens[i] = records[i].token;
  }
  *pragma_count = count;
  *pragmas = tokens;
}

// The variable the result binds first: that of the abstraction at its head
// (for a script, statement or expression: the code's function variable).
variable_node* result_binding(term_node* result) {
  if (!mps_is_application(result) || result->count == 0) return nullptr;
  term_node* head = mps_head(result);
  return mps_is_abstraction(head) && head->count > 0 ? head->variables[0] : nullptr;
}

// The lists of generated definitions of one translation, on the driver's
// stack: the context points at them while the driver runs, and whatever
// they still hold when it leaves is deleted with them.
// Whether a temporary of the context still holds a term (the next
// translation deletes it).
template <class T>
bool holds_temporaries(const _M_to_IR_T<T>* context) {
  for (std::int32_t i = 0; i < context->temporaries_capacity; ++i) {
    if (context->temporaries[i].term != nullptr) return true;
  }
  return false;
}

template <class T>
class definition_lists {
 public:
  explicit definition_lists(_M_to_IR_T<T>* context) : context_(context) {
    _ir_context* ir = context->ir_context;
    // With no room the lists allocate nothing, so making them cannot fail.
    mps_initialize_variable_list(ir, &generated_variables_, 0);
    mps_initialize_term_list(ir, &generated_definitions_, 0);
    mps_initialize_variable_list(ir, &support_variables_, 0);
    mps_initialize_term_list(ir, &support_definitions_, 0);
    context->generated_function_variables = &generated_variables_;
    context->generated_function_definitions = &generated_definitions_;
    context->support_function_variables = &support_variables_;
    context->support_function_definitions = &support_definitions_;
  }
  definition_lists(const definition_lists&) = delete;
  definition_lists& operator=(const definition_lists&) = delete;
  ~definition_lists() { release(); }

  void release() noexcept {
    if (context_ == nullptr) return;
    _ir_context* ir = context_->ir_context;
    context_->generated_function_variables = context_->support_function_variables = nullptr;
    context_->generated_function_definitions = context_->support_function_definitions = nullptr;
    mps_delete_term_list_CPP(ir, &support_definitions_);
    mps_delete_term_list_CPP(ir, &generated_definitions_);
    mps_delete_variable_list(ir, &support_variables_);
    mps_delete_variable_list(ir, &generated_variables_);
    context_ = nullptr;
  }

 private:
  _M_to_IR_T<T>* context_;
  _variable_list generated_variables_{};
  _term_list generated_definitions_{};
  _variable_list support_variables_{};
  _term_list support_definitions_{};
};

}  // namespace

template <class T>
term_node* convert_M_to_IR(bool* is_script_file, variable_node** result_variable,
                           unsigned long* function_position_count, unsigned long** function_positions,
                           unsigned long* pragma_count, M_token_T<T>** pragmas, unsigned long* called_function_count,
                           _constant*** called_functions, _M_parse_tree_T<T>** parse_tree, _M_to_IR_T<T>* context,
                           const T* code_name, const T* file_name, const mir_source_unit<T>* text, unsigned long length,
                           ParserGoal goal, unsigned level, typename fn_each_visible_name_T<T>::type each_visible_name,
                           void* each_visible_name_data, typename fn_is_function_T<T>::type is_function,
                           void* is_function_data, void* is_function_data2,
                           typename fn_find_class_T<T>::type find_class, typename fn_is_variable_T<T>::type is_variable,
                           void* is_variable_data, int output_count, typename fn_is_method_T<T>::type is_method,
                           bool is_pcode_file) {
  _memory_context* memory = context->memory_context;
  _ir_context* ir = context->ir_context;
  PARSER_T<T>* parser = context->parser;
  const T* source = reinterpret_cast<const T*>(text);

  // Parse.
  parser->set_buffer(text, length, file_name, kGoalStatements);
  context->pragma_context.buffer_base = source;
  context->pragma_context.record_count = 0;
  *is_script_file = false;
  context->is_pcode_file = is_pcode_file;
  context->pragma_context.use_given_position = is_pcode_file;
  parser->lexer.positions_are_lines = is_pcode_file;
  // Whether this translation's terms will be the only ones of the IR
  // context (nothing else holds any now).
  context->whole_result = nullptr;
  const bool terms_alone = mps_ir_live_counts(ir).terms == 0;
  _M_parse_tree_T<T>* root = parser->parse(goal);
  // Comments are collected only while the parser reads this text.
  context->pragma_context.buffer_base = nullptr;
  if (root == nullptr) {
    parser->issue_error();
    return nullptr;
  }
  *is_script_file = parser->is_a_script();

  std::uint64_t record_count = 0;
  std::uint64_t spare_count = 0;
  _compiler_pragma_T* records = mps_extract_pragmas(&record_count, &spare_count, &context->pragma_context);
  fl::util::scope_guard release_records([memory, records] { ut_mem_free(memory, records); });

  *pragma_count = 0;
  *pragmas = nullptr;
  *function_position_count = 0;
  *function_positions = nullptr;
  *called_function_count = 0;
  *called_functions = nullptr;

  // Reset the context for this translation.
  context->file_name = file_name;
  context->code_name = code_name;
  context->function_frame = nullptr;
  context->anonymous_function_count = 0;
  context->body_variables = nullptr;
  context->body_terms = nullptr;
  context->outermost_anonymous_function = nullptr;
  context->source_text = source;
  context->source_length = length;
  context->line_starts.reset();  // the buffer may hold a new text at the same place
  context->parse_root = root;
  context->is_script_file = *is_script_file;
  context->statement_goal_mode = false;
  mir_close_import_scopes(context);

  // Pending outputs: a node on this stack whose child count is the number
  // of outputs asked for. It never outlives this call.
  _M_parse_tree_T<T> pending{};
  context->lhs_node = nullptr;
  if (output_count == 0) {
    const bool value_goal = root->is_interior() && (root->node.kind == Tremlock || root->node.kind == ExprGoal ||
                                                    root->node.kind == Expression_2);
    context->expression_level = value_goal ? -1 : 0;
  } else if (output_count == 1) {
    context->expression_level = 1;
  } else {
    context->expression_level = -1;
    pending.set_tag(kPtInterior);
    pending.node.kind = pending_outputs_kind;
    pending.node.count = output_count;
    pending.node.children = nullptr;
    context->lhs_node = &pending;
    context->lhs_position = 0;
    context->lhs_data = 0;
  }
  fl::util::scope_guard forget_pending([context] { context->lhs_node = nullptr; });

  mps_initialize_static_levels(context, level + (file_name == nullptr ? 3u : 0u));

  // The dispatcher checks the stack's room against the context's copy of
  // this thread's floor while the translation runs here.
  const std::uintptr_t enclosing_floor = context->stack_floor;
  context->stack_floor = mir_stack_floor != 0 ? mir_stack_floor : mir_find_stack_floor();
  fl::util::scope_guard restore_floor([context, enclosing_floor] { context->stack_floor = enclosing_floor; });

  context->each_visible_name = each_visible_name;
  context->each_visible_name_data = each_visible_name_data;
  context->is_function = is_function;
  context->is_function_data = is_function_data;
  context->is_function_data2 = is_function_data2;
  context->find_class = find_class;
  context->is_variable = is_variable != nullptr ? is_variable : &mps_is_variable_default<T>;
  context->is_variable_data = is_variable != nullptr ? is_variable_data : context;
  context->is_method = is_method;
  context->visible_entry_count = 0;
  context->temporaries_used = false;
  mps_set_variable_source_annotation_destructor(ir, &mps_delete_M_variable_annotation);

  mir_initialize_called_procedures(context);
  fl::util::scope_guard clear_called([context] {
    context->called_procedures.end_translation();
    context->name_texts.end_translation();
    context->procedure_names.end_translation();
  });

  definition_lists<T> definitions(context);
  fl::util::scope_guard reset([context, memory] {
    context->expression_level = 0;
    // The statement whose position is found on demand lies in this
    // translation's tree, which goes with it.
    context->statement_node = nullptr;
    ut_ghash_empty(&context->symbol_table, 0);
    ut_mem_free(memory, context->function_positions);
    context->function_positions = nullptr;
    context->function_position_count = context->function_position_capacity = 0;
  });
  context->external_pragma_count = 0;

  // The outermost function list: the goal handlers install their own over
  // it, so it stays empty on their road; whatever a handler records here
  // outside them is popped and released with it.
  _called_M_function_entries_T<T> outer_functions{0, 0, nullptr};
  mir_start_function_list(&outer_functions);
  context->function_list = &outer_functions;
  fl::util::scope_guard release_outer_functions([context, &outer_functions] {
    release_function_entries(context, &outer_functions);
    context->function_list = nullptr;
  });

  if (context->options[mir_option_compiler_pragmas] != 0 && record_count > 0) {
    mir_act_on_pragmas(context, records, record_count);
  }

  for (std::int32_t i = context->temporaries_capacity; i > 0; --i) {
    _M_temporary_T<T>& temporary = context->temporaries[i - 1];
    mps_delete_term_recursively(ir, temporary.term);
    temporary.term = nullptr;
  }
  context->temporaries_count = 0;

  term_node* result = convert_node_with_display(context, root, false, false);
  fl::util::scope_guard release_result([ir, &result] { mps_delete_term_recursively(ir, result); });
  if (result_variable != nullptr && !mps_is_constant_term(result)) *result_variable = result_binding(result);
  *function_position_count = context->function_position_count;
  *function_positions = context->function_positions;
  context->function_positions = nullptr;
  context->function_position_count = context->function_position_capacity = 0;
  if (context->visible_entry_count > 0 && context->each_visible_name != nullptr) {
    context->each_visible_name(context->each_visible_name_data, &remove_visible_name_entry<T>, context);
  }
  release_outer_functions.invoke();
  reset.invoke();

  if (context->options[mir_option_no_pragma_tokens] == 0) {
    hand_out_pragma_tokens(context, records, record_count, pragma_count, pragmas);
  }
  fl::util::scope_guard release_pragmas([&] {
    ut_mem_free(memory, *pragmas);
    *pragmas = nullptr;
    *pragma_count = 0;
  });
  fl::util::scope_guard release_called([&] {
    for (unsigned long i = 0; i < *called_function_count; ++i) {
      mps_delete_constant(context->type_context, (*called_functions)[i]);
    }
    ut_mem_free(memory, *called_functions);
    *called_functions = nullptr;
    *called_function_count = 0;
  });
  hand_out_called_procedures(context, called_function_count, called_functions);

  definitions.release();
  clear_called.invoke();
  release_called.cancel();
  release_pragmas.cancel();
  release_result.cancel();
  if (parse_tree != nullptr) *parse_tree = root;
  if (terms_alone && result != nullptr && !holds_temporaries(context)) {
    context->whole_result = result;
    context->whole_result_mark = mps_mark_term_storage(ir);
  }
  return result;
}

template <class T>
void mir_release_translation(_M_to_IR_T<T>* context, term_node* term, unsigned long* positions,
                             M_token_T<T>* pragmas, unsigned long called_count, _constant** called) {
  _memory_context* memory = context->memory_context;
  // The terms of a translation that had the IR context to itself, and
  // that nothing made, deleted or moved since, are every term alive: they
  // go at once, read in the order of their storage instead of walked.
  if (term != nullptr && term == context->whole_result &&
      mps_mark_term_storage(context->ir_context) == context->whole_result_mark) {
    mps_delete_every_term(context->ir_context);
  } else {
    mps_delete_term_recursively(context->ir_context, term);
  }
  context->whole_result = nullptr;
  ut_mem_free(memory, positions);
  ut_mem_free(memory, pragmas);
  for (unsigned long i = 0; i < called_count; ++i) mps_delete_constant(context->type_context, called[i]);
  ut_mem_free(memory, called);
}

template <class T>
void remove_visible_name_entry(_M_to_IR_T<T>* context, const T* name, int kind) {
  if (kind != 1) return;
  if (const T* slash = m_parser::strrchr(name, T('/'))) {
    context->visible_name_had_path = true;
    name = slash + 1;
  }
  const T* interned = context->intern_name(name);
  _symbol_entry_T<T>** slot = mir_symbol_slot(context, interned);
  if (slot == nullptr) return;
  _symbol_entry_T<T>* entry = mps_pop_entry(context, slot);
  mps_delete_constant(context->type_context, entry->constant);
  mir_free_entry(context, entry);
  --context->visible_entry_count;
}

#define MFE_M2IR_DRIVER(T)                                                                                           \
  template term_node* convert_M_to_IR<T>(                                                                            \
      bool*, variable_node**, unsigned long*, unsigned long**, unsigned long*, M_token_T<T>**, unsigned long*,       \
      _constant***, _M_parse_tree_T<T>**, _M_to_IR_T<T>*, const T*, const T*, const mir_source_unit<T>*,             \
      unsigned long, ParserGoal, unsigned, fn_each_visible_name_T<T>::type, void*, fn_is_function_T<T>::type, void*, \
      void*, fn_find_class_T<T>::type, fn_is_variable_T<T>::type, void*, int, fn_is_method_T<T>::type, bool);        \
  template void remove_visible_name_entry<T>(_M_to_IR_T<T>*, const T*, int);                                      \
  template void mir_release_translation<T>(_M_to_IR_T<T>*, term_node*, unsigned long*, M_token_T<T>*, unsigned long, \
                                           _constant**);
MFE_M2IR_DRIVER(char)
MFE_M2IR_DRIVER(char16_t)
#undef MFE_M2IR_DRIVER
