#include "m2ir/handlers/anonymous_functions.h"

#include <algorithm>
#include <cstring>

#include <fl/scope_guard.h>
#include <ir/ir_term.h>
#include <ir/ir_variables.h>

#include "diagnostics/doclink.h"
#include "diagnostics/msgid_exception.h"
#include "frontend/text/string_literals.h"
#include "m2ir/context_memory.h"
#include "m2ir/dispatcher.h"
#include "m2ir/generated_names.h"
#include "m2ir/handlers/anonymous_texts.h"
#include "m2ir/handlers/captured_variables.h"
#include "m2ir/handlers/function_scopes.h"
#include "m2ir/handlers/term_parts.h"
#include "m2ir/index_chains.h"
#include "m2ir/messages.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/protected_terms.h"
#include "m2ir/reference_rewriting.h"
#include "m2ir/scoped_entries.h"
#include "m2ir/source_regions.h"
#include "m2ir/spmd_limitation_error.h"
#include "m2ir/symbol_table.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// The index text of the variable-count output.
constexpr const char* all_cells_text = "{?}";
// The most inputs whose entries are kept in the frame of the translation
// instead of memory of the context.
constexpr std::uint32_t usual_input_count = 4;
// The seed multiplier of the hashed numbers of nested anonymous functions at the prompt.
constexpr std::uint32_t prompt_seed_multiplier = 0x55555555u;

// One reference to a variable, released on destruction unless handed on.
class variable_ref {
 public:
  variable_ref(_ir_context* ir, variable_node* v) : ir_(ir), v_(v) {}
  variable_ref(const variable_ref&) = delete;
  variable_ref& operator=(const variable_ref&) = delete;
  ~variable_ref() { mps_delete_variable(ir_, v_); }
  variable_node* get() const { return v_; }
  // A new reference for a taker.
  variable_node* copy() const { return mps_copy_variable(ir_, v_); }

 private:
  _ir_context* ir_;
  variable_node* v_;
};

// An M function annotation until a variable takes it.
class annotation_holder {
 public:
  explicit annotation_holder(_ir_context* ir) : ir_(ir) {}
  annotation_holder(const annotation_holder&) = delete;
  annotation_holder& operator=(const annotation_holder&) = delete;
  ~annotation_holder() {
    if (a_ != nullptr) mps_delete_M_function_annotation(ir_, a_);
  }
  void reset(_M_function_annotation* a) { a_ = a; }
  _M_function_annotation* get() const { return a_; }
  // Gives the annotation to `v`.
  void attach(variable_node* v) {
    mps_set_variable_source_annotation(ir_, v, a_);
    a_ = nullptr;
  }

 private:
  _ir_context* ir_;
  _M_function_annotation* a_ = nullptr;
};

// The input variables of an anonymous function, each a reference of its own
// until the abstraction over them takes them. The usual few are kept in
// storage of the object, more in memory of the context.
class input_variables {
 public:
  input_variables(_ir_context* ir, _memory_context* memory) : ir_(ir), memory_(memory) {}
  input_variables(const input_variables&) = delete;
  input_variables& operator=(const input_variables&) = delete;
  ~input_variables() {
    if (owns_) {
      for (std::uint32_t i = 0; i < count_; ++i) mps_delete_variable(ir_, variables_[i]);
    }
    if (variables_ != usual_) ut_mem_free(memory_, variables_);
  }
  // Makes room for `n` variables, before the first is added.
  void reserve(std::uint32_t n) {
    if (n > usual_input_count) variables_ = mir_allocate_array<variable_node*>(memory_, n);
  }
  // Adds `v` (taken) in the room reserved.
  void push(variable_node* v) { variables_[count_++] = v; }
  std::uint32_t count() const { return count_; }
  variable_node** variables() { return variables_; }
  // The abstraction has the variables.
  void taken() { owns_ = false; }

