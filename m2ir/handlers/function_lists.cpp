#include "m2ir/handlers/function_lists.h"

#include <boost/container/small_vector.hpp>
#include <fl/scope_guard.h>
#include <ir/ir_term.h>

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "diagnostics/msgid_exception.h"
#include "frontend/text/text_utils.h"
#include "m2ir/context_memory.h"
#include "m2ir/dispatcher.h"
#include "m2ir/formal_names.h"
#include "m2ir/generated_names.h"
#include "m2ir/handlers/external_functions.h"
#include "m2ir/handlers/function_scopes.h"
#include "m2ir/handlers/imports.h"
#include "m2ir/handlers/term_parts.h"
#include "m2ir/messages.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/protected_terms.h"
#include "m2ir/reference_rewriting.h"
#include "m2ir/scoped_entries.h"
#include "m2ir/source_regions.h"
#include "m2ir/sprintf_map.h"
#include "m2ir/symbol_table.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// The static level of a file's own list: the driver starts files at 0.
constexpr unsigned file_list_level = 1;

// What a child of a list is: found once, for every pass over the list.
enum class child_role : std::uint8_t { separator, definition, import, statement };

// The role of each child of a list, in place for the lengths most lists
// have, and the children of each role counted.
template <class T>
struct list_census {
  boost::container::small_vector<child_role, 64> roles;
  unsigned long definitions = 0;
  unsigned long statements = 0;
  unsigned long imports = 0;
  std::uint64_t imported_names = 0;
};

template <class T>
void take_census(const _M_to_IR_T<T>* context, Tree<T>* list, list_census<T>& census) {
  const int count = mir_child_count(list);
  census.roles.resize(static_cast<std::size_t>(count), child_role::separator);
  for (int i = 0; i < count; ++i) {
    Tree<T>* child = mir_child(list, i);
    if (child->is_leaf()) continue;
    child_role& role = census.roles[static_cast<std::size_t>(i)];
    if (mir_function_definition_of(child) != nullptr) {
      role = child_role::definition;
      ++census.definitions;
    } else if (mir_is_import_command(context, child)) {
      role = child_role::import;
      ++census.imports;
      census.imported_names += mir_child_count(mir_child(child, 1));
    } else {
      role = child_role::statement;
      ++census.statements;
    }
  }
}

// The interned name `name` followed by "#" and `number`.
template <class T>
const T* numbered_name(_M_to_IR_T<T>* context, const T* name, std::size_t number) {
  constexpr std::size_t number_room = 10;
  const std::size_t length = m_parser::strlen(name);
  std::basic_string<T> text(length + number_room, T(0));
  std::copy_n(name, length, text.begin());
  using number_type = std::conditional_t<std::is_same_v<T, char>, std::ptrdiff_t, long long>;
  m_parser::sprintf_for<T>()(text.data() + length, number_room, mir_name_formats<T>::duplicate,
                             static_cast<number_type>(number));
  return context->intern_name(text.c_str());
}

// What the naming pass learns of each definition.
template <class T>
struct named_definition {
  Tree<T>* node;
  unsigned long boundary;  // where the definition's stretch of the file ends
};
template <class U>
using memory_vector = std::vector<U, mir_memory_allocator<U>>;

// The boundary of child `i`: the start of the next child, or past the end of the text.
template <class T>
unsigned long definition_boundary(const _M_to_IR_T<T>* context, Tree<T>* list, int i) {
  if (i + 1 < mir_child_count(list)) return first_token_position(mir_child(list, i + 1));
  return static_cast<unsigned long>(context->source_length + 1);
}

// The kind of the external pragma queued in front of a boundary (1
// "external", 2 "event"), taken off the queue; 0 when none lies before it.
template <class T>
unsigned long take_external_pragma(_M_to_IR_T<T>* context, unsigned long boundary) {
  if (context->external_pragma_count == 0 || context->external_pragma_positions[0] >= boundary) return 0;
  const unsigned long kind = context->external_pragma_kinds[0];
  const std::uint64_t rest = --context->external_pragma_count;
  std::copy_n(context->external_pragma_positions + 1, rest, context->external_pragma_positions);
  std::copy_n(context->external_pragma_kinds + 1, rest, context->external_pragma_kinds);
  return kind;
}

// Appends a variable (its reference taken) to a list; released when that raises.
inline void append_variable(_ir_context* ir, _variable_list* list, variable_node* v) {
  try {
    mps_grow_fill_variable_list(ir, list, v);
  } catch (...) {
    mps_delete_variable(ir, v);
    throw;
  }
}
inline void append_term(_ir_context* ir, _term_list* list, term_node* t) {
  try {
    mps_grow_fill_term_list(ir, list, t);
  } catch (...) {
    mps_delete_term_recursively(ir, t);
    throw;
  }
}

