#pragma once

// Variables, their M function annotations, and term and variable lists.
// Allocation failure raises the host's out-of-memory error and takes
// nothing from the caller.

#include <ir/ir_contexts.h>

// ---- Variables ----
// A new variable named `name` (an interned narrow name that outlives it),
// with `annotation` as its type (may be null). The caller has its one reference.
variable_node* mps_new_variable_with_annotation(_ir_context* ir, const _type* annotation, const char* name);
variable_node* mps_new_variable(_ir_context* ir, const char* name);
// One more reference to `v`. Inline, as the releases below: a translation
// copies and releases variables by the hundred thousand, and the call
// would cost more than the count it changes.
inline variable_node* mps_copy_variable(_ir_context*, variable_node* v) {
  if (v != nullptr) ++v->references;
  return v;
}
// mps_delete_variable of a variable whose last reference went: frees it and
// destroys its source annotation.
void mps_free_unreferenced_variable(_ir_context* ir, variable_node* v);
// Releases one reference; the last one frees the variable and destroys its
// source annotation with the context's destructor. Null is ignored.
inline void mps_delete_variable(_ir_context* ir, variable_node* v) {
  if (v != nullptr && --v->references == 0) mps_free_unreferenced_variable(ir, v);
}

// ---- Source annotations ----
// Attaches `annotation` to `v`; the annotation it held before is the
// caller's (it is not destroyed).
void mps_set_variable_source_annotation(_ir_context* ir, variable_node* v, void* annotation);
void* mps_get_variable_source_annotation(const _ir_context* ir, const variable_node* v);
// What destroys a dead variable's source annotation; the default is
// mps_delete_M_variable_annotation. Null leaves annotations alone.
using mps_source_annotation_destructor = void (*)(_ir_context* ir, void* annotation);
void mps_set_variable_source_annotation_destructor(_ir_context* ir, mps_source_annotation_destructor destructor);

// A new M function annotation. It takes its own counted copies of the
// input and output variables (either array may be null with a count of
// 0). `input_types` and `output_types` are not kept (the callers pass
// none); `function_type` is stored as given.
_M_function_annotation* mps_new_M_function_annotation(_ir_context* ir, const _type* const* input_types,
                                                      int input_count, variable_node* const* inputs,
                                                      const _type* const* output_types, int output_count,
                                                      variable_node* const* outputs, M_FUNCTION_TYPE function_type);
// Replaces the annotation's inputs and outputs by counted copies of the
// given variables, releasing the ones it held.
void mps_set_M_function_annotation_variables(_ir_context* ir, _M_function_annotation* annotation, int input_count,
                                             variable_node* const* inputs, int output_count,
                                             variable_node* const* outputs);
// Releases the annotation's variables and frees it. Null is ignored.
void mps_delete_M_function_annotation(_ir_context* ir, _M_function_annotation* annotation);
// The same for a variable's source annotation (the destructor form).
void mps_delete_M_variable_annotation(_ir_context* ir, void* annotation);

// The annotation's fields by role.
inline unsigned mps_input_attribute(const _M_function_annotation* a) { return (a->flags >> 2) & 3u; }
inline unsigned mps_output_attribute(const _M_function_annotation* a) { return (a->flags >> 4) & 3u; }
inline void mps_set_input_attribute(_M_function_annotation* a, unsigned v) {
  a->flags = (a->flags & ~0xCu) | ((v & 3u) << 2);
}
inline void mps_set_output_attribute(_M_function_annotation* a, unsigned v) {
  a->flags = (a->flags & ~0x30u) | ((v & 3u) << 4);
}
inline unsigned mps_function_kind(const _M_function_annotation* a) { return (a->kind >> 1) & 3u; }
inline void mps_set_function_kind(_M_function_annotation* a, unsigned kind) {
  a->kind = static_cast<std::uint8_t>((a->kind & ~0x6u) | ((kind & 3u) << 1));
}

// ---- Lists ----
// Makes `list` empty with room for `room` members.
void mps_initialize_term_list(_ir_context* ir, _term_list* list, unsigned long room);
void mps_initialize_variable_list(_ir_context* ir, _variable_list* list, unsigned long room);
// Appends a member to a full list, growing its room geometrically first.
void mps_append_to_full_term_list(_ir_context* ir, _term_list* list, term_node* t);
void mps_append_to_full_variable_list(_ir_context* ir, _variable_list* list, variable_node* v);
// Appends a member, which the list takes. The fill forms are meant for
// lists with room left; both forms grow the list (geometrically) when full.
// Inline: most appends find room.
inline void mps_fill_term_list(_ir_context* ir, _term_list* list, term_node* t) {
  if (list->count == list->capacity) return mps_append_to_full_term_list(ir, list, t);
  list->terms[list->count++] = t;
}
inline void mps_grow_fill_term_list(_ir_context* ir, _term_list* list, term_node* t) { mps_fill_term_list(ir, list, t); }
inline void mps_fill_variable_list(_ir_context* ir, _variable_list* list, variable_node* v) {
  if (list->count == list->capacity) return mps_append_to_full_variable_list(ir, list, v);
  list->variables[list->count++] = v;
}
inline void mps_grow_fill_variable_list(_ir_context* ir, _variable_list* list, variable_node* v) {
  mps_fill_variable_list(ir, list, v);
}
// Deletes the members the list still counts (terms recursively, variables
// one reference each, last first) and frees its array; the list is empty
// afterwards. The _CPP form is the same operation, safe in destructors.
void mps_delete_term_list(_ir_context* ir, _term_list* list);
void mps_delete_term_list_CPP(_ir_context* ir, _term_list* list) noexcept;
void mps_delete_variable_list(_ir_context* ir, _variable_list* list);
// A list record of its own from the memory context, and its deletion
// (members, array and record).
_term_list* mps_new_term_list(_ir_context* ir, unsigned long room);
void mps_mem_delete_term_list_CPP(_ir_context* ir, _term_list* list) noexcept;
