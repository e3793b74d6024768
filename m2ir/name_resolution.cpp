/*
 * Settles whether a name is a variable, a function, a dotted prefix or still undecided, and
 * records the answer as flags on its symbol entry. resolve_identifier serves plain uses,
 * resolve_assigned_variable assignment targets and declare_variable declarations. A known name
 * goes by the flags that earlier uses left, so the order in which names are resolved matters. The
 * usage kind passes through a pointer: the caller puts in what it asks for and reads back what the
 * name turned out to be.
 */
#include "m2ir/name_resolution.h"

#include <ir/ir_terms.h>

#include "diagnostics/doclink.h"
#include "diagnostics/msgid_exception.h"
#include "m2ir/messages.h"
#include "m2ir/procedure_constants.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
std::string location_of(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* leaf) {
  return mir_location_text(context, leaf->leaf.position);
}

// The flags a new local gets from the usage that made it.
std::uint32_t new_local_flags(int usage) {
  // A usage outside these three leaves the entry without flags, so later uses decide it freely.
  switch (usage) {
    case mir_usage_variable:
      return mir_symbol_variable;
    case mir_usage_either:
      return mir_symbol_ambiguous;
    case mir_usage_dotted:
      return mir_symbol_dotted_head;
    default:
      return 0;
  }
}

template <class T>
_symbol_entry_T<T>* push_local(_M_to_IR_T<T>* context, const T* name, std::uint32_t flags) {
  return mps_push_new_local(context, name, static_cast<int>(flags), mps_M_static_level_loose(context),
                            context->local_variables, nullptr);
}

template <class T>
_symbol_entry_T<T>* new_function_entry(_M_to_IR_T<T>* context, const T* name) {
  // The call hands back the procedure constant through this pointer; only the entry is wanted
  // here.
  _constant* procedure = nullptr;
  _symbol_entry_T<T>* entry = mps_new_function_entry(&procedure, context, name);
  entry->flags |= mir_symbol_function;
  return entry;
}

// The uses that do not fit their entry and are not reported through
// report_variable_used_as_function. Out of line: a name is checked at every
// use, and the reports, made only on an error, would crowd the check.
enum class usage_error { function_as_variable, prefix_as_variable, prefix_as_function };

template <class T>
[[noreturn, gnu::cold, gnu::noinline]] void report_usage_error(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* leaf,
                                                              usage_error error) {
  const std::string location = location_of(context, leaf);
  // mxErrMsgId does not return, so no case runs on into the next.
  switch (error) {
    case usage_error::function_as_variable:
      mxErrMsgId(lt::mir_error_function_used_where_variable_is_required(location, mir_narrow_argument(leaf->leaf.text)));
    case usage_error::prefix_as_variable:
      mxErrMsgId(lt::mir_error_prefix_used_where_variable_is_required(location, mir_narrow_argument(leaf->leaf.text)));
    case usage_error::prefix_as_function:
      break;
  }
  mxErrMsgId(lt::mir_error_prefix_used_where_function_is_required(location, mir_narrow_argument(leaf->leaf.text)));
}

}  // namespace

template <class T>
void report_variable_used_as_function(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* leaf) {
  const std::string link = doc_link_for<lt::mir_error_variable_used_where_function_is_required>();
  mxErrMsgId(lt::mir_error_variable_used_where_function_is_required(location_of(context, leaf),
                                                                    mir_narrow_argument(leaf->leaf.text), link));
}

