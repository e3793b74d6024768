#include "m2ir/handlers/external_functions.h"

#include <fl/i18n.h>
#include <fl/scope_guard.h>
#include <ir/ir_term.h>
#include <path/mp_path.h>
#include <utility/ut_ghash.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "frontend/text/text_utils.h"
#include "m2ir/calls.h"
#include "m2ir/display.h"
#include "m2ir/handlers/term_parts.h"
#include "m2ir/name_resolution.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/term_support.h"
#include "m2ir/value_builders.h"

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// The run-time procedures the form calls.
constexpr const char* availability_procedure = "zyr_is_external_function_available";
constexpr const char* call_procedure = "zyr_call_external_function";
// The index text that expands varargin and receives varargout.
constexpr const char* all_cells_text = "{?}";

// The kind of the driver's node of pending outputs: one past the last rule.
constexpr std::uint32_t pending_outputs_kind = kMNonTerminalCount;

std::string narrow_file_name(const char* name) { return name != nullptr ? name : ""; }
std::string narrow_file_name(const char16_t* name) {
  return name != nullptr ? fl::i18n::to_string(std::u16string(name)) : std::string();
}

// The T form of 8-bit text, each character widened to one unit.
template <class T>
std::basic_string<T> widen(const std::string& text) {
  return std::basic_string<T>(text.begin(), text.end());
}

// An identifier leaf for `name` at position 0, as the name operations take it.
template <class T>
Tree<T> name_leaf(const T* name) {
  Tree<T> leaf{};
  leaf.set_tag(kPtLeaf);
  leaf.leaf.text = name;
  leaf.leaf.position = 0;
  leaf.leaf.length = m_parser::strlen(name);
  leaf.leaf.code = M_ID;
  return leaf;
}

// What the form needs of the function.
template <class T>
struct external_function {
  const _M_function_annotation* annotation;
  const char* name;   // the generated name, narrow
  const T* interned;  // the generated name, interned
  bool multiple;      // the call binds its outputs as a list
};

template <class T>
term_node* string_term(_M_to_IR_T<T>* context, const char* text) {
  return mps_make_constant_string_term(context->common_context, 0, text);
}

// A call at position 0 of a run-time procedure with room for `room` operands.
template <class T>
term_node* runtime_call(_M_to_IR_T<T>* context, const char* procedure, unsigned long room) {
  const std::basic_string<T> name = widen<T>(procedure);
  _constant* constant = mps_new_M_procedure_constant<T>(nullptr, context, context->intern_name(name.c_str()), 0, false);
  term_node* head = new_procedure_constant_term(context, constant, 0);
  mir_term_owner owned_head(context->ir_context, head);
  term_node* call = mps_new_protected_application(context->ir_context, 0, room, head);
  owned_head.release();
  return call;
}

template <class T>
const T* formal_name(_M_to_IR_T<T>* context, const variable_node* formal) {
  return context->to_T(formal->name);
}

template <class T>
term_node* assigned_formal(_M_to_IR_T<T>* context, const variable_node* formal) {
  const Tree<T> leaf = name_leaf(formal_name(context, formal));
  return resolve_assigned_variable(context, &leaf);
}

template <class T>
term_node* all_indices(_M_to_IR_T<T>* context) {
  return mir_builtin_application(context, mps_builtin::all_indices, 0, 0);
}

// The output targets of a call that binds a list of outputs.
template <class T>
term_node* output_targets(_M_to_IR_T<T>* context, const external_function<T>& f, unsigned varargout) {
  _ir_context* ir = context->ir_context;
  const int n_out = f.annotation->output_count;
  mir_term_owner targets(ir, mir_builtin_application(context, mps_builtin::result_list, 0, n_out));
  if (varargout == 0) {
    for (int j = 0; j < n_out; ++j)
      mir_append_owned(ir, targets.get(), assigned_formal(context, f.annotation->outputs[j]));
    return targets.release();
  }
  mir_term_owner markers(ir, mir_builtin_application(context, mps_builtin::result_list, 0, n_out));
  for (int j = 0; j + 1 < n_out; ++j) {
    mir_append_owned(ir, targets.get(), assigned_formal(context, f.annotation->outputs[j]));
    mir_append_owned(ir, markers.get(), string_term(context, ""));
  }
  mir_term_owner last(ir, mir_builtin_application(context, mps_builtin::lbrace, 0, 2));
  mir_append_owned(ir, last.get(),
                   variable_term_for_name(context, formal_name(context, f.annotation->outputs[n_out - 1]), 0));
  mir_append_owned(ir, last.get(), all_indices(context));
  mir_append_owned(ir, targets.get(), last.release());
  mir_append_owned(ir, markers.get(), string_term(context, all_cells_text));
  return mir_builtin_application_of(context, mps_builtin::result_list_indexed, 0,
                                    {targets.release(), markers.release()});
}