 private:
  _ir_context* ir_;
  _memory_context* memory_;
  variable_node* usual_[usual_input_count];
  variable_node** variables_ = usual_;
  std::uint32_t count_ = 0;
  bool owns_ = true;
};

// The abstraction at `pos` binding one variable (a reference of its own) over `body` (taken).
term_node* abstraction_over(_ir_context* ir, unsigned long pos, const variable_ref& variable, term_node* body) {
  variable_node* bound = variable.copy();
  try {
    return mir_abstraction_over(ir, pos, 1, &bound, body);
  } catch (...) {
    mps_delete_variable(ir, bound);
    throw;
  }
}

template <class T>
variable_node* new_variable(_M_to_IR_T<T>* context, mps_builtin type, const char* name) {
  return mps_new_variable_with_annotation(context->ir_context, mps_builtin_type(context->builtin_context, type), name);
}

template <class T>
[[noreturn, gnu::noinline, gnu::cold]] void raise_repeated_input(_M_to_IR_T<T>* context,
                                                                 const typename Tree<T>::Leaf& leaf) {
  mxErrMsgId(lt::mir_error_repeated_input(mir_location_text(context, leaf.position), mir_narrow_argument(leaf.text)));
}

// The inputs of the anonymous function, in order, into the empty `list`,
// which takes room for all of them at once; a name given twice is refused.
template <class T>
void make_inputs(_M_to_IR_T<T>* context, Tree<T>* inputs, input_variables* list, bool* variable_count) {
  *variable_count = false;
  if (!mir_is_rule(inputs, FcnInputs)) return;
  Tree<T>* names = mir_child(inputs, 1);
  const int n = mir_child_count(names);
  list->reserve(static_cast<std::uint32_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto& leaf = mir_child(names, i)->leaf;
    for (int j = 0; j < i; ++j) {
      if (mir_interned_name(context, list->variables()[j]->name) == leaf.text) raise_repeated_input(context, leaf);
    }
    list->push(new_variable(context, mps_builtin::array_type, mir_narrow_name(context, leaf.text)));
  }
  // A last input named varargin takes the remaining arguments: its variable
  // has the narrow name already.
  if (n == 0) return;
  const char* last = list->variables()[n - 1]->name;
  const char* varargin = mps_builtin_name(context->builtin_context, mps_builtin::varargin_name);
  *variable_count =
      last != nullptr && varargin != nullptr && last[0] == varargin[0] && std::strcmp(last, varargin) == 0;
}

// The brace index of the variable-count output that receives the body's values.
template <class T>
term_node* output_index(_M_to_IR_T<T>* context, unsigned long pos) {
  _ir_context* ir = context->ir_context;
  _common_context* common = context->common_context;
  mir_term_owner index(ir, mir_builtin_application(context, mps_builtin::brace_i, pos, 7));
  term_node* one = context->small_ints.term(pos, 1);
  mir_append_owned(ir, index.get(), one);
  mir_append_owned(ir, index.get(), mir_common_term(context, mps_common::brace_i_option, pos));
  mir_append_owned(ir, index.get(), mir_builtin_term(context, mps_builtin::colon_object, pos));
  mir_append_owned(ir, index.get(), context->small_ints.term(pos, 2));
  mir_append_owned(ir, index.get(), context->small_ints.term(pos, 3));
  // The second 1 shares the first one's constant instead of looking it up
  // again. Its term is released when the wrapping cannot be made (the
  // wrapper then takes nothing).
  mir_term_owner second_one(ir, mps_new_constant_term(ir, pos, one->constant));
  term_node* wrapped_one = mps_make_int_to_mxarray(context->builtin_context, second_one.get());
  second_one.release();
  mir_append_owned(ir, index.get(), wrapped_one);
  _constant* nargout = mir_literal_function_constant(
      context, mps_builtin_name(context->builtin_context, mps_builtin::nargout_name), false);
  mir_append_owned(ir, index.get(), mps_new_constant_application_constant(common, pos, nargout, {}));
  return index.release();
}

