#pragma once

// Terms: making, taking apart, copying, comparing and deleting them.
//
// "Takes" means the term, variable reference or constant reference passed
// becomes the new term's. When an operation raises (allocation failure) it
// takes nothing: everything passed stays the caller's, so a caller's scope
// guard can still release it. Terms come from the IR context's pools.

#include <cstdint>
#include <initializer_list>

#include <ir/ir_contexts.h>

// A constant term; the term takes its own reference to `c`.
term_node* mps_new_constant_term(_ir_context* ir, unsigned long position, _constant* c);
// A variable term; the term takes its own reference to `v`.
term_node* mps_new_variable_term(_ir_context* ir, unsigned long position, variable_node* v);

// An application holding only its head (operand 0), with room for at least
// `room` operands after it; takes `head` (which may be null). Operands are
// then appended with mps_append_operand, or stored by hand within the room
// (at index `count`, then `count` raised and the operand's parent set).
term_node* mps_new_protected_application(_ir_context* ir, unsigned long position, unsigned long room,
                                         term_node* head);
// An application of `head` to `count` operands; takes the head and the
// operands (null operands are allowed and stay empty slots).
term_node* mps_new_application(_ir_context* ir, unsigned long position, term_node* head, unsigned long count,
                               term_node* const* operands);
term_node* mps_new_application(_ir_context* ir, unsigned long position, term_node* head,
                               std::initializer_list<term_node*> operands);
term_node* mps_new_application_unary(_ir_context* ir, unsigned long position, term_node* head, term_node* operand);
// Stores `operand` as entry `i` (below `count`) of `app` and sets its parent;
// whatever the entry held before is the caller's.
inline void mps_put_operand(term_node* app, unsigned long i, term_node* operand) {
  app->operands[i] = operand;
  if (operand != nullptr) operand->parent = app;
}
// mps_append_operand on an application whose room is full: its entries
// move to an array of twice the room first.
void mps_append_operand_growing(_ir_context* ir, term_node* app, term_node* operand);
// Appends `operand` (which may be null) to an application, growing its room
// geometrically when it is full, and makes the application its parent.
// Inline: the translation appends most operands within the room.
inline void mps_append_operand(_ir_context* ir, term_node* app, term_node* operand) {
  if (app->count == app->capacity) return mps_append_operand_growing(ir, app, operand);
  mps_put_operand(app, app->count, operand);
  ++app->count;
}

// An abstraction binding `count` variables over `body`; takes the variable
// references and the body.
term_node* mps_new_abstraction(_ir_context* ir, unsigned long position, unsigned long count,
                               variable_node* const* variables, term_node* body);

// A deep copy: the same variables, constants, positions and source texts
// (with new references); its parent is null.
term_node* mps_clone_term(_ir_context* ir, const term_node* t);

// Puts `replacement` in the place `old` holds in its parent (an operand slot
// or an abstraction's body) and detaches `old` (its parent becomes null);
// nothing is deleted. An `old` without parent is only detached from nothing:
// `replacement` then has no parent either.
void mps_replace_term(_ir_context* ir, term_node* old, term_node* replacement);
// The constant term `t` holds `c` from now on (its own new reference); the
// reference to its old constant is released.
void mps_replace_constant_in_constant_term(_ir_context* ir, term_node* t, _constant* c);
// The same for the variable of a variable term.
void mps_replace_variable_in_variable_term(_ir_context* ir, term_node* t, variable_node* v);
// The abstraction binds `v` in place of its variable `i` (below its count):
// it takes the caller's reference to `v` and releases its own to the
// variable it binds no more.
void mps_rebind_variable(_ir_context* ir, term_node* abstraction, std::uint32_t i, variable_node* v);

// 0 when `a` and `b` are the same shape with the same constants and
// variables, positions and source texts aside; nonzero otherwise.
int mps_compare_terms_ignore_annot(const term_node* a, const term_node* b);

// Deletes the term node alone: its own references (constant, variable, an
// abstraction's bound variables), source text and operand array, not its
// operands, head or body. Null is ignored.
void mps_delete_term(_ir_context* ir, term_node* t);
// Deletes the term and everything below it. Null (and null operands) are
// ignored; the term's parent is not touched.
void mps_delete_term_recursively(_ir_context* ir, term_node* t);

// A reading of the context's term storage: it changes whenever a term is
// made or deleted, or mps_replace_term takes one out of its place.
struct mps_term_storage_mark {
  std::uint64_t taken;
  std::uint64_t live;
  std::uint64_t replacements;
  friend bool operator==(const mps_term_storage_mark&, const mps_term_storage_mark&) = default;
};
mps_term_storage_mark mps_mark_term_storage(const _ir_context* ir);
// Deletes every term of the context at once: the references the terms hold
// go through the variables (their term references) and, when no other IR
// context shares the type context, the constants that hold some; a term
// record is read only for a constant term's text. For a caller that knows
// every term alive is in trees it deletes, none held anywhere else. The
// variables of a context's terms are its own, as for every delete of a term.
void mps_delete_every_term(_ir_context* ir);

// The value of an int constant term (a double constant term truncated, a
// boolean 0 or 1); 0 for any other term.
int mps_int_from_term(const term_node* t);

// Reorders `m` rows of `n` items, stored row after row, into column after
// column, in place.
void mps_column_major_sort_list(void** items, unsigned int m, unsigned int n);
