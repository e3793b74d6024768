#pragma once

// What the IR library's contexts keep behind their records, and the
// operations its files share. Internal to the library.

#include <cstddef>
#include <cstdint>

#include <boost/function.hpp>

#include <ir/ir_constants.h>
#include <ir/ir_contexts.h>
#include <ir/ir_pool.h>
#include <ir/ir_variables.h>
#include <utility/ut_ghash.h>

struct _namehash_context;

// The types that every type context has: one per type row of the registry.
enum class mps_standard_type : unsigned {
#define MPS_TYPE(ctx, n, id, name, code) ctx##_##id,
#define MPS_BUILTIN(ctx, n, id, name, outs)
#define MPS_VALUE(ctx, n, id, name)
#define MPS_NAME(ctx, n, id, text)
#define MPS_TABLE(ctx, n, id, name)
#include <ir/ir_registry.def>
#undef MPS_TYPE
#undef MPS_BUILTIN
#undef MPS_VALUE
#undef MPS_NAME
#undef MPS_TABLE
  count
};

// One slot of the constant table: the constant and its hash, kept beside
// it so that a probe compares hashes without reading the constant.
struct mps_constant_slot {
  std::uint32_t hash;
  _constant* constant;
};

struct mps_type_state {
  _type standard[static_cast<unsigned>(mps_standard_type::count)];
  mps_detail::fixed_pool constants;   // _constant records
  mps_detail::fixed_pool types;       // vector types
  // The characters of short texts (strings, names, procedures) and the
  // arrays of short character rows, by size class: 16, 32, 64 and 128
  // bytes; longer ones come from the memory context.
  mps_detail::fixed_pool texts[4];
  // The constants by value: open addressing over `slots` (a power of two).
  mps_constant_slot* slots;
  std::uint32_t slot_count;
  std::uint32_t constant_count;
  // The vector types made so far, searched in order (few distinct lengths).
  _type** vector_types;
  std::uint32_t vector_type_count;
  std::uint32_t vector_type_capacity;
  long outstanding;                   // references held outside the contexts
  // IR contexts made over this type context so far: while there was only
  // one, every constant's term_references are that context's terms'.
  std::uint32_t ir_contexts;
  // The constants that constant terms came to hold since the last delete of
  // every term, each once (its `listed_at`), so that such a delete reads
  // them alone. Room for every constant record, so that a term maker never
  // allocates for it.
  _constant** listed;
  std::uint32_t listed_count;
  std::uint32_t listed_capacity;
};

struct mps_type_io_state {
  ut_ghash_table named;               // owned name copy -> constant (a pinned reference)
};

// Applications of up to this many entries (head included) keep them inside
// their record, in one of the classes of 2, 3, 4 and 8 entries. Three has a
// class of its own: a head with two operands is about a third of all
// applications, and a slot of four left empty in each is memory the
// translation writes and its delete reads for nothing.
inline constexpr std::uint32_t mps_inline_entry_classes = 4;
inline constexpr std::uint32_t mps_inline_class_entries[mps_inline_entry_classes] = {2, 3, 4, 8};
inline constexpr std::uint32_t mps_most_inline_entries = mps_inline_class_entries[mps_inline_entry_classes - 1];

// An application with a constant head that the makers take together (a
// head constant term and an application of inline class k) is one record of
// a pool of its own: the head's term, then the application's term and its
// entry slots. Both are written at once and lie side by side, and one take
// makes both. Each part is deleted on its own (a head may be taken out of
// its application and outlive it): the record goes back once both went.
// The head's `count` (which a constant term does not use otherwise) tells
// which parts live; it is 0 in every constant term of a record of its own.
inline constexpr std::uint32_t mps_paired_both = 1;       // head and application live
inline constexpr std::uint32_t mps_paired_head_only = 2;  // the application went
inline constexpr std::uint32_t mps_paired_application_only = 3;  // the head went
// An application's record_class: 0 a plain record, 1 + k a record of inline
// class k, 1 + mps_inline_entry_classes + k one paired with its head.
inline constexpr std::uint32_t mps_first_paired_class = 1 + mps_inline_entry_classes;

