#include "m2ir/handlers/function_scopes.h"

#include <boost/container/small_vector.hpp>
#include <fl/scope_guard.h>
#include <ir/ir_term.h>

#include "diagnostics/msgid_exception.h"
#include "frontend/text/text_utils.h"
#include "m2ir/context_memory.h"
#include "m2ir/dispatcher.h"
#include "m2ir/formal_lists.h"
#include "m2ir/handlers/function_lists.h"
#include "m2ir/handlers/term_parts.h"
#include "m2ir/messages.h"
#include "m2ir/pragmas.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/protected_terms.h"
#include "m2ir/reference_rewriting.h"
#include "m2ir/scoped_entries.h"
#include "m2ir/source_regions.h"
#include "m2ir/symbol_table.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// The static level one higher for as long as the guard lives.
template <class T>
class static_level_raise {
 public:
  explicit static_level_raise(_M_to_IR_T<T>* context) : context_(context) { mps_bump_M_static_level(context, 1); }
  static_level_raise(const static_level_raise&) = delete;
  static_level_raise& operator=(const static_level_raise&) = delete;
  ~static_level_raise() { mps_bump_M_static_level(context_, -1); }

 private:
  _M_to_IR_T<T>* context_;
};

// The entries a function scope pushes, in storage of its own; popped (and
// freed when on the heap) on every exit. Most functions have few formals:
// up to frame_room entries live in the scope's frame.
template <class T>
class scope_entries {
 public:
  scope_entries(_M_to_IR_T<T>* context, std::size_t room)
      : context_(context),
        list_{room <= frame_room ? room_ : mir_allocate_array<_symbol_entry_T<T>>(context->memory_context, room),
              0} {}
  scope_entries(const scope_entries&) = delete;
  scope_entries& operator=(const scope_entries&) = delete;
  ~scope_entries() {
    pop_symbol_entry_callback(context_, &list_);
    if (list_.entries != room_) ut_mem_free(context_->memory_context, list_.entries);
  }
  _entry_list_T<T>* list() { return &list_; }

 private:
  static constexpr std::size_t frame_room = 8;
  _M_to_IR_T<T>* context_;
  _symbol_entry_T<T> room_[frame_room];
  _entry_list_T<T> list_;
};

// Whether a formal's type is one of the variable types (not a parameter type).
template <class T>
bool has_variable_type(const _M_to_IR_T<T>* context, const variable_node* v) {
  _common_context_M_builtin* builtins = context->builtin_context;
  return v->annotation == mps_builtin_type(builtins, mps_builtin::variable_type) ||
         v->annotation == mps_builtin_type(builtins, mps_builtin::input_output_type);
}

// The output whose name is an input's name without its "%in", or null.
template <class T>
variable_node* output_of_input_output(_M_to_IR_T<T>* context, const variable_node* input,
                                      const _variable_list* outputs) {
  // Only an input that is also an output has the input-output type.
  if (input->annotation != mps_builtin_type(context->builtin_context, mps_builtin::input_output_type)) return nullptr;
  const T* name = mir_interned_name(context, input->name);
  const std::size_t length = m_parser::strlen(name);
  constexpr std::size_t suffix = 3;  // "%in"
  if (length < suffix + 1 || name[length - 3] != T('%') || name[length - 2] != T('i') || name[length - 1] != T('n')) {
    return nullptr;
  }
  const std::size_t base = length - suffix;
  for (std::uint32_t j = 0; j < outputs->count; ++j) {
    const T* output = mir_interned_name(context, outputs->variables[j]->name);
    std::size_t k = 0;
    while (k < base && output[k] == name[k]) ++k;
    if (k == base && output[k] == T(0)) return outputs->variables[j];
  }
  return nullptr;
}