// The read of an input, its cells spread when it is a trailing varargin.
template <class T>
term_node* input_argument(_M_to_IR_T<T>* context, const variable_node* input, bool spread) {
  _ir_context* ir = context->ir_context;
  term_node* place = variable_term_for_name(context, formal_name(context, input), 0);
  const bool unasked =
      context->expression_level < 0 && (context->lhs_node == nullptr || context->lhs_node->node.count == 0);
  mir_term_owner value(ir, unasked ? mps_make_dereference0_term(context->common_context, place)
                                   : mps_make_dereference_term(context->common_context, place));
  term_node* read = named_variable_application(context, value.release());
  if (!spread) return read;
  mir_term_owner owned_read(ir, read);
  mir_term_owner cells(ir, mir_builtin_application(context, mps_builtin::rbrace, 0, 2));
  mir_append_owned(ir, cells.get(), owned_read.release());
  mir_append_owned(ir, cells.get(), all_indices(context));
  mir_term_owner name(ir, string_term(context, all_cells_text));
  term_node* spread_read = named_value_application(context, 0, name.get(), cells.get());
  name.release();
  cells.release();
  return spread_read;
}

// The call of the external implementation, bound to the function's outputs.
template <class T>
term_node* external_call(_M_to_IR_T<T>* context, const external_function<T>& f) {
  _ir_context* ir = context->ir_context;
  const _M_function_annotation* a = f.annotation;
  const int n_in = a->input_count;
  const int n_out = a->output_count;
  const unsigned varargin = mps_input_attribute(a);
  const unsigned varargout = mps_output_attribute(a);

  const bool lowered = n_out == 0 || f.multiple;
  if (lowered) --context->expression_level;
  term_node* made = nullptr;
  try {
    made = runtime_call(context, call_procedure, (f.multiple ? 1 : 0) + n_in + 1);
  } catch (...) {
    if (lowered) ++context->expression_level;
    throw;
  }
  if (lowered) ++context->expression_level;
  mir_term_owner call(ir, made);

  ++context->expression_level;
  if (f.multiple) mir_append_owned(ir, call.get(), output_targets(context, f, varargout));
  mir_append_owned(ir, call.get(), string_term(context, f.name));
  for (int i = 0; i < n_in; ++i) {
    mir_append_owned(ir, call.get(), input_argument(context, a->inputs[i], varargin != 0 && i + 1 == n_in));
  }
  if (f.multiple) return call.release();
  if (n_out == 0) return display_result(context, call.release(), false);
  term_node* target = assigned_formal(context, a->outputs[0]);
  return mir_builtin_application_of(context, mps_builtin::assign, 0, {target, call.release()});
}

// `global N`, with N declared a variable of the function.
template <class T>
term_node* global_declaration(_M_to_IR_T<T>* context, const external_function<T>& f) {
  _ir_context* ir = context->ir_context;
  --context->expression_level;
  mir_term_owner declaration(ir, mir_builtin_application(context, mps_builtin::global_declaration, 0, 1));
  mir_append_owned(ir, declaration.get(), string_term(context, f.name));
  // A declaration gives no value, so nothing of it goes to `ans`.
  ++context->expression_level;
  mir_term_owner owned(ir, declaration.release());
  const Tree<T> leaf = name_leaf(f.interned);
  _symbol_entry_T<T>* entry =
      declare_variable(context, &leaf, mps_M_static_level_loose(context), context->local_variables);
  mir_count_up(entry->use_count);
  return owned.release();
}

