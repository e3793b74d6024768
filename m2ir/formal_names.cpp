/*
 * Reads the formal names of a function definition straight from the leaves of its parse tree. Two
 * helpers find the leaves of the output and input parts, and the exported functions build on them,
 * so their counts agree. The full query handles inputs itself and leaves the output side to the
 * output counter, passing results through a local info record. Leaves point into the tree and are
 * not owned; name arrays are allocated and pass to the caller.
 */
#include "m2ir/formal_names.h"

#include <cstring>

#include <fl/scope_guard.h>

#include "m2ir/context_memory.h"

namespace {

template <class T>
bool is_builtin_name(_M_to_IR_T<T>* context, _common_context_M_builtin* builtins, const T* name, mps_builtin entry) {
  // A builtin entry without a name matches nothing. The M name is narrowed first because the
  // builtin names are 8-bit in both translations.
  const char* wanted = mps_builtin_name(builtins, entry);
  return wanted != nullptr && std::strcmp(context->to_narrow(name), wanted) == 0;
}

// A new array of the names of `count` identifier leaves, or null for none.
// Made last, after every name was read, so that nothing can fail while the
// caller holds it unguarded.
template <class T>
const T** name_array(_common_context_M_builtin* builtins, const _M_parse_tree_T<T>* leaves, int count) {
  if (count <= 0) return nullptr;
  auto* array = mir_allocate_array<const T*>(builtins->common->memory, static_cast<std::size_t>(count));
  // The array holds the leaves' own text pointers, not copies, so freeing the array leaves the
  // names alone and pointer comparison of interned names still works on it.
  for (int i = 0; i < count; ++i) array[i] = leaves[i].leaf.text;
  return array;
}

// The identifier leaves of a name list and their count.
template <class T>
int list_count(const _M_parse_tree_T<T>* list) {
  return list->is_interior() && list->node.children != nullptr ? list->node.count : 0;
}

// The identifier leaves of an output part and their count; false for a part
// of no output kind.
template <class T>
bool output_leaves(const _M_parse_tree_T<T>* outputs, const _M_parse_tree_T<T>** leaves, int* count) {
  *leaves = nullptr;
  *count = 0;
  // The kind is read without testing for a leaf, so the part must be an interior node. Two kinds
  // succeed with no names at all, which differs from the false of an unknown kind: a caller can
  // then still record a count of 0.
  switch (outputs->node.kind) {
    case FcnNoOutputs:
    case FormalOutputs_3:
      return true;
    case FcnOneOutput:
      *leaves = &outputs->node.children[0];
      *count = 1;
      return true;
    case FcnManyOutputs:
      *leaves = outputs->node.children[1].node.children;
      *count = list_count(&outputs->node.children[1]);
      return true;
    default:
      return false;
  }
}

// The identifier leaves of a definition's input part and their count.
template <class T>
const _M_parse_tree_T<T>* input_leaves(const _M_parse_tree_T<T>* definition, int* count) {
  const _M_parse_tree_T<T>* inputs = &definition->node.children[3];
  *count = 0;
  if (!inputs->is_interior() || inputs->node.kind != FcnInputs) return nullptr;
  *count = list_count(&inputs->node.children[1]);
  return inputs->node.children[1].node.children;
}

}  // namespace

template <class T>
mir_formal_leaves<T> mir_formal_leaves_of(const _M_parse_tree_T<T>* definition) {
  mir_formal_leaves<T> leaves;
  leaves.inputs = input_leaves(definition, &leaves.input_count);
  // The result can be ignored, because an unknown kind has already set the leaves to null and the
  // count to 0.
  output_leaves(&definition->node.children[1], &leaves.outputs, &leaves.output_count);
  return leaves;
}