// The copies of the arguments into the formals: an input that is also an
// output is copied into the output, any other input of a variable type is
// copied in place.
template <class T>
term_node* argument_copies(_M_to_IR_T<T>* context, const _variable_list* inputs, int input_count,
                           const _variable_list* outputs, unsigned long start) {
  _ir_context* ir = context->ir_context;
  _common_context_M_builtin* builtins = context->builtin_context;
  ProtectTermList copies(ir, static_cast<unsigned long>(input_count));
  for (int i = 0; i < input_count; ++i) {
    variable_node* input = inputs->variables[i];
    if (variable_node* output = output_of_input_output(context, input, outputs)) {
      mir_term_owner target(ir, mps_new_variable_term(ir, start, output));
      mir_term_owner value(ir, mps_make_dereference(context->common_context, start, input));
      term_node* copy = mps_new_constant_application_M_builtin_constant(
          builtins, start, mps_builtin_constant(builtins, mps_builtin::copy_input_arg), {target.get(), value.get()});
      target.release();
      value.release();
      mps_fill_term_list(ir, &copies.list, copy);
    } else if (has_variable_type(context, input)) {
      mir_term_owner place(ir, mps_new_variable_term(ir, start, input));
      term_node* copy = mps_new_constant_application_M_builtin_constant(
          builtins, start, mps_builtin_constant(builtins, mps_builtin::copy_mxarray_argument), {place.get()});
      place.release();
      mps_fill_term_list(ir, &copies.list, copy);
    }
  }
  term_node* sequence = mps_make_semicolon(context->common_context, &copies.list);
  copies.owns = false;
  return sequence;
}

// The body, then the check that each output received a value (all but a
// trailing varargout), then the values of the outputs.
template <class T>
term_node* with_output_checks(_M_to_IR_T<T>* context, term_node* body, const _variable_list* outputs, int output_count,
                              int varargout) {
  _ir_context* ir = context->ir_context;
  const unsigned long p = mps_position(body);
  mir_term_owner owned_body(ir, body);
  mir_term_owner checks(ir, mir_common_application(context, mps_common::sequence, p, output_count));
  mir_term_owner values(ir, mir_common_application(context, mps_common::multiple_values, p, output_count));
  for (int j = 0; j < output_count; ++j) {
    variable_node* output = outputs->variables[j];
    if (varargout == 0 || j + 1 < output_count) {
      mir_append_owned(ir, checks.get(), mps_make_validate_output(context, p, output, j + 1));
    }
    mir_append_owned(ir, values.get(), mps_make_dereference(context->common_context, p, output));
  }
  term_node* sequence = mir_common_application(context, mps_common::sequence, p, 3);
  mps_append_operand(ir, sequence, owned_body.release());
  mps_append_operand(ir, sequence, checks.release());
  mps_append_operand(ir, sequence, values.release());
  return sequence;
}

// Records the formals in the function variable's annotation.
template <class T>
void record_formals(_M_to_IR_T<T>* context, variable_node* function, const _variable_list* inputs, int input_count,
                    int varargin, const _variable_list* outputs, int output_count, int varargout) {
  auto* annotation =
      static_cast<_M_function_annotation*>(mps_get_variable_source_annotation(context->ir_context, function));
  if (annotation == nullptr) return;
  mps_set_M_function_annotation_variables(context->ir_context, annotation, input_count, inputs->variables, output_count,
                                          outputs->variables);
  mps_set_input_attribute(annotation, static_cast<unsigned>(varargin) & 3u);
  mps_set_output_attribute(annotation, static_cast<unsigned>(varargout) & 3u);
}

// The entry of `v` among the entries of its name, or null.
template <class T>
_symbol_entry_T<T>* entry_of_variable(_M_to_IR_T<T>* context, const variable_node* v) {
  const T* name = mir_interned_name(context, v->name);
  for (_symbol_entry_T<T>* e = mir_symbol_entry(context, name); e != nullptr; e = e->shadowed) {
    if (e->variable == v) return e;
  }
  return nullptr;
}

// What closing the scope makes of one local.
enum class local_outcome : std::uint8_t { keep, keep_as_variable, function };

template <class T>
local_outcome decide_local(_M_to_IR_T<T>* context, const _symbol_entry_T<T>* entry, bool resolve) {
  const std::uint32_t flags = entry->flags;
  if (context->is_script_file || (flags & mir_symbol_ambiguous) == 0) return local_outcome::keep;
  if ((flags & mir_symbol_variable) != 0) return local_outcome::keep_as_variable;
  const unsigned level = mps_M_static_level_loose(context);
  constexpr unsigned nested_body_level = 4;
  const bool nested = level >= nested_body_level;
  if ((flags & mir_symbol_may_be_loaded) != 0 && (nested || resolve)) return local_outcome::keep_as_variable;
  if ((flags & mir_symbol_function) == 0 && !nested && !resolve) return local_outcome::keep;
  return local_outcome::function;
}