struct mps_ir_state {
  mps_detail::fixed_pool constant_terms;  // records of constant terms
  mps_detail::fixed_pool terms;        // records of variables, abstractions, large applications
  // Application records with their entries inside, by class: a term and
  // mps_inline_class_entries[k] entry slots after it.
  mps_detail::fixed_pool applications[mps_inline_entry_classes];
  // The same with a head constant term before it, by class.
  mps_detail::fixed_pool paired[mps_inline_entry_classes];
  // Paired records of which one part went and the other lives: the records
  // of `paired` hold two terms each but these.
  std::size_t paired_lone = 0;
  mps_detail::fixed_pool variables;
  mps_detail::fixed_pool annotations;  // _M_function_annotation records
  mps_detail::pointer_arrays arrays;   // lists, an annotation's variables
  // The arrays that terms own: the operands of applications past their
  // record and abstractions' bound variables. Apart from `arrays`, so that
  // when every term goes at once they go with them without being read.
  mps_detail::pointer_arrays term_arrays;
  mps_source_annotation_destructor destructor;
  std::uint64_t replacements;          // calls of mps_replace_term: a term taken out of its place
  // The type context's count of outstanding references, which every
  // constant term made changes: found here in one load from the state the
  // makers hold already, instead of two through the type context.
  long* outstanding;
  long no_types_outstanding;           // what `outstanding` points at without a set-up type context
  mps_type_state* types_state;         // the type context's, or null without a set-up one
  // Set when a constant term is given a source text, cleared when the
  // constant terms' pool starts over: without one, the whole-context delete
  // has nothing to free in their records.
  bool constant_texts;
};

struct mps_common_state {
  _namehash_context* names;           // 8-bit names that the name function interns
  boost::function<const char*(const char*)> name_function;
};

namespace mps_detail {

inline mps_type_state& state(const _type_context* t) { return *t->state; }
inline mps_ir_state& state(const _ir_context* ir) { return *ir->state; }
// The terms and variables alive: every record of the term pools is a term,
// every record of the variable pool a variable, so the pools' own counts
// are theirs (a paired record two terms, or one while it is lone) and no
// maker keeps a count of its own.
inline long live_terms(const mps_ir_state& s) {
  std::size_t terms = s.constant_terms.live() + s.terms.live();
  for (const fixed_pool& pool : s.applications) terms += pool.live();
  for (const fixed_pool& pool : s.paired) terms += 2 * pool.live();
  return static_cast<long>(terms - s.paired_lone);
}
inline long live_variables(const mps_ir_state& s) { return static_cast<long>(s.variables.live()); }
inline const _type* standard_type(const _type_context* t, mps_standard_type which) {
  return &t->state->standard[static_cast<unsigned>(which)];
}

// References that the contexts themselves hold (registry entries, named
// constants, constants inside constants) are not counted as outstanding.
void pin_constant(_type_context* types, _constant* c);     // turns the caller's reference into a context's
void unpin_constant(_type_context* types, _constant* c);   // releases a context's reference
void hold_constant(_constant* c);                          // a context's new reference
void release_internal(_type_context* types, _constant* c);  // releases a reference taken by hold_constant
// Drops every reference that constant terms hold, as when every constant
// term over the type context goes at once; their records are not read.
void drop_every_term_reference(_type_context* types);
// A constant record from the pool, with room to list it among the
// constants with term references.
_constant* take_constant_record(_memory_context* memory, mps_type_state& s);
// A new constant whose one reference is a context's, not outstanding.
_constant* new_internal_constant(_type_context* types, const _type* type, const void* value);
// The constant equal to `probe` (its hash is computed here) with one more
// reference, not counted as outstanding; made when new, with storage copied
// from the probe (`copy_storage`) or taken from it. `*added` tells which.
// A caller that knows the probe's hash passes it (0: computed here).
_constant* intern_constant(_type_context* types, _constant& probe, bool copy_storage, bool* added,
                           std::uint32_t hash = 0);
// Outstanding references: one more or one less.
inline void count_reference(_type_context* types, long delta) { types->state->outstanding += delta; }
// mps_copy_constant and mps_delete_constant inline, for the term makers and
// the delete that take and drop a reference per constant term: a reference
// that is not the last goes without a call.
inline _constant* copy_outstanding(_type_context* types, _constant* c) {
  if (c != nullptr) {
    ++c->references;
    count_reference(types, 1);
  }
  return c;
}
inline void drop_outstanding(_type_context* types, _constant* c) {
  if (c != nullptr && c->references > 1) {
    --c->references;
    count_reference(types, -1);
    return;
  }
  mps_delete_constant(types, c);
}

// Lists `c`, whose first term reference this is, among the constants with
// term references, unless it is listed already.
inline void list_term_constant(mps_ir_state& s, _constant* c) {
  mps_type_state* t = s.types_state;
  if (t == nullptr || c->listed_at != mps_not_listed) return;
  c->listed_at = t->listed_count;
  t->listed[t->listed_count++] = c;
}
// copy_outstanding for the constant of a term the IR context makes.
inline _constant* copy_term_constant(mps_ir_state& s, _constant* c) {
  if (c != nullptr) {
    ++c->references;
    if (c->term_references++ == 0) [[unlikely]] list_term_constant(s, c);
    ++*s.outstanding;
  }
  return c;
}
// A reference that the caller holds becoming a constant term's.
inline _constant* adopt_term_constant(mps_ir_state& s, _constant* c) {
  if (c != nullptr && c->term_references++ == 0) [[unlikely]] list_term_constant(s, c);
  return c;
}
// drop_outstanding for the constant of a term going.
inline void drop_term_constant(_type_context* types, _constant* c) {
  if (c != nullptr) --c->term_references;
  drop_outstanding(types, c);
}
// A reference to variable `v` (or null) that a term of its context takes:
// a variable term's, or one an abstraction binds. Counted among the
// variable's term references, which the whole-context delete drops at once.
inline variable_node* copy_term_variable(variable_node* v) {
  if (v != nullptr) {
    ++v->references;
    ++v->term_references;
  }
  return v;
}
// A reference that the caller holds becoming a term's.
inline void adopt_term_variable(variable_node* v) {
  if (v != nullptr) ++v->term_references;
}
// Drops every reference that the IR context's terms hold on its variables,
// as when every term goes at once; variables left without references are
// freed. The terms' records are not read.
void drop_every_variable_term_reference(_ir_context* ir);

// The pool of the records of terms of `kind` (applications of an inline
// class aside).
inline mps_detail::fixed_pool& term_pool(mps_ir_state& s, mps_term_kind kind) {
  return kind == mps_constant_term ? s.constant_terms : s.terms;
}

// A record just taken from a pool: the pool hands out the records of a slab
// in order, so the line this far on will be written by the makers soon.
// Asking for it now (to write) lets those makers find it at hand instead of
// each waiting on a line of its own: a translation writes megabytes of new
// records, more than the caches hold. A record from a free list asks for a
// line that may go unused, which costs no more than the asking. The address
// is reckoned as a number: it may lie past the slab, and a prefetch reads
// nothing.
inline constexpr std::size_t kWriteAheadBytes = 512;
[[gnu::always_inline]] inline void ask_for_following(const void* record) {
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(record) + kWriteAheadBytes), 1, 3);
}

