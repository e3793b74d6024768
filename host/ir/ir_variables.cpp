/*
 * Builds and tears down the state behind an IR context, and manages the reference-counted
 * variables, function annotations and growable lists that live in it. Records come from pools in
 * that state and pointer arrays from its array stores, so mps_initialize_ir_context must run
 * before the other operations and mps_clear_ir_context after them. A variable is freed when its
 * count reaches zero, and its source annotation is destroyed with it; the default destructor
 * releases the variables the annotation holds, so one release can free a chain of them. Where an
 * operation takes two resources, or_undo gives back the first if taking the second fails.
 */
#include <ir/ir_variables.h>

#include <cstring>
#include <new>

#include <ir/ir_state.h>
#include <ir/ir_terms.h>
#include <utility/ut_memory.h>

using namespace mps_detail;

void mps_initialize_ir_context(_ir_context* ir, _memory_context* memory, _type_context* types) {
  *ir = _ir_context{memory, types, nullptr};
  auto* s = static_cast<mps_ir_state*>(allocate(memory, sizeof(mps_ir_state)));
  // allocate returns raw memory, so the state is constructed in place; mps_clear_ir_context pairs
  // this with an explicit destructor call before it frees the block.
  new (s) mps_ir_state{};
  s->constant_terms.init(memory, sizeof(term_node));
  s->terms.init(memory, sizeof(term_node));
  for (std::uint32_t k = 0; k < mps_inline_entry_classes; ++k) {
    // An application's operand slots lie directly behind its term_node, so each size class has a
    // pool of its own. The paired pools add a second term_node to the same layout.
    s->applications[k].init(memory, sizeof(term_node) + sizeof(term_node*) * mps_inline_class_entries[k]);
    s->paired[k].init(memory, 2 * sizeof(term_node) + sizeof(term_node*) * mps_inline_class_entries[k]);
  }
  s->variables.init(memory, sizeof(variable_node));
  s->annotations.init(memory, sizeof(_M_function_annotation));
  s->arrays.init(memory);
  s->term_arrays.init(memory);
  s->destructor = mps_delete_M_variable_annotation;
  // With a type context the outstanding count is shared by the IR contexts built on it; without
  // one the state's own counter stands in, so the pointer is valid either way.
  s->outstanding = types != nullptr && types->state != nullptr ? &types->state->outstanding : &s->no_types_outstanding;
  if (types != nullptr && types->state != nullptr) {
    ++types->state->ir_contexts;
    s->types_state = types->state;
  }
  // Published last: until here ir->state is null, which mps_clear_ir_context and
  // mps_ir_live_counts both accept.
  ir->state = s;
}

void mps_clear_ir_context(_ir_context* ir) {
  mps_ir_state* s = ir->state;
  // A null state means the context was never set up or is already cleared, so a second clear does
  // nothing.
  if (s == nullptr) return;
  // Terms and variables still alive go with their slabs.
  s->constant_terms.release();
  s->terms.release();
  for (auto& pool : s->applications) pool.release();
  for (auto& pool : s->paired) pool.release();
  s->variables.release();
  s->annotations.release();
  s->arrays.release();
  s->term_arrays.release();
  s->~mps_ir_state();
  ut_mem_free(ir->memory, s);
  ir->state = nullptr;
}

// Constants are counted in the type context, so that figure covers all IR contexts sharing it,
// while variables and terms are this context's own. A part whose state is null reports 0.
mps_live_counts mps_ir_live_counts(const _ir_context* ir) {
  mps_live_counts counts{0, 0, 0};
  if (ir->types != nullptr && ir->types->state != nullptr) counts.constants = ir->types->state->outstanding;
  if (ir->state != nullptr) {
    counts.variables = live_variables(*ir->state);
    counts.terms = live_terms(*ir->state);
  }
  return counts;
}

// ---- Variables ----

variable_node* mps_new_variable_with_annotation(_ir_context* ir, const _type* annotation, const char* name) {
  mps_ir_state& s = state(ir);
  auto* v = static_cast<variable_node*>(s.variables.take());
  ask_for_following(v);
  *v = variable_node{name, annotation, nullptr, ir, 1, 0, 0, 0};
  return v;
}

variable_node* mps_new_variable(_ir_context* ir, const char* name) {
  return mps_new_variable_with_annotation(ir, nullptr, name);
}

