/*
 * Enters the variables of a construct into the symbol table through the construct's own entry
 * list, and takes them out again. The push fills the slot at `list->count` and raises the count
 * only once the entry is in, so the pop, which walks down from that count, meets just the
 * completed entries even when a name check raised halfway. The function-list argument selects the
 * treatment: null, the address of a marker node, or a real list whose definitions supply error
 * positions.
 */
#include "m2ir/scoped_entries.h"

#include <ir/ir_constants.h>
#include <ir/ir_variables.h>

#include "diagnostics/msgid_exception.h"
#include "frontend/text/text_utils.h"
#include "m2ir/dispatcher.h"
#include "m2ir/messages.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

// Compared by address only; its contents are not read.
template <class T>
const _M_parse_tree_T<T> untyped_marker{};

// The position of the name of the i-th function definition of a function list.
template <class T>
unsigned long definition_name_position(const _M_parse_tree_T<T>* list, unsigned long i) {
  if (!list->is_interior() || list->node.children == nullptr) return 0;
  // `seen` counts definitions, not children: leaves and other nodes are passed over, so index i
  // matches variable i as long as the variables were made in the order of the definitions.
  unsigned long seen = 0;
  for (std::int32_t c = 0; c < list->node.count; ++c) {
    const _M_parse_tree_T<T>* child = &list->node.children[c];
    if (child->is_leaf()) continue;
    const _M_parse_tree_T<T>* definition = child;
    if (child->node.kind != OpenFcnDef) {
      if (child->node.count <= 0 || child->node.children == nullptr) continue;
      definition = &child->node.children[0];
    }
    if (!definition->is_interior() || (definition->node.kind != OpenFcnDef && definition->node.kind != ClosedFcnDef)) {
      continue;
    }
    if (seen++ == i) {
      // The name is a token, or a dotted name (a class's property accessors).
      const unsigned long position =
          definition->node.count > 2 ? first_token_position(&definition->node.children[2]) : mir_no_position;
      // An unknown position becomes 0, the same result as for a definition that is not found.
      return position != mir_no_position ? position : 0;
    }
  }
  return 0;
}

// "a/b/f" gives "f"; a name without a slash comes back whole.
template <class T>
const T* after_last_slash(const T* name) {
  const T* slash = m_parser::strrchr(name, T('/'));
  return slash != nullptr ? slash + 1 : name;
}

}  // namespace

template <class T>
const _M_parse_tree_T<T>* mir_untyped_entries() {
  return &untyped_marker<T>;
}

template <class T>
void check_nested_function_name(_M_to_IR_T<T>* context, _entry_list_T<T>* list, unsigned long n,
                                variable_node** variables, int flags, unsigned level,
                                std::type_identity_t<const _M_parse_tree_T<T>*> function_list) {
  const bool typed = function_list == nullptr;
  const bool functions = !typed && function_list != mir_untyped_entries<T>();
  for (unsigned long i = 0; i < n; ++i) {
    const T* name = mir_interned_name(context, variables[i]->name);
    _symbol_entry_T<T>** slot;
    if (functions && context->function_frame != nullptr && m_parser::strchr(name, T('%')) == nullptr) {
      name = context->intern_name(after_last_slash(name));
      slot = mir_symbol_slot(context, name);
      const _symbol_entry_T<T>* existing = slot != nullptr ? *slot : nullptr;
      // At level 3, an entry of level 3 is a function of the same list, one of level 2 belongs to
      // the enclosing scope, and one of level 1 is hidden without complaint. Adding 1 on the left
      // avoids an unsigned wrap at level 0.
      if (existing != nullptr && existing->static_level + 1 >= level) {
        const std::string location = mir_location_text(context, definition_name_position(function_list, i));
        if (existing->static_level == level) {
          mxErrMsgId(lt::mir_nested_functions_with_same_name(location, mir_name_argument(name)));
        }
        mxErrMsgId(lt::mir_error_variable_and_nested_function(location, mir_name_argument(name)));
      }
    } else {
      slot = mir_symbol_slot(context, name);
    }
    mps_push_variable(context, &list->entries[list->count], name, typed ? variables[i]->annotation : nullptr,
                      variables[i], flags, level, slot);
    ++list->count;
  }
}

template <class T>
void pop_symbol_entry_callback(_M_to_IR_T<T>* context, _entry_list_T<T>* list) {
  // Backwards, because when two entries share a name the later one hides the earlier and has to be
  // unlinked first.
  for (std::uint64_t i = list->count; i > 0; --i) {
    _symbol_entry_T<T>* entry = &list->entries[i - 1];
    mir_unlink_entry(context, entry);
    mps_delete_variable(context->ir_context, entry->variable);
    entry->variable = nullptr;
    if (entry->constant != nullptr) {
      mps_delete_constant(context->type_context, entry->constant);
      entry->constant = nullptr;
    }
  }
}

#define MFE_M2IR_SCOPED(T)                                                                                            \
  template const _M_parse_tree_T<T>* mir_untyped_entries<T>();                                                        \
  template void check_nested_function_name<T>(_M_to_IR_T<T>*, _entry_list_T<T>*, unsigned long, variable_node**, int, \
                                              unsigned, const _M_parse_tree_T<T>*);                                   \
  template void pop_symbol_entry_callback<T>(_M_to_IR_T<T>*, _entry_list_T<T>*);
MFE_M2IR_SCOPED(char)
MFE_M2IR_SCOPED(char16_t)
#undef MFE_M2IR_SCOPED