// The interned name a definition declares (child 2: a name, or a dotted
// name such as a property accessor's) and where it stands.
template <class T>
const T* declared_name(_M_to_IR_T<T>* context, const Tree<T>* definition, unsigned long* position) {
  const Tree<T>* name = mir_child(const_cast<Tree<T>*>(definition), 2);
  *position = first_token_position(name);
  if (*position == mir_no_position) *position = 0;
  if (name->is_leaf()) return name->leaf.text;
  std::basic_string<T> text;
  for (const Tree<T>* n = name; n != nullptr;) {
    if (n->is_leaf()) {
      text.insert(0, n->leaf.text, n->leaf.length);
      break;
    }
    if (!mir_is_rule(n, Dot) || mir_child_count(n) < 3 || !n->node.children[2].is_leaf()) break;
    text.insert(0, n->node.children[2].leaf.text, n->node.children[2].leaf.length);
    text.insert(text.begin(), T('.'));
    n = &n->node.children[0];
  }
  return context->intern_name(text.c_str());
}

// How often each of the names of a list's definitions was declared
// (interned names compare by address). A list of few definitions counts
// them in its frame, a longer one in a hash map of the memory context.
template <class T>
class declaration_counts {
 public:
  declaration_counts(_memory_context* memory, std::size_t definitions)
      : many_(definitions > few_names),
        map_(0, std::hash<const T*>(), std::equal_to<const T*>(), allocator(memory)) {}

  std::size_t count(const T* name) const {
    if (many_) {
      const auto seen = map_.find(name);
      return seen != map_.end() ? seen->second : 0;
    }
    for (std::size_t i = 0; i < few_count_; ++i) {
      if (few_[i].first == name) return few_[i].second;
    }
    return 0;
  }

  // One more declaration of `name`; at most `definitions` calls.
  void add(const T* name) {
    if (many_) {
      ++map_[name];
      return;
    }
    for (std::size_t i = 0; i < few_count_; ++i) {
      if (few_[i].first == name) {
        ++few_[i].second;
        return;
      }
    }
    few_[few_count_++] = {name, 1};
  }

 private:
  static constexpr std::size_t few_names = 16;
  using allocator = mir_memory_allocator<std::pair<const T* const, std::size_t>>;
  using count_map = std::unordered_map<const T*, std::size_t, std::hash<const T*>, std::equal_to<const T*>, allocator>;
  bool many_;
  count_map map_;
  std::array<std::pair<const T*, std::size_t>, few_names> few_{};
  std::size_t few_count_ = 0;
};

// Names the definitions in child order and makes their two function
// variables each (outer: bound around the body; inner: bound in the group).
template <class T>
void name_definitions(_M_to_IR_T<T>* context, Tree<T>* list, const list_census<T>& census,
                      memory_vector<named_definition<T>>& definitions, _variable_list* outer, _variable_list* inner) {
  // Most lists (a function's body) define nothing.
  if (census.definitions == 0) return;
  _ir_context* ir = context->ir_context;
  // How often each full name was declared before (interned names compare by
  // address). A name is repeated when it is one of them: only the functions
  // of a file can be, as nested functions carry the enclosing function's
  // name in theirs.
  declaration_counts<T> declared(context->memory_context, census.definitions);
  bool first = true;
  for (int i = 0; i < mir_child_count(list); ++i) {
    if (census.roles[static_cast<std::size_t>(i)] != child_role::definition) continue;
    Tree<T>* definition = mir_function_definition_of(mir_child(list, i));
    unsigned long name_position = 0;
    const T* written = declared_name(context, definition, &name_position);
    const T* name = mps_M_static_level_strict(context) == file_list_level && first ? context->code_name : written;
    first = false;
    const std::size_t repeats = declared.count(name);
    declared.add(mps_make_fname(context, name));
    if (repeats != 0) {
      mxWarningMsgId(lt::mir_warning_duplicate_function_name(mir_location_text(context, name_position),
                                                             mir_narrow_argument(name)));
      name = numbered_name(context, name, repeats);
    }
    const unsigned long boundary = definition_boundary(context, list, i);
    const unsigned long kind = take_external_pragma(context, boundary);
    const T* full_name = mps_make_fname(context, name);
    append_variable(ir, outer, mps_new_function_variable(context, full_name, kind));
    append_variable(ir, inner, mps_new_function_variable(context, full_name, kind));
    definitions.push_back({definition, boundary});
  }
}