// The read of a variable term of `v`.
template <class T>
term_node* read_of(_M_to_IR_T<T>* context, variable_node* v, unsigned long pos) {
  mir_term_owner place(context->ir_context, mps_new_variable_term(context->ir_context, pos, v));
  term_node* read = mps_make_dereference_term(context->common_context, place.get());
  place.release();
  return read;
}

// The body of "sf": varargout{1:nargout} = the body's values (`values`, its
// comma list, taken); then the values.
template <class T>
term_node* sf_body(_M_to_IR_T<T>* context, term_node* values, variable_node* output, unsigned long pos) {
  _ir_context* ir = context->ir_context;
  _common_context* common = context->common_context;
  mir_term_owner owned_values(ir, values);
  mir_term_owner target(ir, mir_builtin_application(context, mps_builtin::lbrace, pos, 2));
  mir_append_owned(ir, target.get(), mps_new_variable_term(ir, pos, output));
  mir_append_owned(ir, target.get(), output_index(context, pos));
  mir_term_owner assignment(ir, mir_builtin_application(context, mps_builtin::indexassign, pos, 3));
  mir_append_owned(ir, assignment.get(), mps_new_constant_term(ir, pos, context->name_texts.text_of_literal(all_cells_text)));
  mir_append_owned(ir, assignment.get(), target.release());
  mir_append_owned(ir, assignment.get(), owned_values.release());
  term_node* m = mir_wrap_statement_temporaries(context, assignment.release());
  mir_term_owner owned_m(ir, m);
  mir_term_owner results(ir, mir_wrap_common(context, mps_common::multiple_values, pos, read_of(context, output, pos)));
  mir_term_owner sequence(ir, mps_make_semicolon(common, {owned_m.get(), results.get()}));
  owned_m.release();
  results.release();
  // The tag leaves the sequence to its caller when it raises.
  term_node* tagged = mps_tag_function_body_for_tvo(context, sequence.get());
  sequence.release();
  return tagged;
}

// The function `abstraction` (taken) applied to an UNASSIGNED value: the
// call that gives its variable-count output its first value.
template <class T>
term_node* applied_to_unassigned(_M_to_IR_T<T>* context, term_node* abstraction, unsigned long pos) {
  _ir_context* ir = context->ir_context;
  mir_term_owner owned(ir, abstraction);
  term_node* unassigned = mps_make_new_UNASSIGNED_mxArray(context->builtin_context, pos);
  try {
    term_node* app = mps_new_application(ir, pos, abstraction, 1, &unassigned);
    owned.release();
    return app;
  } catch (...) {
    mps_delete_term_recursively(ir, unassigned);
    throw;
  }
}

// The room for the kept handle names made first, and its growth.
constexpr std::uint32_t first_handle_name_room = 64;

// The kept names' room grown to hold `number`, a number below the bound.
template <class T>
[[gnu::noinline]] void grow_handle_names(_M_to_IR_T<T>* context, std::uint32_t number) {
  std::uint32_t room = std::max(first_handle_name_room, context->handle_name_capacity);
  while (room <= number) room *= 2;
  room = std::min(room, mir_kept_handle_names);
  const T** names = mir_allocate_array<const T*>(context->memory_context, room);
  const std::uint32_t kept = context->handle_name_capacity;
  if (kept != 0) std::copy(context->handle_names, context->handle_names + kept, names);
  std::fill(names + kept, names + room, nullptr);
  ut_mem_free(context->memory_context, context->handle_names);
  context->handle_names = names;
  context->handle_name_capacity = room;
}

// The interned name "h%N" of the handle variable of the anonymous function
// numbered `number`. Every file numbers its anonymous functions from 0, so
// the names of the numbers below the bound are kept in the context.
template <class T>
const T* handle_name(_M_to_IR_T<T>* context, std::uint32_t number) {
  const bool keeps = number < mir_kept_handle_names;
  if (keeps) {
    if (number >= context->handle_name_capacity) grow_handle_names(context, number);
    if (const T* kept = context->handle_names[number]) return kept;
  }
  std::basic_string<T> text{T('h'), T('%')};
  mir_append_decimal(text, number);
  const T* name = context->intern_name(text.c_str());
  if (keeps) context->handle_names[number] = name;
  return name;
}