template <class T>
void check_identifier_usage(_M_to_IR_T<T>* context, int* usage, const _M_parse_tree_T<T>* leaf,
                            _symbol_entry_T<T>* entry) {
  // A copy from before this use: the tests below look at what earlier uses established, not at
  // flags added here.
  const std::uint32_t flags = entry->flags;
  const bool function = (flags & mir_symbol_function) != 0;
  const bool prefix = (flags & mir_symbol_prefix) != 0;
  const bool variable = (flags & mir_symbol_variable) != 0;
  switch (*usage) {
    // An undecided entry passes and becomes a variable. So `x(1)` may leave `x` ambiguous, `x{1}`
    // then makes it a variable, and a later `x(2)`, asked as either, comes back as variable.
    case mir_usage_variable:
      if (function) report_usage_error(context, leaf, usage_error::function_as_variable);
      if (prefix) report_usage_error(context, leaf, usage_error::prefix_as_variable);
      entry->flags |= mir_symbol_variable;
      return;
    case mir_usage_function:
      if (variable) report_variable_used_as_function(context, leaf);
      if (prefix) report_usage_error(context, leaf, usage_error::prefix_as_function);
      entry->flags |= mir_symbol_function;
      return;
    // A name not known as a prefix does not raise; the caller learns from the changed usage that
    // it must treat the name as either.
    case mir_usage_prefix:
      if (!prefix) {
        *usage = mir_usage_either;
        entry->flags |= mir_symbol_ambiguous;
      }
      return;
    // The order of the tests counts: prefix and function win over variable. An entry with none of
    // the three flags leaves the usage as either.
    case mir_usage_either:
      if (prefix) {
        entry->flags |= mir_symbol_function;
        *usage = mir_usage_function;
      } else if (function) {
        *usage = mir_usage_function;
      } else if (variable) {
        *usage = mir_usage_variable;
      }
      return;
    case mir_usage_dotted:
      // A function used with a dot, as in `f.a`, may be a prefix as well, so the entry gets that
      // flag and the usage goes back to either.
      if (function) {
        entry->flags |= mir_symbol_prefix | mir_symbol_ambiguous;
        *usage = mir_usage_either;
      } else if (prefix) {
        *usage = mir_usage_either;
        entry->flags |= mir_symbol_ambiguous;
      } else if (variable) {
        *usage = mir_usage_variable;
      } else if ((flags & mir_symbol_ambiguous) != 0) {
        *usage = mir_usage_either;
      }
      return;
    default:
      return;
  }
}

template <class T>
_symbol_entry_T<T>* resolve_identifier(_M_to_IR_T<T>* context, int* usage, const _M_parse_tree_T<T>* leaf) {
  const T* name = leaf->leaf.text;
  // An existing entry settles the name; the callbacks further down are asked about new names only.
  if (_symbol_entry_T<T>* entry = mir_symbol_entry(context, name)) {
    check_identifier_usage(context, usage, leaf, entry);
    return entry;
  }
  // A prefix is entered without asking whether a variable or function has that name.
  if (*usage == mir_usage_prefix) return push_local(context, name, mir_symbol_prefix);
  // Names are compared by address, here and with the script's name below, so the text of the leaf
  // must be interned.
  const bool known_variable =
      name == context->ans_name || context->is_variable(context->is_variable_data, name);
  if (known_variable) {
    if (*usage == mir_usage_function) report_variable_used_as_function(context, leaf);
    if (*usage == mir_usage_either || *usage == mir_usage_dotted) *usage = mir_usage_variable;
    return push_local(context, name, mir_symbol_variable);
  }
  if (*usage == mir_usage_function) return new_function_entry(context, name);
  // In a script the function callback is not asked: an undecided new name stays ambiguous there.
  if (*usage == mir_usage_either && !context->is_script_file && context->is_function != nullptr &&
      context->is_function(context->is_function_data, context->is_function_data2, name)) {
    *usage = mir_usage_function;
    return new_function_entry(context, name);
  }
  // The usage is not changed here; the new entry's flags carry it on to the next use.
  return push_local(context, name, new_local_flags(*usage));
}