// The generated name of the function `function` of the file being translated.
template <class T>
std::string generated_name(_M_to_IR_T<T>* context, const variable_node* function, unsigned kind) {
  const char* prefix = kind == 1 ? "external" : "event";
  const std::uint32_t hash = mir_external_name_hash(function->name, narrow_file_name(context->file_name).c_str());
  std::string name = std::string(prefix) + "_" + function->name + "_";
  char digits[9];
  std::snprintf(digits, sizeof digits, "%x", hash);
  return name + digits;
}

}  // namespace

std::uint32_t mir_external_name_hash(const char* function_name, const char* file_name) {
  std::uint32_t h = ut_hash_string(function_name, 0);
  std::string directory(std::strlen(file_name) + 1, '\0');
  const char* last = mpSeparatePathName(file_name, directory.data(), directory.size());
  h = ut_hash_string(last, h);
  directory.resize(std::strlen(directory.c_str()));

  const mpPath* current = mpLookupPath(mpGetCurrentPathname());
  const std::unique_ptr<mpPath> path(current != nullptr ? current->copy() : nullptr);
  while (!directory.empty()) {
    const std::unique_ptr<mpDir> dir(mpFindDirFullName(path.get(), directory.c_str()));
    if (mpGetDirType(dir.get()) < mp_dir_private) break;
    std::string parent(directory.size() + 1, '\0');
    last = mpSeparatePathName(directory.c_str(), parent.data(), parent.size());
    h = ut_hash_string(last, h);
    parent.resize(std::strlen(parent.c_str()));
    if (parent == directory) break;
    directory = std::move(parent);
  }
  return h;
}

template <class T>
term_node* wrap_external_function(_M_to_IR_T<T>* context, term_node* body) {
  _ir_context* ir = context->ir_context;
  mir_term_owner owned_body(ir, body);
  const variable_node* function = context->function_frame != nullptr ? context->function_frame->variable : nullptr;
  const auto* annotation =
      function != nullptr ? static_cast<const _M_function_annotation*>(mps_get_variable_source_annotation(ir, function))
                          : nullptr;
  const unsigned kind = annotation != nullptr ? mps_function_kind(annotation) : 0;
  if (kind == 0) return owned_body.release();

  const std::string name = generated_name(context, function, kind);
  const std::basic_string<T> wide = widen<T>(name);
  external_function<T> f{annotation, nullptr, context->intern_name(wide.c_str()), false};
  f.name = context->to_narrow(f.interned);
  const int n_out = annotation->output_count;
  f.multiple = n_out >= 2 || mps_output_attribute(annotation) != 0;

  mir_term_owner sequence(ir, mir_common_application(context, mps_common::sequence, 0, 2));
  mir_append_owned(ir, sequence.get(), global_declaration(context, f));

  // The call binds the function's outputs: they are its pending outputs.
  Tree<T> pending = mir_rule_node<T>(pending_outputs_kind, n_out, nullptr);
  Tree<T>* const saved_lhs = context->lhs_node;
  context->lhs_node = &pending;
  context->lhs_position = context->lhs_data = 0;
  fl::util::scope_guard forget_pending([context, saved_lhs] { context->lhs_node = saved_lhs; });

  mir_term_owner choice(ir, mir_common_application(context, mps_common::if_chain, 0, 3));
  ++context->expression_level;
  mir_term_owner test(ir, mir_builtin_application(context, mps_builtin::condition, 0, 1));
  mir_term_owner available(ir, runtime_call(context, availability_procedure, 1));
  mir_append_owned(ir, available.get(), string_term(context, f.name));
  mir_append_owned(ir, test.get(), available.release());
  --context->expression_level;
  mir_append_owned(ir, choice.get(), test.release());

  term_node* call = external_call(context, f);
  forget_pending.invoke();
  context->lhs_node = nullptr;
  --context->expression_level;
  mir_append_owned(ir, choice.get(), mir_lambda(ir, 0, call));
  mir_append_owned(ir, choice.get(), mir_lambda(ir, 0, owned_body.release()));
  mir_append_owned(ir, sequence.get(), choice.release());
  return sequence.release();
}

template term_node* wrap_external_function<char>(_M_to_IR_T<char>*, term_node*);
template term_node* wrap_external_function<char16_t>(_M_to_IR_T<char16_t>*, term_node*);