// Whether a local is one that report_undefined reports: not of the
// workspace and not one a load may give a value.
inline bool may_be_undefined(std::uint32_t flags) {
  return (flags & mir_symbol_not_workspace) != 0 && (flags & mir_symbol_may_be_loaded) == 0;
}

// Reports a local read where it may have no value.
template <class T>
void report_undefined(_M_to_IR_T<T>* context, const _symbol_entry_T<T>* entry) {
  if (!may_be_undefined(entry->flags)) return;
  if (entry->assignment_count != 0) {
    if (context->warnings_enabled) {
      mxWarningMsgId(lt::mir_warning_undefined_variable(mir_location_text(context, entry->first_use_position),
                                                        mir_narrow_argument(entry->name)));
    }
    return;
  }
  warn_pragma_function_name(context, entry->first_use_position, entry->name);
}

// Takes local `i` out of the scope: it names a function. Its entry leaves
// the table (the entry it hid, if any, comes back) and its references to
// the list and the entry are released. An entry that a list of called
// functions still holds only loses the variable: that list frees it.
template <class T>
void drop_local(_M_to_IR_T<T>* context, _variable_list* locals, std::uint32_t i, _symbol_entry_T<T>* entry) {
  mps_delete_variable(context->ir_context, entry->variable);
  if (entry->listed) {
    entry->variable = nullptr;
  } else {
    mps_delete_constant(context->type_context, entry->constant);
    mir_unlink_entry(context, entry);
    mir_free_entry(context, entry);
  }
  mps_delete_variable(context->ir_context, locals->variables[i]);
  for (std::uint32_t j = i + 1; j < locals->count; ++j) locals->variables[j - 1] = locals->variables[j];
  --locals->count;
}

}  // namespace

template <class T>
term_node* check_undefined_variables(_M_to_IR_T<T>* context, unsigned long start, unsigned long end,
                                     _variable_list* locals, term_node* body, bool resolve,
                                     const mir_statement_marks* marks) {
  _ir_context* ir = context->ir_context;
  mir_term_owner owned_body(ir, body);
  // Every local is decided first; the references of the decided ones are
  // then rewritten in one walk of the body, not one walk per name.
  struct decided_local {
    _symbol_entry_T<T>* entry;
    std::uint32_t index;
    local_outcome outcome;
  };
  // In place for the locals most scopes have; rewrites are fewer.
  boost::container::small_vector<decided_local, 32> decided;
  boost::container::small_vector<mir_rewrite, 16> rewrites;
  // Most scopes have no local to report: then the reports need no second
  // visit of the entries.
  std::size_t reportable = 0;
  // And most drop no local: then the decisions need no second visit either.
  std::size_t functions = 0;
  for (std::uint32_t i = 0; i < locals->count; ++i) {
    _symbol_entry_T<T>* entry = entry_of_variable(context, locals->variables[i]);
    if (entry == nullptr) continue;
    const local_outcome outcome = decide_local(context, entry, resolve);
    decided.push_back({entry, i, outcome});
    reportable += may_be_undefined(entry->flags);
    // The variable's other holders: the scope's list and the entry.
    constexpr std::uint32_t holders = 2;
    if (outcome == local_outcome::keep_as_variable) {
      rewrites.push_back({locals->variables[i], mir_rewrite_as_variable, holders});
    }
    if (outcome == local_outcome::function) {
      rewrites.push_back({locals->variables[i], mir_rewrite_as_function, holders});
      ++functions;
    }
  }
  // The warnings come out as if each local were reported, then rewritten,
  // in turn: when a rewrite raises, only the locals up to its own are
  // reported.
  auto report_through = [&](std::size_t last) {
    if (reportable == 0) return;
    for (std::size_t k = 0; k <= last && k < decided.size(); ++k) report_undefined(context, decided[k].entry);
  };
  if (!rewrites.empty()) {
    term_node* root = owned_body.get();
    const variable_node* failed = nullptr;
    try {
      rewrite_references(context, rewrites.data(), rewrites.size(), &root, &failed, marks);
    } catch (...) {
      owned_body.reset(root);
      std::size_t last = decided.size();
      for (std::size_t k = 0; k < decided.size(); ++k) {
        if (locals->variables[decided[k].index] == failed) last = k;
      }
      report_through(last);
      throw;
    }
    owned_body.reset(root);
  }
  report_through(decided.size());
  for (std::size_t k = functions != 0 ? decided.size() : 0; k-- > 0;) {
    if (decided[k].outcome == local_outcome::function) drop_local(context, locals, decided[k].index, decided[k].entry);
  }
  if (locals->count == 0) return owned_body.release();

  const std::uint32_t n = locals->count;
  ProtectTermList values(ir, n);
  const _type* variable_type = mps_builtin_type(context->builtin_context, mps_builtin::variable_type);
  for (std::uint32_t i = 0; i < n; ++i) {
    term_node* value = locals->variables[i]->annotation == variable_type
                           ? mps_make_new_UNASSIGNED_mxArray(context->builtin_context, start)
                           : mir_common_application(context, mps_common::uninitialized, start, 0);
    mps_fill_term_list(ir, &values.list, value);
  }
  // The block binds the locals themselves: it takes a reference of each,
  // given back if it cannot be made, and the scope's list keeps its own.
  for (std::uint32_t i = 0; i < n; ++i) mps_copy_variable(ir, locals->variables[i]);
  term_node* block;
  try {
    block = mps_make_block(ir, end, start, n, locals->variables, owned_body.get(), values.list.terms);
  } catch (...) {
    for (std::uint32_t i = 0; i < n; ++i) mps_delete_variable(ir, locals->variables[i]);
    throw;
  }
  owned_body.release();
  values.owns = false;
  return block;
}