template <class T>
term_node* resolve_assigned_variable(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* leaf) {
  const T* name = leaf->leaf.text;
  // The slot is kept, not just the entry, because it is handed on when a new local is pushed.
  _symbol_entry_T<T>** slot = mir_symbol_slot(context, name);
  _symbol_entry_T<T>* entry = slot != nullptr ? *slot : nullptr;
  // An entry is taken over when it belongs to the current strict level or is no function. A
  // function from another level is passed over, and a new local hides it; one of the current level
  // goes into the check, which raises.
  if (entry != nullptr &&
      (entry->static_level == mps_M_static_level_strict(context) || (entry->flags & mir_symbol_function) == 0)) {
    int usage = mir_usage_variable;
    check_identifier_usage(context, &usage, leaf, entry);
    if (entry->variable == nullptr) {
      // An entry that only named a function until now: the assignment makes
      // a variable that hides it.
      entry = mps_push_new_local(context, name, mir_symbol_variable, mps_M_static_level_loose(context),
                                 context->local_variables, slot);
      mir_count_definition(entry->variable);
    }
    mir_count_up(entry->assignment_count);
    return mps_new_variable_term(context->ir_context, leaf->leaf.position, entry->variable);
  }
  // Reached when no entry was taken over: a script may not create a variable with its own name.
  if (context->is_script_file && name == context->code_name) {
    mxErrMsgId(lt::mir_variable_with_script_name(location_of(context, leaf), mir_narrow_argument(name)));
  }
  _symbol_entry_T<T>* local = mps_push_new_local(context, name, mir_symbol_variable, mps_M_static_level_loose(context),
                                                 context->local_variables, slot);
  // A new variable starts with one definition and one assignment, while the path above counts a
  // definition only if it had to make the variable.
  mir_count_definition(local->variable);
  mir_count_up(local->assignment_count);
  return mps_new_variable_term(context->ir_context, leaf->leaf.position, local->variable);
}

template <class T>
_symbol_entry_T<T>* declare_variable(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* leaf, unsigned level,
                                     _variable_list* list) {
  const T* name = leaf->leaf.text;
  _symbol_entry_T<T>** slot = mir_symbol_slot(context, name);
  _symbol_entry_T<T>* entry = slot != nullptr ? *slot : nullptr;
  if (entry != nullptr) {
    // A constant without a variable means that the name already stands for a function.
    if (entry->constant != nullptr && entry->variable == nullptr) {
      mxErrMsgId(lt::mir_error_variable_used_as_function(location_of(context, leaf), mir_narrow_argument(name)));
    }
    // Declaring a typed variable again is allowed: the entry is shared and one more definition is
    // counted.
    if (entry->variable != nullptr && entry->typed) {
      mir_count_definition(entry->variable);
      return entry;
    }
    // The new variable must lie at least two levels above the number of the existing entry. With
    // an entry at level 2, a declaration at level 3 raises (2 + 1 >= 3), while one at level 4 gets
    // a new local.
    if (entry->static_level + 1 >= level) {
      mxErrMsgId(lt::mir_error_variable_and_nested_function(location_of(context, leaf), mir_narrow_argument(name)));
    }
  }
  _symbol_entry_T<T>* local = mps_push_new_local(context, name, mir_symbol_variable, level, list, slot);
  mir_count_definition(local->variable);
  return local;
}

// Both character widths are instantiated here; a template of this file that is used elsewhere
// belongs in the list.
#define MFE_M2IR_NAME_RESOLUTION(T)                                                                             \
  template _symbol_entry_T<T>* resolve_identifier<T>(_M_to_IR_T<T>*, int*, const _M_parse_tree_T<T>*);         \
  template void check_identifier_usage<T>(_M_to_IR_T<T>*, int*, const _M_parse_tree_T<T>*, _symbol_entry_T<T>*); \
  template void report_variable_used_as_function<T>(_M_to_IR_T<T>*, const _M_parse_tree_T<T>*);                 \
  template term_node* resolve_assigned_variable<T>(_M_to_IR_T<T>*, const _M_parse_tree_T<T>*);                  \
  template _symbol_entry_T<T>* declare_variable<T>(_M_to_IR_T<T>*, const _M_parse_tree_T<T>*, unsigned,          \
                                                   _variable_list*);
MFE_M2IR_NAME_RESOLUTION(char)
MFE_M2IR_NAME_RESOLUTION(char16_t)
#undef MFE_M2IR_NAME_RESOLUTION