namespace {

// Frees a variable whose last reference went, destroying its source
// annotation (which may release other variables of the context).
void free_variable(_ir_context* ir, mps_ir_state& s, variable_node* v) {
  void* annotation = v->source_annotation;
  // Detached before the destructor runs, so nothing reached from there can find the annotation on
  // this variable and destroy it twice.
  v->source_annotation = nullptr;
  if (annotation != nullptr && s.destructor != nullptr) s.destructor(ir, annotation);
  // The record goes back last, so the destructor cannot be handed this same slot while it works.
  s.variables.give(v);
}

}  // namespace

void mps_free_unreferenced_variable(_ir_context* ir, variable_node* v) { free_variable(ir, state(ir), v); }

void mps_detail::drop_every_variable_term_reference(_ir_context* ir) {
  // In the order of storage. A variable freed here may release others
  // through its annotation: one passed already is freed then, one not
  // reached yet keeps its term references until it is (its count cannot
  // reach zero before), and one given back before it is reached is skipped.
  mps_ir_state& s = state(ir);
  s.variables.for_each_taken([ir, &s](void* record) {
    auto* v = static_cast<variable_node*>(record);
    const std::uint32_t n = v->term_references;
    if (n == 0) return;
    v->term_references = 0;
    // term_references is the share of references that terms hold. With 5 references of which 3 are
    // from terms, 2 remain and the variable lives on; with 3 of 3 it reaches zero and is freed
    // here.
    v->references -= n;
    if (v->references == 0) free_variable(ir, s, v);
  });
}

void mps_set_variable_source_annotation(_ir_context*, variable_node* v, void* annotation) {
  v->source_annotation = annotation;
}

void* mps_get_variable_source_annotation(const _ir_context*, const variable_node* v) {
  return v->source_annotation;
}

// The destructor is looked up when a variable is freed, not when its annotation is attached, so a
// change also applies to annotations already in place.
void mps_set_variable_source_annotation_destructor(_ir_context* ir, mps_source_annotation_destructor destructor) {
  state(ir).destructor = destructor;
}

// ---- M function annotations ----

namespace {

// An array of counted copies of `count` variables (null for none), from the
// IR context's arrays: a translation makes one or two per function variable.
variable_node** copy_variables(_ir_context* ir, int count, variable_node* const* variables) {
  if (count <= 0 || variables == nullptr) return nullptr;
  std::uint32_t capacity = 0;
  // The capacity is not kept: release_variables works it out again from the count, so it must be
  // given the same count as was used here.
  variable_node** copy = take_array<variable_node>(ir, static_cast<std::uint32_t>(count), &capacity);
  // Copying only raises a count and cannot fail, so no partly filled array ever has to be undone.
  // Null entries are carried over as null.
  for (int i = 0; i < count; ++i) copy[i] = mps_copy_variable(ir, variables[i]);
  return copy;
}

// Releases what copy_variables made for `count` variables.
void release_variables(_ir_context* ir, int count, variable_node** variables) {
  if (variables == nullptr) return;
  for (int i = count; i-- > 0;) mps_delete_variable(ir, variables[i]);
  give_array(ir, variables, variables_capacity(static_cast<std::uint32_t>(count)));
}

}  // namespace

_M_function_annotation* mps_new_M_function_annotation(_ir_context* ir, const _type* const*, int input_count,
                                                      variable_node* const* inputs, const _type* const*,
                                                      int output_count, variable_node* const* outputs,
                                                      M_FUNCTION_TYPE function_type) {
  mps_ir_state& s = state(ir);
  auto* a = static_cast<_M_function_annotation*>(s.annotations.take());
  *a = _M_function_annotation{function_type, 0, 0, 0, nullptr, nullptr, 0};
  // The annotation starts with no variables, so the call below has nothing old to release. If
  // copying fails, the record returns to its pool.
  or_undo([&] { mps_set_M_function_annotation_variables(ir, a, input_count, inputs, output_count, outputs); },
          [&] { s.annotations.give(a); });
  return a;
}

void mps_set_M_function_annotation_variables(_ir_context* ir, _M_function_annotation* a, int input_count,
                                             variable_node* const* inputs, int output_count,
                                             variable_node* const* outputs) {
  // Both copies are made before anything old is released. A failure then leaves the annotation as
  // it was, and a variable present in both the old and new sets cannot drop to zero in between: a
  // count of 1 goes to 2 and back to 1.
  variable_node** new_inputs = copy_variables(ir, input_count, inputs);
  variable_node** new_outputs = or_undo([&] { return copy_variables(ir, output_count, outputs); },
                                        [&] { release_variables(ir, input_count, new_inputs); });
  release_variables(ir, a->input_count, a->inputs);
  release_variables(ir, a->output_count, a->outputs);
  // A null array is stored with count 0 even if the caller gave a positive count, so later loops
  // over the count never index null.
  a->input_count = new_inputs != nullptr ? input_count : 0;
  a->inputs = new_inputs;
  a->output_count = new_outputs != nullptr ? output_count : 0;
  a->outputs = new_outputs;
}