template <class T>
term_node* translate_function_scope(_M_to_IR_T<T>* context, Tree<T>* node, unsigned long start, unsigned long end,
                                    int input_count, variable_node** inputs, int output_count,
                                    variable_node** outputs) {
  _ir_context* ir = context->ir_context;
  static_level_raise<T> raise(context);
  scope_entries<T> entries(context, static_cast<std::size_t>(input_count) + output_count + 1);
  const unsigned level = mps_M_static_level_strict(context);
  check_nested_function_name(context, entries.list(), input_count, inputs, mir_symbol_formal_input, level, nullptr);
  check_nested_function_name(context, entries.list(), output_count, outputs, mir_symbol_formal_output, level, nullptr);

  variable_node* return_variable =
      mps_new_variable_with_annotation(ir, mps_common_type(context->common_context, mps_common::function_variable_type),
                                       mir_narrow_name(context, context->return_name));
  fl::util::scope_guard release_return([ir, &return_variable] { mps_delete_variable(ir, return_variable); });
  _entry_list_T<T>* list = entries.list();
  mps_push_variable(context, &list->entries[list->count], context->return_name, return_variable->annotation,
                    return_variable, 0, level, mir_symbol_slot(context, context->return_name));
  ++list->count;

  term_node* body;
  if (mir_is_rule(node, OpenFcnDef) || mir_is_rule(node, ClosedFcnDef)) {
    const auto& header_end = mir_child(node, 4)->leaf;
    const unsigned long body_start = header_end.position + (context->is_pcode_file ? 0 : header_end.length);
    const unsigned long body_end = mir_is_rule(node, ClosedFcnDef) ? mir_child(node, 6)->leaf.position : 0;
    body = translate_function_definition(context, mir_child(node, 5), body_start, body_end);
  } else {
    body = mir_wrap_statement_temporaries(context, convert_node(context, node));
    body = mps_tag_function_body_for_tvo(context, body);
  }
  term_node* scope = mir_abstraction_over(ir, end, 1, &return_variable, body);
  release_return.cancel();
  return mir_wrap_common(context, mps_common::with_exit, start, scope);
}