// The state an anonymous function changes while its body is translated,
// put back on every exit.
template <class T>
class body_state {
 public:
  explicit body_state(_M_to_IR_T<T>* context)
      : context_(context),
        lhs_node_(context->lhs_node),
        expression_level_(context->expression_level),
        temporaries_count_(context->temporaries_count),
        index_context_(context->index_context) {
    context->lhs_node = nullptr;
    context->expression_level = 0;
    context->temporaries_count = 0;
    context->index_context = nullptr;
  }
  body_state(const body_state&) = delete;
  body_state& operator=(const body_state&) = delete;
  ~body_state() { restore(); }
  void restore() {
    if (context_ == nullptr) return;
    restore_index_context(context_, index_context_);
    context_->temporaries_count = temporaries_count_;
    context_->lhs_node = lhs_node_;
    context_->expression_level = expression_level_;
    context_ = nullptr;
  }

 private:
  _M_to_IR_T<T>* context_;
  Tree<T>* lhs_node_;
  std::int32_t expression_level_;
  std::int32_t temporaries_count_;
  _end_index_T<T>* index_context_;
};

// The anonymous function as the evaluation of its own text (built once, at
// the prompt already for the number of a nested one).
template <class T>
term_node* evaluated_form(_M_to_IR_T<T>* context, mir_anonymous_text<T>& text, unsigned long pos) {
  const std::basic_string_view<T> source = text.get();
  term_node* result = mps_eval_string_region(context, source.data(), static_cast<unsigned long>(source.size()), pos,
                                             context->expression_level < 0);
  if (context->spmd_depth != 0) {
    const unsigned long position = mps_position(result);
    mps_delete_term_recursively(context->ir_context, result);
    mir_spmd_limitation_error<lt::mir_error_spmd_anonymous_function>(context, position, source.data());
  }
  return result;
}

// The evaluation of the function's text in place of the function made from
// it, whose translation so far `dropped` holds and lets go: the numbers its
// names took are given back and the counts its variable-or-call terms made
// are undone. One road out of line for the three places that drop a
// function.
template <class T>
[[gnu::noinline]] term_node* evaluated_instead(_M_to_IR_T<T>* context, mir_term_owner& dropped,
                                               mir_anonymous_text<T>& text, unsigned long pos,
                                               std::int32_t saved_count) {
  context->anonymous_function_count = saved_count;
  mir_forget_variable_or_calls(context, dropped.get());
  mps_delete_term_recursively(context->ir_context, dropped.release());
  return evaluated_form(context, text, pos);
}

// The number of the generated names of an anonymous function nested in
// another at the prompt: the hash of its text, seeded by its count.
template <class T>
[[gnu::noinline]] std::uint32_t prompt_nested_number(_M_to_IR_T<T>* context, mir_anonymous_text<T>& text) {
  const std::basic_string_view<T> source = text.get();
  return ut_hash_n_bytes(static_cast<std::uint32_t>(context->anonymous_function_count) * prompt_seed_multiplier,
                         source.size() * sizeof(T), source.data());
}

}  // namespace