// A term record from the IR context's pool, with kind and position set.
term_node* new_term(_ir_context* ir, mps_term_kind kind, unsigned long position);
void free_term(_ir_context* ir, term_node* t);

// An application of a constant term of `head` (its own reference) with
// room for `room` operands and none yet.
term_node* new_constant_shell(_ir_context* ir, unsigned long position, _constant* head, unsigned long room);
// A constant term that takes the caller's reference to a constant made for
// it; when the term cannot be made, that reference is released.
term_node* term_of_new_constant(_common_context* common, unsigned long position, _constant* c);

// The array constant of a new host array; the array is destroyed when the
// constant cannot be made. `hash`, when not 0, is that of the array's
// constant, known to the caller.
_constant* constant_of_new_array(_common_context_M_builtin* builtins, mxArray_tag* array, std::uint32_t hash = 0);

// The IR context's arrays of pointers.
template <class T>
T** take_array(_ir_context* ir, std::uint32_t wanted, std::uint32_t* capacity) {
  return reinterpret_cast<T**>(ir->state->arrays.take(wanted, capacity));
}
template <class T>
void give_array(_ir_context* ir, T** array, std::uint32_t capacity) {
  ir->state->arrays.give(reinterpret_cast<void**>(array), capacity);
}
// The arrays that terms own (operands, bound variables).
template <class T>
T** take_term_array(_ir_context* ir, std::uint32_t wanted, std::uint32_t* capacity) {
  return reinterpret_cast<T**>(ir->state->term_arrays.take(wanted, capacity));
}
template <class T>
void give_term_array(_ir_context* ir, T** array, std::uint32_t capacity) {
  ir->state->term_arrays.give(reinterpret_cast<void**>(array), capacity);
}
// The capacity that an array of `count` bound variables was taken with.
inline std::uint32_t variables_capacity(std::uint32_t count) { return pointer_arrays::capacity_for(count); }

// Registers `c` under the static text `name` in the type-I/O context (a
// pinned reference); unregister removes the name when it holds `c`.
void register_named_constant(_type_io_context* type_io, const char* name, _constant* c);
void unregister_named_constant(_type_io_context* type_io, const char* name, const _constant* c);

// Gives each standard type its code and name, from the registry's rows.
void fill_standard_types(_type* standard);

// The signature table of every builtin of the registry, by builtin number.
const mps_builtin_signature* builtin_signature_table();
std::uint32_t builtin_signature_count();

}  // namespace mps_detail