void mps_delete_M_function_annotation(_ir_context* ir, _M_function_annotation* a) {
  if (a == nullptr) return;
  release_variables(ir, a->input_count, a->inputs);
  release_variables(ir, a->output_count, a->outputs);
  state(ir).annotations.give(a);
}

void mps_delete_M_variable_annotation(_ir_context* ir, void* annotation) {
  mps_delete_M_function_annotation(ir, static_cast<_M_function_annotation*>(annotation));
}

// ---- Lists ----

namespace {

template <class T>
void initialize_list(_ir_context* ir, T**& items, std::uint32_t& count, std::uint32_t& capacity, unsigned long room) {
  items = nullptr;
  count = 0;
  capacity = 0;
  // No array is taken for zero room. Count and capacity are then both 0, which the inline append
  // sees as a full list, so the first append allocates.
  if (room == 0) return;
  // Counts and capacities are 32 bits wide, so a larger request is refused here rather than cut
  // short by the cast.
  if (room > 0xFFFFFFFFul) raise_nomem();
  items = take_array<T>(ir, static_cast<std::uint32_t>(room), &capacity);
}

// Appending to a full list: its items move to an array of twice the room.
// The appends with room left are inline in the header.
template <class T>
void append_growing(_ir_context* ir, T**& items, std::uint32_t& count, std::uint32_t& capacity, T* item) {
  // At the largest capacity, adding 1 would wrap to 0 and ask for an empty array.
  if (capacity == 0xFFFFFFFFu) raise_nomem();
  std::uint32_t grown = 0;
  // Asks for one slot more than the present capacity, 9 for a full list of 8, and records in grown
  // the room really obtained. The list is still untouched, so a failure here leaves it whole and
  // the item with the caller.
  T** array = take_array<T>(ir, capacity + 1, &grown);
  // A list without an array has null items, which must not be passed to memcpy even for zero
  // bytes.
  if (count != 0) std::memcpy(array, items, sizeof(T*) * count);
  give_array(ir, items, capacity);
  items = array;
  capacity = grown;
  // The pointer is stored without raising a count: the list takes over the caller's reference.
  items[count++] = item;
}

}  // namespace

// The old fields are overwritten, not released, so a list that still holds members must be deleted
// first.
void mps_initialize_term_list(_ir_context* ir, _term_list* list, unsigned long room) {
  initialize_list(ir, list->terms, list->count, list->capacity, room);
}

void mps_initialize_variable_list(_ir_context* ir, _variable_list* list, unsigned long room) {
  initialize_list(ir, list->variables, list->count, list->capacity, room);
}

void mps_append_to_full_term_list(_ir_context* ir, _term_list* list, term_node* t) {
  append_growing(ir, list->terms, list->count, list->capacity, t);
}

void mps_append_to_full_variable_list(_ir_context* ir, _variable_list* list, variable_node* v) {
  append_growing(ir, list->variables, list->count, list->capacity, v);
}

void mps_delete_term_list(_ir_context* ir, _term_list* list) {
  for (std::uint32_t i = list->count; i-- > 0;) mps_delete_term_recursively(ir, list->terms[i]);
  give_array(ir, list->terms, list->capacity);
  *list = _term_list{nullptr, 0, 0};
}

void mps_delete_term_list_CPP(_ir_context* ir, _term_list* list) noexcept { mps_delete_term_list(ir, list); }

void mps_delete_variable_list(_ir_context* ir, _variable_list* list) {
  for (std::uint32_t i = list->count; i-- > 0;) mps_delete_variable(ir, list->variables[i]);
  give_array(ir, list->variables, list->capacity);
  *list = _variable_list{nullptr, 0, 0};
}

_term_list* mps_new_term_list(_ir_context* ir, unsigned long room) {
  auto* list = static_cast<_term_list*>(allocate(ir->memory, sizeof(_term_list)));
  // The record and its array are separate allocations; if the array cannot be had, the record is
  // freed before the error goes on.
  or_undo([&] { mps_initialize_term_list(ir, list, room); }, [&] { ut_mem_free(ir->memory, list); });
  return list;
}

void mps_mem_delete_term_list_CPP(_ir_context* ir, _term_list* list) noexcept {
  if (list == nullptr) return;
  mps_delete_term_list(ir, list);
  ut_mem_free(ir->memory, list);
}