// Appends a position to the function-position vector, growing it when it is
// full (the definitions nested in a function append theirs while the
// function's own list is being translated). It grows by doubling, so that a
// file of many functions does not copy it once per function.
template <class T>
void append_function_position(_M_to_IR_T<T>* context, unsigned long position) {
  if (context->function_position_count == context->function_position_capacity) {
    constexpr std::uint64_t first_room = 16;
    const std::uint64_t grown = std::max(first_room, context->function_position_capacity * 2);
    context->function_positions = mir_reallocate_array(context->memory_context, context->function_positions, grown);
    context->function_position_capacity = grown;
  }
  context->function_positions[context->function_position_count++] = position;
}

// The top-level abstraction of one definition, translated with the
// translation depths of a fresh function.
template <class T>
term_node* translate_one_definition(_M_to_IR_T<T>* context, Tree<T>* definition, variable_node* function) {
  const std::int32_t parfor_depth = context->parfor_depth;
  const std::int32_t spmd_depth = context->spmd_depth;
  fl::util::scope_guard restore([context, parfor_depth, spmd_depth] {
    context->parfor_depth = parfor_depth;
    context->spmd_depth = spmd_depth;
  });
  context->parfor_depth = context->spmd_depth = 0;
  context->bare_load_seen = 0;

  _common_context_M_builtin* builtins = context->builtin_context;
  const unsigned long start = first_token_position(definition);
  const unsigned long end = last_token_end(context, definition);
  int input_count = 0, varargin = 0, output_count = 0, varargout = 0;
  // Up to frame_names names a side, the names are read into the frame;
  // beyond that, into arrays of the names' memory context.
  constexpr int frame_names = 8;
  const mir_formal_leaves<T> leaves = mir_formal_leaves_of(definition);
  if (leaves.input_count <= frame_names && leaves.output_count <= frame_names) {
    mps_compute_M_formal_names(context, builtins, &input_count, nullptr, &varargin, &output_count, nullptr, &varargout,
                               definition);
    std::array<const T*, frame_names> input_names{};
    std::array<const T*, frame_names> output_names{};
    for (int i = 0; i < leaves.input_count; ++i) input_names[static_cast<std::size_t>(i)] = leaves.inputs[i].leaf.text;
    for (int i = 0; i < leaves.output_count; ++i) {
      output_names[static_cast<std::size_t>(i)] = leaves.outputs[i].leaf.text;
    }
    return translate_function_prologue(context, definition, builtins, start, end, input_count,
                                       input_count != 0 ? input_names.data() : nullptr, varargin, output_count,
                                       output_count != 0 ? output_names.data() : nullptr, varargout, function);
  }
  _memory_context* names_memory = builtins->common->memory;
  const T** input_names = nullptr;
  const T** output_names = nullptr;
  fl::util::scope_guard release_names([&] {
    ut_mem_free(names_memory, input_names);
    ut_mem_free(names_memory, output_names);
  });
  mps_compute_M_formal_names(context, builtins, &input_count, &input_names, &varargin, &output_count, &output_names,
                             &varargout, definition);
  return translate_function_prologue(context, definition, builtins, start, end, input_count, input_names, varargin,
                                     output_count, output_names, varargout, function);
}

// Moves the definitions of a pair of context lists, last first, into the
// group: each term joins the definitions, its variable the inner variables,
// and a new function variable of its name the outer ones.
template <class T>
void move_into_group(_M_to_IR_T<T>* context, _variable_list* variables, _term_list* terms, _variable_list* outer,
                     _variable_list* inner, _term_list* definitions) {
  _ir_context* ir = context->ir_context;
  while (terms->count > 0 && variables->count > 0) {
    variable_node* v = variables->variables[--variables->count];
    term_node* t = terms->terms[--terms->count];
    append_term(ir, definitions, t);
    append_variable(ir, inner, v);
    append_variable(ir, outer, mps_new_function_variable(context, mir_interned_name(context, v->name), 0));
  }
}

