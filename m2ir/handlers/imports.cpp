#include "m2ir/handlers/imports.h"

#include <fl/scope_guard.h>
#include <services/services.h>

#include <algorithm>

#include "diagnostics/msgid_exception.h"
#include "m2ir/context_memory.h"
#include "m2ir/messages.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

// A copy of the `length` units at `text`, terminated, from the memory context.
template <class T>
T* copy_name(_memory_context* memory, const T* text, std::uint64_t length) {
  T* copy = mir_allocate_array<T>(memory, length + 1);
  std::copy_n(text, length, copy);
  copy[length] = T(0);
  return copy;
}

// Whether an import name is a package form: at least three units, the last
// two ".*".
template <class T>
bool is_package_form(const T* name, std::uint64_t length) {
  return length >= 3 && name[length - 2] == T('.') && name[length - 1] == T('*');
}

}  // namespace

template <class T>
void mir_reserve_import_scopes(_M_to_IR_T<T>* context, std::uint64_t count) {
  if (count == 0) return;
  _memory_context* memory = context->memory_context;
  const std::uint64_t names = context->import_names_count + count;
  if (names > context->import_names_capacity) {
    context->import_names = mir_reallocate_array(memory, context->import_names, names);
    context->import_names_capacity = names;
  }
  const std::uint64_t scopes = context->import_scopes_count + count;
  if (scopes > context->import_scopes_capacity) {
    context->import_scopes = mir_reallocate_array(memory, context->import_scopes, scopes);
    context->import_scopes_capacity = scopes;
  }
}

template <class T>
void mir_open_import_scope(_M_to_IR_T<T>* context, const T* name, std::uint64_t length, std::uint64_t position) {
  _memory_context* memory = context->memory_context;
  T* open_name = copy_name(memory, name, length);
  fl::util::scope_guard release_open_name([memory, open_name] { ut_mem_free(memory, open_name); });
  T* record_name = copy_name(memory, name, length);
  release_open_name.cancel();
  context->import_names[context->import_names_count++] = open_name;
  context->import_scopes[context->import_scopes_count] =
      _import_scope_T<T>{position, context->current_import_scope, record_name};
  context->current_import_scope = static_cast<std::int64_t>(context->import_scopes_count++);
}

template <class T>
void translate_import(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node) {
  _M_parse_tree_T<T>* arguments = &node->node.children[1];
  if (!arguments->has_children()) return;
  const bool check = svIsJavaEnabled();
  for (std::int32_t i = 0; i < arguments->node.count; ++i) {
    const auto& argument = arguments->node.children[i].leaf;
    mir_open_import_scope(context, argument.text, argument.length, argument.position);
    if (!check) continue;
    const T* name = context->import_names[context->import_names_count - 1];
    if (is_package_form(name, argument.length)) continue;
    if (context->is_function == nullptr ||
        !context->is_function(context->is_function_data, context->is_function_data2, name)) {
      mxErrMsgId(
          lt::mir_illegal_import_argument(mir_location_text(context, argument.position), mir_name_argument(name)));
    }
  }
}

template <class T>
void mir_close_innermost_import_scopes(_M_to_IR_T<T>* context, std::uint64_t count, std::uint64_t end) {
  for (; count > 0 && context->import_names_count > 0; --count) {
    if (context->current_import_scope >= 0) {
      _import_scope_T<T>& scope = context->import_scopes[context->current_import_scope];
      const std::int64_t enclosing = scope.link;
      scope.link = static_cast<std::int64_t>(end);
      context->current_import_scope = enclosing;
    }
    T*& name = context->import_names[--context->import_names_count];
    ut_mem_free(context->memory_context, name);
    name = nullptr;
  }
}

template <class T>
bool mir_is_import_command(const _M_to_IR_T<T>* context, const _M_parse_tree_T<T>* node) {
  return node->is_list_of(CommandDual) && node->node.count >= 2 && node->node.children[0].is_leaf() &&
         node->node.children[0].leaf.text == context->import_name;
}

#define MFE_M2IR_IMPORTS(T)                                                                         \
  template void mir_reserve_import_scopes<T>(_M_to_IR_T<T>*, std::uint64_t);                        \
  template void translate_import<T>(_M_to_IR_T<T>*, _M_parse_tree_T<T>*);                           \
  template void mir_open_import_scope<T>(_M_to_IR_T<T>*, const T*, std::uint64_t, std::uint64_t);   \
  template void mir_close_innermost_import_scopes<T>(_M_to_IR_T<T>*, std::uint64_t, std::uint64_t); \
  template bool mir_is_import_command<T>(const _M_to_IR_T<T>*, const _M_parse_tree_T<T>*);
MFE_M2IR_IMPORTS(char)
MFE_M2IR_IMPORTS(char16_t)
#undef MFE_M2IR_IMPORTS