template <class T>
int mps_count_formal_outputs(_M_to_IR_T<T>* context, _common_context_M_builtin* builtins,
                             _M_function_application_info* info, const _M_parse_tree_T<T>* outputs,
                             std::type_identity_t<const T***> names) {
  if (names != nullptr) *names = nullptr;
  const _M_parse_tree_T<T>* leaves = nullptr;
  int count = 0;
  // For an unknown kind the info record stays exactly as the caller passed it; the names were set
  // to null above, before this exit.
  if (!output_leaves(outputs, &leaves, &count)) return 0;
  int result = 0;
  for (int i = 0; i < count; ++i) {
    if (is_builtin_name(context, builtins, leaves[i].leaf.text, mps_builtin::nargout_name)) result = 1;
  }
  // Position matters here, unlike in the loop above, which accepts its name anywhere. Two outputs
  // with the variable-count name last give a count of 2 and the flag; with that name first, the
  // count is still 2 but the flag stays clear.
  const bool variable =
      count > 0 && is_builtin_name(context, builtins, leaves[count - 1].leaf.text, mps_builtin::varargout_name);
  info->output_count = static_cast<std::uint32_t>(count);
  // Both bits are cleared so that a reused record keeps no stale state, though just the first can
  // be set again here. The other flags are preserved.
  info->flags &= static_cast<std::uint8_t>(~(mps_info_variable_outputs | mps_info_variable_outputs_extra));
  if (variable) info->flags |= mps_info_variable_outputs;
  if (names != nullptr) *names = name_array(builtins, leaves, count);
  return result;
}

template <class T>
void mps_compute_M_formal_names(_M_to_IR_T<T>* context, _common_context_M_builtin* builtins, int* input_count,
                                std::type_identity_t<const T***> input_names, int* input_flag, int* output_count,
                                std::type_identity_t<const T***> output_names, int* output_flag,
                                const _M_parse_tree_T<T>* definition) {
  if (input_names != nullptr) *input_names = nullptr;
  int count = 0;
  const _M_parse_tree_T<T>* leaves = input_leaves(definition, &count);
  const int flag =
      count > 0 && is_builtin_name(context, builtins, leaves[count - 1].leaf.text, mps_builtin::varargin_name);

  // Zeroed because the call below writes nothing for an unknown output kind; the count and flag
  // read from it at the end are then 0.
  _M_function_application_info info{};
  const T** outputs = nullptr;
  mps_count_formal_outputs(context, builtins, &info, &definition->node.children[1],
                           output_names != nullptr ? &outputs : nullptr);
  // Allocating the input names may fail while the output names are already held. After that step
  // nothing else allocates, so the guard is cancelled and both arrays belong to the caller.
  fl::util::scope_guard release([&] { ut_mem_free(builtins->common->memory, outputs); });
  if (input_names != nullptr) *input_names = name_array(builtins, leaves, count);
  release.cancel();
  if (output_names != nullptr) *output_names = outputs;
  *input_count = count;
  if (input_flag != nullptr) *input_flag = flag;
  *output_count = static_cast<int>(info.output_count);
  if (output_flag != nullptr) *output_flag = (info.flags & mps_info_variable_outputs) != 0 ? 1 : 0;
}

#define MFE_M2IR_FORMAL_NAMES(T)                                                                                    \
  template MFE_API int mps_count_formal_outputs<T>(_M_to_IR_T<T>*, _common_context_M_builtin*,                      \
                                                   _M_function_application_info*, const _M_parse_tree_T<T>*,        \
                                                   const T***);                                                     \
  template MFE_API void mps_compute_M_formal_names<T>(_M_to_IR_T<T>*, _common_context_M_builtin*, int*, const T***, \
                                                      int*, int*, const T***, int*, const _M_parse_tree_T<T>*); \
  template mir_formal_leaves<T> mir_formal_leaves_of<T>(const _M_parse_tree_T<T>*);
MFE_M2IR_FORMAL_NAMES(char)
MFE_M2IR_FORMAL_NAMES(char16_t)
#undef MFE_M2IR_FORMAL_NAMES