// The group around `body` (taken): the outer function variables bound to
// the recursive binding of the inner ones to the definitions.
template <class T>
term_node* bind_group(_M_to_IR_T<T>* context, term_node* body, ProtectVariableList& outer, ProtectVariableList& inner,
                      ProtectTermList& definitions) {
  _ir_context* ir = context->ir_context;
  mir_term_owner owned_body(ir, body);
  const std::uint32_t n = definitions.list.count;
  mir_term_owner values(
      ir, mps_new_constant_application_constant(
              context->common_context, 0, mps_common_constant(context->common_context, mps_common::multiple_values), n,
              definitions.list.terms));
  definitions.owns = false;
  definitions.list.count = 0;
  mir_term_owner group(ir, mir_abstraction_over(ir, 0, n, inner.list.variables, values.release()));
  inner.owns = false;
  inner.list.count = 0;
  mir_term_owner recursive(ir, mir_wrap_common(context, mps_common::recursive_binding, 0, group.release()));
  mir_term_owner around(ir, mir_abstraction_over(ir, 0, n, outer.list.variables, owned_body.release()));
  outer.owns = false;
  outer.list.count = 0;
  term_node* operand = recursive.get();
  term_node* result = mps_new_application(ir, 0, around.get(), 1, &operand);
  around.release();
  recursive.release();
  return result;
}

}  // namespace

template <class T>
Tree<T>* mir_function_definition_of(Tree<T>* child) {
  if (mir_is_rule(child, OpenFcnDef)) return child;
  if (mir_child_count(child) == 0) return nullptr;
  Tree<T>* first = mir_child(child, 0);
  return mir_is_rule(first, OpenFcnDef) || mir_is_rule(first, ClosedFcnDef) ? first : nullptr;
}