template <class T>
term_node* convert_anonymous_function(_M_to_IR_T<T>* context, Tree<T>* node, bool generated) {
  _ir_context* ir = context->ir_context;
  _common_context* common = context->common_context;
  _common_context_M_builtin* builtins = context->builtin_context;
  const unsigned long pos = mir_child(node, 0)->leaf.position;
  const std::int32_t saved_count = context->anonymous_function_count;
  // At a script's top level, outside parfor, the function is always the
  // evaluation of its text: its body is translated for what that records
  // (the calls, the messages), but no handle is built around it.
  const bool evaluated_in_script =
      context->is_script_file && context->inner_level_offset == 0 && context->parfor_depth == 0;

  // Inputs, in scope for the body at the inner level.
  input_variables inputs(ir, context->memory_context);
  bool variable_count = false;
  make_inputs(context, mir_child(node, 1), &inputs, &variable_count);
  const std::uint32_t n = inputs.count();
  context->inner_level_offset += 1;
  fl::util::scope_guard lower_offset([context] { context->inner_level_offset -= 1; });
  // The inputs' entries; the usual few in storage of this frame. Pushing an
  // entry fills it, as it does one in memory of the context.
  _symbol_entry_T<T> usual_entries[usual_input_count];
  _entry_list_T<T> entries{
      n <= usual_input_count ? usual_entries : mir_allocate_array<_symbol_entry_T<T>>(context->memory_context, n), 0};
  fl::util::scope_guard pop_inputs([context, &entries, &usual_entries] {
    pop_symbol_entry_callback(context, &entries);
    if (entries.entries != usual_entries) ut_mem_free(context->memory_context, entries.entries);
  });
  check_nested_function_name(context, &entries, n, inputs.variables(), mir_symbol_formal_input,
                             mps_inner_static_level(context), nullptr);

  mir_anonymous_text<T> text(context, node);
  // The outer reads the body captures, usually a few kept in place; the
  // lists below are usually empty and take no storage until a first member.
  mir_captures captures(ir, context->memory_context);
  annotation_holder annotation(ir);
  // The definitions of anonymous functions nested in this one, and its locals.
  mir_body_bindings<T> nested(context, 0);
  _variable_list* const enclosing_implicit = context->implicit_variables;
  _variable_list locals{};
  context->implicit_variables = &locals;
  fl::util::scope_guard release_locals([context, enclosing_implicit, &locals] {
    context->implicit_variables = enclosing_implicit;
    if (locals.count != 0 || locals.capacity != 0) release_scope_variables(context, &locals);
  });
  context->inner_level_offset += 1;
  fl::util::scope_guard lower_inner_offset([context] { context->inner_level_offset -= 1; });

  // The number of the generated names.
  std::uint32_t number = static_cast<std::uint32_t>(context->anonymous_function_count);
  if (context->file_name == nullptr) {
    if (context->outermost_anonymous_function == nullptr) {
      context->outermost_anonymous_function = node;
    } else {
      number = prompt_nested_number(context, text);
    }
  }
  ++context->anonymous_function_count;

  term_node* body;
  {
    body_state<T> state(context);
    body = convert_node(context, mir_child(node, 2));
    state.restore();
  }
  mir_term_owner owned_body(ir, body);
  if (context->file_name == nullptr && context->outermost_anonymous_function == node) {
    context->outermost_anonymous_function = nullptr;
  }
  // When the function is evaluated from its text instead of built: what
  // making it records all the same (the call of nargout that sizes its
  // outputs; the body's statement temporaries are spent), and the scope of
  // the body is closed.
  auto close_for_evaluation = [&] {
    mir_record_called_literal(context, mps_builtin_name(builtins, mps_builtin::nargout_name));
    context->temporaries_used = false;
    lower_inner_offset.invoke();
    lower_offset.invoke();
    release_locals.invoke();
    nested.restore();
  };
  if (evaluated_in_script && locals.count == 0) {
    close_for_evaluation();
    // The walk of the captured variables may still refuse a body too deep.
    replace_captured_variables(context, owned_body.get(), &captures,
                               context->file_name == nullptr && pos == 0);
    return evaluated_instead(context, owned_body, text, pos, saved_count);
  }

  // The body's values, the comma list "sf" gives out.
  mir_term_owner owned_values(ir, mir_wrap_common(context, mps_common::comma_list, pos, owned_body.release()));
  // Capture the reads of the enclosing scope's variables. With no locals to
  // check and no names to rewrite, the walk comes before "sf" is built: a
  // body it refuses is evaluated from its text, and no "sf" is made only to
  // be dropped. (A body that is a bare variable term waits for the whole of
  // "sf": its capture replaces the comma list in the assignment around it.)
  const bool rewrite = context->file_name == nullptr && pos == 0;
  const bool captured_first = locals.count == 0 && !rewrite && !mps_is_variable_term(body);
  if (captured_first && replace_captured_variables(context, body, &captures, false) < 0) {
    close_for_evaluation();
    return evaluated_instead(context, owned_values, text, pos, saved_count);
  }

  // "sf": its output, its body, its annotation.
  const char* varargout = mps_builtin_name(builtins, mps_builtin::varargout_name);
  variable_ref output(ir, new_variable(context, mps_builtin::variable_type,
                                       mir_narrow_name(context, mir_interned_name(context, varargout))));
  term_node* s = sf_body(context, owned_values.release(), output.get(), pos);
  if (locals.count != 0) s = check_undefined_variables(context, 0, 0, &locals, s, true);
  mir_term_owner owned_s(ir, s);
  mir_term_owner owned_inner(ir, abstraction_over(ir, pos, output, owned_s.release()));
  {
    variable_node* out = output.get();
    annotation.reset(
        mps_new_M_function_annotation(ir, nullptr, static_cast<int>(n), inputs.variables(), nullptr, 1, &out, 0));
  }
  lower_inner_offset.invoke();
  lower_offset.invoke();
  release_locals.invoke();
  mps_set_output_attribute(annotation.get(), 1);
  mps_set_input_attribute(annotation.get(), variable_count ? 1 : 0);

  // F0, with the definitions of the anonymous functions nested in this one bound around it.
  term_node* f0 = applied_to_unassigned(context, owned_inner.release(), pos);
  f0 = mir_bind_definitions(ir, f0, nested.variables, nested.terms);
  mir_term_owner owned_f0(ir, f0);
  nested.restore();

  bool evaluate =
      !captured_first && replace_captured_variables(context, body, &captures, rewrite) < 0;
  const bool typed_text = context->statement_goal_mode && pos != 0;
  if (!evaluate && (context->is_script_file || typed_text)) {
    if (context->inner_level_offset == 0 && context->parfor_depth == 0) {
      evaluate = true;
    } else if (context->is_script_file) {
      for (std::uint32_t i = 0; i < captures.count(); ++i) {
        strip_variable_or_call(context, &captures.values()[i]);
      }
    }
  }
  if (evaluate) {
    return evaluated_instead(context, owned_f0, text, pos, saved_count);
  }

  term_node* f = mir_abstraction_over(ir, pos, n, inputs.variables(), owned_f0.release());
  inputs.taken();
  mir_term_owner owned_f(ir, f);

  // The handle variable, "sf" and the handle creation.
  const T* h_name = handle_name(context, number);
  variable_ref handle(ir, new_variable(context, mps_builtin::variable_type, mir_narrow_name(context, h_name)));
  const T* sf_name = build_anonymous_function_name<T>(context, string_literals::sf<T>::value, number, text, nullptr);
  // The function variable of "sf" takes the annotation made for it.
  variable_ref sf(ir, mps_new_variable_with_annotation(ir, mps_common_type(common, mps_common::function_variable_type),
                                                       mir_narrow_name(context, sf_name)));
  annotation.attach(sf.get());

  mir_term_owner assignment(ir, mir_builtin_application(context, mps_builtin::assign, pos, 2));
  mir_append_owned(ir, assignment.get(), mps_new_variable_term(ir, pos, handle.get()));
  {
    mir_term_owner target(ir, mps_new_constant_term(ir, pos, mir_anonymous_procedure_constant(context, sf_name)));
    term_node* maker = mps_new_constant_application_M_builtin_constant(
        builtins, pos, mps_builtin_constant(builtins, mps_builtin::function_to_mxarray), {target.get()});
    target.release();
    mir_append_owned(ir, assignment.get(), maker);
  }
  mir_term_owner cut(ir);
  {
    _constant* function =
        mir_literal_function_constant(context, string_literals::_cut_anonymous_function_cycle<char>::value, true);
    mir_term_owner head(ir, mps_new_constant_term(ir, pos, function));
    mir_term_owner read(ir, read_of(context, handle.get(), pos));
    cut.reset(mps_new_application_unary(ir, pos, head.get(), read.get()));
    head.release();
    read.release();
  }
  mir_term_owner s2(ir, mps_make_semicolon(common, {assignment.get(), cut.get()}));
  assignment.release();
  cut.release();
  mir_term_owner with_sf(ir, abstraction_over(ir, pos, sf, s2.release()));
  term_node* f_operand = owned_f.get();
  mir_term_owner app2(ir, mps_new_application(ir, pos, with_sf.get(), 1, &f_operand));
  with_sf.release();
  owned_f.release();
  mir_term_owner result_value(
      ir, mir_wrap_common(context, mps_common::multiple_values, pos, read_of(context, handle.get(), pos)));
  mir_term_owner s3(ir, mps_make_semicolon(common, {app2.get(), result_value.get()}));
  app2.release();
  result_value.release();
  mir_term_owner a3(ir, abstraction_over(ir, pos, handle, s3.release()));

  // "create_sfh": the captured values' variables in, the handle out.
  const std::uint32_t k = captures.count();
  annotation_holder create_annotation(ir);
  {
    variable_node* out = handle.get();
    create_annotation.reset(
        mps_new_M_function_annotation(ir, nullptr, static_cast<int>(k), captures.variables(), nullptr, 1, &out, 0));
  }
  mir_term_owner app3(ir, applied_to_unassigned(context, a3.release(), pos));
  const T* create_name =
      build_anonymous_function_name<T>(context, string_literals::create_sfh<T>::value, number, text, &captures);
  // The abstraction deletes its body when it raises.
  term_node* g = mir_abstraction_over(ir, pos, k, captures.variables(), app3.release());
  captures.variables_taken();
  mir_term_owner owned_g(ir, g);
  variable_ref creator(ir,
                       mps_new_variable_with_annotation(ir, mps_common_type(common, mps_common::function_variable_type),
                                                        mir_narrow_name(context, create_name)));
  create_annotation.attach(creator.get());
  const bool file_level = generated && context->inner_level_offset == 0;
  _variable_list* variables = file_level || context->body_variables == nullptr ? context->generated_function_variables
                                                                               : context->body_variables;
  _term_list* terms =
      file_level || context->body_terms == nullptr ? context->generated_function_definitions : context->body_terms;
  mps_grow_fill_term_list(ir, terms, owned_g.get());
  owned_g.release();
  variable_node* listed = creator.copy();
  try {
    mps_grow_fill_variable_list(ir, variables, listed);
  } catch (...) {
    // Keep the definitions and their variables in step; the reference the
    // list did not take is released.
    mps_delete_variable(ir, listed);
    mps_delete_term_recursively(ir, terms->terms[--terms->count]);
    throw;
  }

  _constant* procedure = mir_anonymous_procedure_constant_of(context, create_name, pos);
  mir_term_owner head(ir, new_procedure_constant_term(context, procedure, pos));
  term_node* call = mps_new_application(ir, pos, head.get(), k, captures.values());
  head.release();
  captures.values_taken();
  return call;
}

template <class T>
term_node* convert_anonymous_function_node(_M_to_IR_T<T>* context, Tree<T>* node) {
  return convert_anonymous_function(context, node, false);
}

#define MFE_M2IR_ANONYMOUS(T)                                                                   \
  template term_node* convert_anonymous_function<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*, bool); \
  template term_node* convert_anonymous_function_node<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);
MFE_M2IR_ANONYMOUS(char)
MFE_M2IR_ANONYMOUS(char16_t)
#undef MFE_M2IR_ANONYMOUS