template <class T>
term_node* translate_function_prologue(_M_to_IR_T<T>* context, Tree<T>* node, _common_context_M_builtin* builtins,
                                       unsigned long start, unsigned long end, int input_count, const T** input_names,
                                       int varargin, int output_count, const T** output_names, int varargout,
                                       variable_node* function) {
  _ir_context* ir = context->ir_context;
  _common_context* common = context->common_context;
  if (start == mir_no_position) start = 0;
  if (end == mir_no_position) end = 0;
  const bool script = context->is_script_file;
  if (script) input_count = output_count = 0;
  const unsigned long n_in = static_cast<unsigned long>(input_count);
  const unsigned long n_out = static_cast<unsigned long>(output_count);

  ProtectVariableList outputs(ir, n_out);
  ProtectVariableList inputs(ir, n_in + n_out);
  mps_fill_input_output_lists(context, start, input_count, input_names, &inputs.list, output_count, output_names,
                              &outputs.list);
  if (function != nullptr) {
    record_formals(context, function, &inputs.list, input_count, varargin, &outputs.list, output_count, varargout);
  }

  term_node* body = translate_function_scope(context, node, start, end, input_count, inputs.list.variables,
                                             output_count, outputs.list.variables);
  body = with_output_checks(context, body, &outputs.list, output_count, varargout);
  mir_term_owner owned_body(ir, body);
  const unsigned long p = mps_position(body);

  // The parameters: an input of a variable type is received in a fresh
  // parameter that gives the input its first value.
  ProtectVariableList parameters(ir, n_in);
  ProtectTermList first_values(ir, n_in + n_out);
  for (unsigned long i = 0; i < n_in; ++i) {
    variable_node* input = inputs.list.variables[i];
    if (has_variable_type(context, input)) {
      variable_node* parameter =
          mps_new_variable_with_annotation(ir, mps_builtin_type(builtins, mps_builtin::array_type), input->name);
      mps_fill_variable_list(ir, &parameters.list, parameter);
      mir_term_owner read(ir, mps_new_variable_term(ir, start, parameter));
      term_node* value = mps_make_new(common, read.get());
      read.release();
      mps_fill_term_list(ir, &first_values.list, value);
    } else {
      mps_fill_variable_list(ir, &parameters.list, mps_copy_variable(ir, input));
    }
  }
  for (unsigned long j = 0; j < n_out; ++j) {
    mps_fill_variable_list(ir, &inputs.list, mps_copy_variable(ir, outputs.list.variables[j]));
    mps_fill_term_list(ir, &first_values.list, mps_make_new_UNASSIGNED_mxArray(builtins, start));
  }

  if (!script && n_in + n_out != 0) {
    if (n_in != 0) {
      term_node* copies = argument_copies(context, &inputs.list, input_count, &outputs.list, start);
      mir_term_owner owned_copies(ir, copies);
      term_node* sequence = mps_make_semicolon(common, {copies, owned_body.get()});
      owned_copies.release();
      owned_body.reset(sequence);
    }
    term_node* block =
        mps_make_block(ir, start, p, n_in + n_out, inputs.list.variables, owned_body.get(), first_values.list.terms);
    owned_body.reset(block);
    inputs.owns = false;
    first_values.owns = false;
  }
  term_node* abstraction =
      function != nullptr
          ? mps_new_top_level_abstraction(ir, function, 0, input_count, parameters.list.variables,
                                          static_cast<unsigned>(varargin), output_count, outputs.list.variables,
                                          static_cast<unsigned>(varargout), owned_body.get(), end)
          : mps_new_abstraction(ir, end, n_in, parameters.list.variables, owned_body.get());
  owned_body.release();
  parameters.owns = false;
  return abstraction;
}

#define MFE_M2IR_FUNCTION_SCOPES(T)                                                                                   \
  template term_node* translate_function_prologue<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*, _common_context_M_builtin*, \
                                                     unsigned long, unsigned long, int, const T**, int, int,          \
                                                     const T**, int, variable_node*);                                 \
  template term_node* translate_function_scope<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*, unsigned long, unsigned long,  \
                                                  int, variable_node**, int, variable_node**);                        \
  template term_node* check_undefined_variables<T>(_M_to_IR_T<T>*, unsigned long, unsigned long, _variable_list*,     \
                                                   term_node*, bool, const mir_statement_marks*);
MFE_M2IR_FUNCTION_SCOPES(char)
MFE_M2IR_FUNCTION_SCOPES(char16_t)
#undef MFE_M2IR_FUNCTION_SCOPES