template <class T>
term_node* translate_function_definition(_M_to_IR_T<T>* context, Tree<T>* list, unsigned long start,
                                         unsigned long end) {
  _ir_context* ir = context->ir_context;
  _memory_context* memory = context->memory_context;
  list_census<T> census;
  take_census(context, list, census);

  ProtectVariableList outer(ir, census.definitions);
  ProtectVariableList inner(ir, census.definitions);
  ProtectTermList definitions(ir, census.definitions);
  ProtectTermList statements(ir, census.statements);

  // The list's locals; on exit the enclosing scope's lists come back.
  _variable_list* const enclosing_locals = context->local_variables;
  _variable_list locals{};
  mps_initialize_variable_list(ir, &locals, mir_initial_locals_room);
  fl::util::scope_guard release_locals([context, enclosing_locals, &locals] {
    context->local_variables = context->implicit_variables = enclosing_locals;
    release_scope_variables(context, &locals);
  });

  // The entries of the list's functions: most lists (a function's body)
  // define none and take no storage.
  auto* storage =
      census.definitions != 0 ? mir_allocate_array<_symbol_entry_T<T>>(memory, census.definitions) : nullptr;
  _entry_list_T<T> function_entries{storage, 0};
  fl::util::scope_guard pop_functions([context, memory, &function_entries] {
    pop_symbol_entry_callback(context, &function_entries);
    if (function_entries.entries != nullptr) ut_mem_free(memory, function_entries.entries);
  });

  _called_M_function_entries_T<T>* const enclosing_functions = context->function_list;
  _called_M_function_entries_T<T> functions{0, 0, nullptr};
  mir_start_function_list(&functions);
  context->function_list = &functions;
  fl::util::scope_guard release_functions([context, enclosing_functions, &functions] {
    release_function_entries(context, &functions);
    context->function_list = enclosing_functions;
  });

  mps_bump_M_static_level(context, 1);
  fl::util::scope_guard lower_level([context] { mps_bump_M_static_level(context, -1); });

  memory_vector<named_definition<T>> named{mir_memory_allocator<named_definition<T>>(memory)};
  named.reserve(census.definitions);
  name_definitions(context, list, census, named, &outer.list, &inner.list);
  check_nested_function_name(context, &function_entries, census.definitions, outer.list.variables, mir_symbol_function,
                             mps_M_static_level_strict(context), list);

  context->local_variables = context->implicit_variables = &locals;
  mir_body_bindings<T> bindings(context, 0);

  // Imports first: they cover the whole list, statements before them too.
  mir_reserve_import_scopes(context, census.imported_names);
  const int children = mir_child_count(list);
  if (census.imports != 0) {
    for (int i = 0; i < children; ++i) {
      if (census.roles[static_cast<std::size_t>(i)] == child_role::import) translate_import(context, mir_child(list, i));
    }
  }
  // Each statement with the names it gives variable-or-call terms: the
  // close walks only the statements that hold such a term of a name it
  // decides. The bits of a statement join those of the enclosing one.
  boost::container::small_vector<std::uint64_t, 32> statement_bits;
  statement_bits.reserve(census.statements);
  for (int i = 0; i < children; ++i) {
    if (census.roles[static_cast<std::size_t>(i)] != child_role::statement) continue;
    Tree<T>* child = mir_child(list, i);
    mir_set_statement(context, child);
    const std::uint64_t enclosing_bits = context->variable_or_call_bits;
    context->variable_or_call_bits = 0;
    term_node* statement;
    try {
      statement = convert_node(context, child);
    } catch (...) {
      context->variable_or_call_bits |= enclosing_bits;
      throw;
    }
    const std::uint64_t bits = context->variable_or_call_bits;
    context->variable_or_call_bits = bits | enclosing_bits;
    statement_bits.push_back(bits);
    mps_fill_term_list(ir, &statements.list, statement);
  }

  // The definitions that parfor and spmd lowering left join the group.
  ProtectVariableList moved_variables(ir, 0);
  ProtectTermList moved_terms(ir, 0);
  {
    _variable_list* variables = context->support_function_variables;
    _term_list* terms = context->support_function_definitions;
    for (std::uint32_t i = 0; variables != nullptr && i < variables->count && i < terms->count; ++i) {
      append_variable(ir, &moved_variables.list, variables->variables[i]);
      variables->variables[i] = nullptr;
      append_term(ir, &moved_terms.list, terms->terms[i]);
      terms->terms[i] = nullptr;
    }
    if (variables != nullptr) variables->count = terms->count = 0;
  }
  const unsigned long moved = moved_terms.list.count;

  // The list's end is walked to only when imports end there.
  if (census.imported_names != 0) {
    mir_close_innermost_import_scopes(context, census.imported_names, end != 0 ? end : last_token_end(context, list));
  }

  term_node* body;
  const term_node* sequence = nullptr;
  if (mps_M_static_level_strict(context) == file_list_level && census.definitions != 0) {
    // A function file is its main function.
    body = mps_new_variable_term(ir, 0, function_entries.entries[0].variable);
  } else {
    const unsigned long position =
        statements.list.count != 0 ? mps_position(statements.list.terms[0]) : static_cast<unsigned long>(start);
    body = mps_make_semicolon_source(context->common_context, position, statements.list.count, statements.list.terms);
    statements.list.count = 0;
    sequence = body;
    body = mps_tag_function_body_for_tvo(context, body);
  }
  mir_term_owner owned_body(ir, body);

  if (census.definitions == 0 && moved == 0) {
    owned_body.reset(wrap_external_function(context, owned_body.release()));
  } else {
    _function_frame_T frame{nullptr, context->function_frame};
    context->function_frame = &frame;
    fl::util::scope_guard pop_frame([context, &frame] { context->function_frame = frame.enclosing; });
    // Inside the group a function's name refers to its inner variable.
    for (unsigned long i = 0; i < census.definitions; ++i) {
      _symbol_entry_T<T>& entry = function_entries.entries[i];
      variable_node* old = entry.variable;
      entry.variable = mps_copy_variable(ir, inner.list.variables[i]);
      mps_delete_variable(ir, old);
    }
    for (unsigned long i = 0; i < census.definitions; ++i) {
      append_function_position(context, named[i].boundary);
      frame.variable = function_entries.entries[i].variable;
      mps_fill_term_list(ir, &definitions.list, translate_one_definition(context, named[i].node, frame.variable));
    }
    move_into_group(context, &moved_variables.list, &moved_terms.list, &outer.list, &inner.list, &definitions.list);
    if (mps_M_static_level_loose(context) == file_list_level) {
      move_into_group(context, context->generated_function_variables, context->generated_function_definitions,
                      &outer.list, &inner.list, &definitions.list);
    }
    owned_body.reset(bind_group(context, owned_body.release(), outer, inner, definitions));
  }

  owned_body.reset(mir_bind_definitions(ir, owned_body.release(), bindings.variables, bindings.terms));
  bindings.restore();
  if (locals.count != 0) {
    const mir_statement_marks statement_marks{sequence, statement_bits.data(), statement_bits.size()};
    owned_body.reset(check_undefined_variables(context, first_token_position(list), last_token_end(context, list),
                                               &locals, owned_body.release(), census.definitions != 0,
                                               sequence != nullptr ? &statement_marks : nullptr));
  }
  return owned_body.release();
}

#define MFE_M2IR_FUNCTION_LISTS(T)                                                                         \
  template term_node* translate_function_definition<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*, unsigned long, \
                                                       unsigned long);                                     \
  template _M_parse_tree_T<T>* mir_function_definition_of<T>(_M_parse_tree_T<T>*);
MFE_M2IR_FUNCTION_LISTS(char)
MFE_M2IR_FUNCTION_LISTS(char16_t)
#undef MFE_M2IR_FUNCTION_LISTS
