#include "m2ir/handlers/declarations.h"

#include <fl/scope_guard.h>

#include "diagnostics/msgid_exception.h"
#include "m2ir/calls.h"
#include "m2ir/dispatcher.h"
#include "m2ir/handlers/term_parts.h"
#include "m2ir/messages.h"
#include "m2ir/name_resolution.h"
#include "m2ir/symbol_table.h"
#include "m2ir/term_support.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

template <class T>
using Tree = _M_parse_tree_T<T>;

// A declared name a variable of the declaration may not be.
template <class T>
void check_declared_name(_M_to_IR_T<T>* context, const Tree<T>* leaf, bool persistent) {
  const T* name = leaf->leaf.text;
  if (const _symbol_entry_T<T>* entry = mir_symbol_entry(context, name);
      entry != nullptr && (entry->flags & mir_symbol_function) == 0) {
    if (entry->static_level + 1 < mps_M_static_level_strict(context)) {
      mxErrMsgId(lt::mir_error_persistent_global_must_be_outer(
          mir_location_text(context, first_token_position_nonnull(leaf)), mir_name_argument(name)));
    }
    if (persistent) {
      mxErrMsgId(lt::mir_error_persistent_must_be_first(mir_location_text(context, first_token_position_nonnull(leaf)),
                                                        mir_name_argument(name)));
    }
  }
  if (mir_is_builtin_name(context, name, mps_builtin::varargin_name) ||
      mir_is_builtin_name(context, name, mps_builtin::varargout_name)) {
    mxErrMsgId(lt::mir_error_varargs_cannot_be_global_persistent(
        mir_location_text(context, first_token_position_nonnull(leaf))));
  }
}

template <class T>
term_node* convert_declaration(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node, mps_builtin builtin) {
  --context->expression_level;
  term_node* r = translate_global_persistent(context, node, mps_builtin_constant(context->builtin_context, builtin));
  ++context->expression_level;
  return r;
}

}  // namespace

// The host's mark of a variable that a declaration binds.
inline constexpr std::uint16_t mir_declared_variable_marker = 0xFFFF;

template <class T>
term_node* translate_global_persistent(_M_to_IR_T<T>* context, Tree<T>* node, _constant* declaration) {
  _ir_context* ir = context->ir_context;
  const bool persistent =
      declaration == mps_builtin_constant(context->builtin_context, mps_builtin::persistent_declaration);
  --context->expression_level;
  const unsigned long position = first_token_position(node);
  Tree<T>* names = &node->node.children[1];
  const std::int32_t n = names->is_interior() ? names->node.count : 0;
  term_node* app = mir_new_headed_application(ir, position, n, declaration);
  fl::util::scope_guard release([ir, &app] { mps_delete_term_recursively(ir, app); });
  for (std::int32_t i = 0; i < n; ++i) {
    const Tree<T>* leaf = &names->node.children[i];
    check_declared_name(context, leaf, persistent);
    mir_append_owned(ir, app,
                     mps_make_constant_string_term(context->common_context, first_token_position(leaf),
                                                   context->to_narrow(leaf->leaf.text)));
    _symbol_entry_T<T>* entry =
        declare_variable(context, leaf, mps_M_static_level_loose(context), context->local_variables);
    entry->variable->declaration_marker = mir_declared_variable_marker;
    mir_count_up(entry->use_count);
  }
  release.cancel();
  term_node* bound = bind_application_outputs(context, app, declaration);
  ++context->expression_level;
  // A declaration gives no value, so nothing of it goes to `ans`.
  return bound;
}

template <class T>
term_node* convert_global(_M_to_IR_T<T>* context, Tree<T>* node) {
  return convert_declaration(context, node, mps_builtin::global_declaration);
}

template <class T>
term_node* convert_persistent(_M_to_IR_T<T>* context, Tree<T>* node) {
  return convert_declaration(context, node, mps_builtin::persistent_declaration);
}

#define MFE_M2IR_DECLARATIONS(T)                                                                       \
  template term_node* translate_global_persistent<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*, _constant*); \
  template term_node* convert_global<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);                          \
  template term_node* convert_persistent<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);
MFE_M2IR_DECLARATIONS(char)
MFE_M2IR_DECLARATIONS(char16_t)
#undef MFE_M2IR_DECLARATIONS
