/*
 * Builds terms: constant terms, applications headed by a constant, reads of variables, statement
 * sequences and blocks. Applications of a constant mostly try a quick road first, which uses
 * records the pools have at hand and yields null when it cannot serve. An out-of-line maker then
 * takes over, which may allocate and raise. Since a raise must leave operands with their owner,
 * the slow makers do what can fail before they link an operand, or pair it with an undo that
 * deletes what they had built. A constant made here for a literal passes its reference to its
 * term, while a head constant stays with its owner.
 */
#include <ir/ir_builders.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include <ir/ir_annotations.h>
#include <ir/ir_constants.h>
#include <ir/ir_state.h>
#include <ir/ir_term_storage.h>
#include <ir/ir_terms.h>
#include <ir/ir_variables.h>
#include <utility/ut_memory.h>

using namespace mps_detail;

namespace {

// A constant term that takes the caller's reference to `c`.
term_node* adopt_constant(_ir_context* ir, unsigned long position, _constant* c) {
  mps_ir_state& s = state(ir);
  // take_ready yields null when the pool has no record at hand; new_term then makes one, and it
  // may raise.
  void* record = s.constant_terms.take_ready();
  term_node* t = record != nullptr ? fill_term(record, mps_constant_term, position)
                                   : new_term(ir, mps_constant_term, position);
  // Adoption waits until the record exists. If new_term raises, the reference to `c` is still the
  // caller's, and term_of_new_constant relies on that when it deletes the constant in its undo.
  t->constant = adopt_term_constant(s, c);
  return t;
}

// A paired record of `entries` entries (at most mps_most_inline_entries)
// made an application of a constant term of `head` with no operands yet,
// when its pool must make a slab first: when that raises, nothing is taken.
term_node* paired_shell_made(_ir_context* ir, unsigned long position, _constant* head, std::uint32_t entries) {
  mps_ir_state& s = state(ir);
  const std::uint32_t k = inline_class_for(entries);
  // take() is an argument here, so it has finished or raised before a field is filled. `k` must be
  // the class the record was taken from, so both come from the same computation.
  return fill_paired(s, s.paired[k].take(), k, position, head);
}

// The application at `position` of a constant term of `head` to the operands.
// When a record must be made first, or the application is large (then the
// terms' own makers do it).
[[gnu::noinline]] term_node* apply_made(_ir_context* ir, unsigned long position, _constant* head, unsigned long count,
                                        term_node* const* operands) {
  // The entry count includes the head's slot: for 3 operands it is 4, with the head in slot 0 and
  // the operands in slots 1 to 3.
  const std::uint32_t entries = entries_for(count);
  if (entries <= mps_most_inline_entries) {
    // Making the shell is the step that can raise, so it comes before the first mps_put_operand. A
    // failed call then leaves the operands unlinked, and callers such as apply_made_owning can
    // still delete them.
    term_node* t = paired_shell_made(ir, position, head, entries);
    for (unsigned long i = 0; i < count; ++i) mps_put_operand(t, i + 1, operands[i]);
    // Raised once the slots are filled; until then the shell counts as having no operands.
    t->count = entries;
    return t;
  }
  // Past the inline size the head term is a separate record. It has no owner until the application
  // takes it, so the undo deletes it; the operands are left to the caller.
  term_node* h = mps_new_constant_term(ir, position, head);
  return or_undo([&] { return mps_new_application(ir, position, h, count, operands); },
                 [&] { mps_delete_term(ir, h); });
}

// Inline in each builder: the public makers would otherwise only call it.
[[gnu::always_inline]] inline term_node* apply(_ir_context* ir, unsigned long position, _constant* head,
                                               unsigned long count, term_node* const* operands) {
  // A null result means that nothing was taken, so the same head and operands can be handed to
  // apply_made unchanged.
  term_node* t = ready_constant_application(ir, position, head, count, operands);
  return t != nullptr ? t : apply_made(ir, position, head, count, operands);
}

// apply of one operand, inline in the builders of that fixed shape: the
// head's class is known, and the operand needs no array of its own.
[[gnu::always_inline]] inline term_node* apply_one(_ir_context* ir, unsigned long position, _constant* head,
                                                   term_node* operand) {
  // Two entries: the head in slot 0 and the operand in slot 1.
  term_node* t = ready_constant_shell(ir, position, head, 2);
  if (t == nullptr) [[unlikely]] return apply_made(ir, position, head, 1, &operand);
  inline_entries(t)[1] = operand;
  // A null operand is allowed: slot 1 then holds null, and there is no parent link to set.
  if (operand != nullptr) operand->parent = t;
  t->count = 2;
  return t;
}

// apply_one of an operand made for the application, which is deleted when
// the application cannot be made. Only this road needs the undo: the
// common one (both records at hand) cannot fail, and so keeps no frame.
[[gnu::noinline]] term_node* apply_made_owning(_ir_context* ir, unsigned long position, _constant* head,
                                               term_node* operand) {
  // apply_made has not linked the operand when it raises, so it is deleted here exactly once.
  // Without the undo it would leak, because the caller has already handed it over.
  return or_undo([&] { return apply_made(ir, position, head, 1, &operand); }, [&] { mps_delete_term(ir, operand); });
}
// apply_made_owning of a new constant (variable) term of `c` (`v`), for the
// makers whose term record was not at hand: wholly out of line, so that
// their common road calls nothing and saves no registers.
[[gnu::noinline]] term_node* apply_to_new_constant_term(_ir_context* ir, unsigned long position, _constant* head,
                                                        _constant* c) {
  // The new term is built as an argument, before apply_made_owning starts. If that raises, there
  // is no operand yet to delete.
  return apply_made_owning(ir, position, head, mps_new_constant_term(ir, position, c));
}
[[gnu::noinline]] term_node* apply_to_new_variable_term(_ir_context* ir, unsigned long position, _constant* head,
                                                        variable_node* v) {
  return apply_made_owning(ir, position, head, mps_new_variable_term(ir, position, v));
}
[[gnu::always_inline]] inline term_node* apply_one_owning(_ir_context* ir, unsigned long position, _constant* head,
                                                          term_node* operand) {
  // The address of the parameter serves as an array of one operand. On null the operand is still
  // free, so the slow road can take it over and, if need be, delete it.
  term_node* t = ready_constant_application(ir, position, head, 1, &operand);
  if (t == nullptr) [[unlikely]] return apply_made_owning(ir, position, head, operand);
  return t;
}

// A constant term of a new constant made by `make`, which returns one reference.
template <class Make>
term_node* new_constant_term(_common_context* common, unsigned long position, Make make) {
  // make() runs to its end before the term is begun, so a raise inside it leaves nothing to undo
  // here. From then on term_of_new_constant answers for the reference.
  return term_of_new_constant(common, position, make());
}

// new_constant_shell when a record must be made first (or the room is large).
[[gnu::noinline]] term_node* constant_shell_made(_ir_context* ir, unsigned long position, _constant* head,
                                                 unsigned long room) {
  const std::uint32_t entries = entries_for(room);
  if (entries <= mps_most_inline_entries) return paired_shell_made(ir, position, head, entries);
  // The same order as in apply_made's large case: the head term first, then the application that
  // takes it, with the head term deleted if the application cannot be made.
  term_node* h = mps_new_constant_term(ir, position, head);
  return or_undo([&] { return mps_new_protected_application(ir, position, room, h); },
                 [&] { mps_delete_term(ir, h); });
}

}  // namespace

namespace mps_detail {

// The caller must put the operands and then set the count itself. `room` reserves slots but does
// not count them: room 3 asks for 4 entries, of which just the head is in use on return.
term_node* new_constant_shell(_ir_context* ir, unsigned long position, _constant* head, unsigned long room) {
  const std::uint32_t entries = entries_for(room);
  // A size past the inline limit skips the ready pools and goes to constant_shell_made by the same
  // null that an empty pool gives.
  term_node* t = entries <= mps_most_inline_entries ? ready_constant_shell(ir, position, head, entries) : nullptr;
  return t != nullptr ? t : constant_shell_made(ir, position, head, room);
}

term_node* term_of_new_constant(_common_context* common, unsigned long position, _constant* c) {
  // The constant was made for this term and has no other owner here, so its reference is dropped
  // if the term cannot be made. Do not pass a constant that the caller will also release on
  // failure.
  return or_undo([&] { return adopt_constant(common->ir, position, c); },
                 [&] { mps_delete_constant(common->types, c); });
}

}  // namespace mps_detail

// ---- Constant terms ----

term_node* mps_make_constant_string_term(_common_context* common, unsigned long position, const char* text) {
  // strlen may not be given null, so a null text counts as length 0.
  return mps_make_constant_string_term(common, position, text, text != nullptr ? std::strlen(text) : 0);
}

term_node* mps_make_constant_string_term(_common_context* common, unsigned long position, const char* text,
                                         std::size_t length) {
  // The closure captures by reference, which holds because new_constant_term runs it before this
  // call returns.
  return new_constant_term(common, position,
                           [&] { return mps_make_constant_string(common->types, common->string_type, text, length); });
}

term_node* mps_make_constant_reference_term(_common_context* common, unsigned long position, _constant* c) {
  // No undo, unlike term_of_new_constant: this reference came from the caller, and after a raise
  // it is still the caller's to release.
  return adopt_constant(common->ir, position, c);
}

term_node* mps_make_annotated_constant_reference_term(_common_context* common, _annotation_table* table,
                                                      unsigned long position, _constant* c,
                                                      _constant_string_annotation* text) {
  // The term comes first, so if it cannot be made neither `c` nor `text` has been taken.
  term_node* t = adopt_constant(common->ir, position, c);
  // A new term holds no text yet: without one there is nothing to set.
  if (text != nullptr) mps_set_constant_string_annotation(common->ir, table, t, text);
  return t;
}

term_node* mps_make_int_term(_common_context* common, unsigned long position, std::int32_t value) {
  return new_constant_term(common, position, [&] { return mps_new_int_constant(common, value); });
}

term_node* mps_make_int_constant_term(_common_context* common, unsigned long position, std::int32_t value) {
  return mps_make_int_term(common, position, value);
}

term_node* mps_make_double_constant_term(_common_context* common, unsigned long position, double value) {
  return new_constant_term(common, position, [&] { return mps_new_double_constant(common, value); });
}

term_node* mps_make_bool_constant_term(_common_context* common, unsigned long position, bool value) {
  // The term takes its own reference here rather than adopting one. The true and false constants
  // are shared by the whole common context, and adopting would give away the context's reference,
  // which deleting the term would then drop.
  return mps_new_constant_term(common->ir, position, value ? common->true_constant : common->false_constant);
}

term_node* mps_make_complex_constant_term(_common_context* common, unsigned long position, double re, double im) {
  // The real part comes first, then the imaginary part. The array lives on this stack frame, which
  // is enough because the constant is made before the function returns.
  const double parts[2] = {re, im};
  return new_constant_term(common, position, [&] {
    return mps_new_constant(common->types, mps_common_type(common, mps_common::complex_type), parts);
  });
}

namespace {
term_node* vector_term(_common_context* common, _annotation_table* table, unsigned long position, _constant* c,
                       _constant_string_annotation* text) {
  // If this raises, `c` is deleted by term_of_new_constant and the text has not been touched, so
  // it stays with the caller.
  term_node* t = term_of_new_constant(common, position, c);
  mps_set_constant_string_annotation(common->ir, table, t, text);
  return t;
}
}  // namespace

term_node* mps_make_annotated_double_vector_constant(_common_context* common, _annotation_table* table,
                                                     unsigned long position, std::uint32_t count,
                                                     const double* values, _constant_string_annotation* text) {
  // The constant is made while the arguments are evaluated, so a raise there happens before
  // vector_term has started.
  return vector_term(common, table, position, mps_make_double_vector_constant(common, count, values), text);
}

term_node* mps_make_annotated_complex_vector_constant(_common_context* common, _annotation_table* table,
                                                      unsigned long position, std::uint32_t count,
                                                      const double* values, _constant_string_annotation* text) {
  // `count` is in complex elements, not doubles: 3 elements are stored as 6 doubles, which is how
  // the constant table hashes and compares them.
  return vector_term(common, table, position, mps_make_complex_vector_constant(common, count, values), text);
}

// ---- Applications of constants ----

term_node* mps_new_constant_headed_application(_ir_context* ir, unsigned long position, unsigned long room,
                                               _constant* head) {
  return new_constant_shell(ir, position, head, room);
}

term_node* mps_new_constant_application_constant(_common_context* common, unsigned long position, _constant* head,
                                                 unsigned long count, term_node* const* operands) {
  return apply(common->ir, position, head, count, operands);
}

term_node* mps_new_constant_application_constant(_common_context* common, unsigned long position, _constant* head,
                                                 std::initializer_list<term_node*> operands) {
  // The array behind an initializer list lasts until the caller's full expression ends, so its
  // pointer can be passed on without a copy.
  return apply(common->ir, position, head, operands.size(), operands.begin());
}

term_node* mps_new_constant_application_M_builtin_constant(_common_context_M_builtin* builtins,
                                                           unsigned long position, _constant* head,
                                                           unsigned long count, term_node* const* operands) {
  return apply(builtins->common->ir, position, head, count, operands);
}

term_node* mps_new_constant_application_M_builtin_constant(_common_context_M_builtin* builtins,
                                                           unsigned long position, _constant* head,
                                                           std::initializer_list<term_node*> operands) {
  return apply(builtins->common->ir, position, head, operands.size(), operands.begin());
}

term_node* mps_new_constant_application_M_builtin(_common_context_M_builtin* builtins, unsigned long position,
                                                  const char* name, unsigned long count, term_node* const* operands) {
  // The name is resolved before an operand is touched, so an unknown name leaves the operands with
  // the caller.
  _constant* head = mps_name_to_constant(builtins->common->type_io, name);
  // The lookup can also find a constant that is no builtin, for example a name that
  // mps_new_constant_application registered, so being found is not enough and the type code is
  // tested too.
  if (head == nullptr || head->type->code != mps_code_builtin) {
    // A null name is spelled out, since a null pointer may not be appended to a std::string.
    throw std::invalid_argument(std::string("no builtin is named ") + (name != nullptr ? name : "(null)"));
  }
  return apply(builtins->common->ir, position, head, count, operands);
}

term_node* mps_new_constant_application_M_builtin(_common_context_M_builtin* builtins, unsigned long position,
                                                  const char* name, std::initializer_list<term_node*> operands) {
  return mps_new_constant_application_M_builtin(builtins, position, name, operands.size(), operands.begin());
}

term_node* mps_new_constant_application(_common_context* common, unsigned long position, const char* name,
                                        unsigned long count, term_node* const* operands) {
  // Lookup first, so a name is registered once and later calls share its constant.
  _constant* head = mps_name_to_constant(common->type_io, name);
  if (head == nullptr) {
    _constant* symbol = mps_make_constant_string(common->types, mps_type_of_code(common->types, mps_code_name), name,
                                                 std::strlen(name));
    // Once this succeeds the name stays registered, even if the application below then raises; a
    // repeated call finds it.
    head = or_undo([&] { return mps_new_named_constant(common->type_io, name, symbol); },
                   [&] { mps_delete_constant(common->types, symbol); });
    // The symbol was needed just for the registration. This call's reference to it is dropped on
    // both roads, here after success and in the undo after a failure.
    mps_delete_constant(common->types, symbol);
  }
  return apply(common->ir, position, head, count, operands);
}

term_node* mps_new_constant_application(_common_context* common, unsigned long position, const char* name,
                                        std::initializer_list<term_node*> operands) {
  return mps_new_constant_application(common, position, name, operands.size(), operands.begin());
}

term_node* mps_make_int_to_mxarray(_common_context_M_builtin* builtins, term_node* t) {
  // The builtin's constant is borrowed from the context; the new head term takes a reference of
  // its own, so nothing is released here.
  return apply_one(builtins->common->ir, mps_position(t), mps_builtin_constant(builtins, mps_builtin::int_to_mxarray),
                   t);
}

namespace {
// The application of a literal when its records must be made first.
// Undone, the value term drops a reference of its own, so the caller keeps
// the constant the term adopted.
[[gnu::noinline]] term_node* literal_application_made(_common_context_M_builtin* builtins, unsigned long position,
                                                      _constant* head, term_node* value) {
  _ir_context* ir = builtins->common->ir;
  return or_undo([&] { return apply_made(ir, position, head, 1, &value); },
                 [&] {
                   // The extra reference balances the one the deletion drops. If `value` holds the
                   // sole reference, the count goes from 1 to 2 here and back to 1 after the
                   // deletion, and that one is the caller's again. Without this line it would
                   // reach 0, and the caller would be left with a freed constant.
                   mps_copy_constant(builtins->common->types, value->constant);
                   mps_delete_term(ir, value);
                 });
}
}  // namespace

term_node* mps_make_literal_application(_common_context_M_builtin* builtins, _annotation_table* table,
                                        unsigned long position, _constant* head, _constant* c,
                                        _constant_string_annotation* text) {
  _ir_context* ir = builtins->common->ir;
  // The value term adopts `c` at once, so each later failure has to give that reference back;
  // literal_application_made does so.
  term_node* value = adopt_constant(ir, position, c);
  term_node* app = ready_constant_application(ir, position, head, 1, &value);
  // The quick road needs no undo: null leaves `value` unlinked and whole, ready for the slow
  // maker.
  if (app == nullptr) [[unlikely]] app = literal_application_made(builtins, position, head, value);
  // Attached last: setting the text cannot fail, so a raising call keeps none.
  if (text != nullptr) mps_set_constant_string_annotation(ir, table, value, text);
  return app;
}

// ---- Reads of variables ----

term_node* mps_make_dereference(_common_context* common, unsigned long position, variable_node* v) {
  // Tested before a record is taken, so a null variable costs nothing and there is nothing to
  // clean up.
  if (v == nullptr) return nullptr;
  _ir_context* ir = common->ir;
  _constant* at = mps_common_constant(common, mps_common::at);
  term_node* read = ready_variable_term(ir, position, v);
  // Two records are needed, one for the variable term and one for the application. If the first is
  // not at hand, both steps go out of line; if it is, apply_one_owning still copes with the second
  // being absent.
  if (read == nullptr) [[unlikely]] return apply_to_new_variable_term(ir, position, at, v);
  return apply_one_owning(ir, position, at, read);
}

term_node* mps_make_dereference_term(_common_context* common, term_node* t) {
  return apply_one(common->ir, mps_position(t), mps_common_constant(common, mps_common::at), t);
}

term_node* mps_make_dereference0_term(_common_context* common, term_node* t) {
  return apply_one(common->ir, mps_position(t), mps_common_constant(common, mps_common::at0), t);
}

// ---- Statements and blocks ----

term_node* mps_make_semicolon(_common_context* common, unsigned long count, term_node* const* terms) {
  // Just the first term is looked at. A null first term gives position 0 even if the second one
  // has position 40.
  const unsigned long position = count != 0 && terms[0] != nullptr ? mps_position(terms[0]) : 0;
  return mps_make_semicolon_source(common, position, count, terms);
}

term_node* mps_make_semicolon(_common_context* common, std::initializer_list<term_node*> terms) {
  return mps_make_semicolon(common, terms.size(), terms.begin());
}

term_node* mps_make_semicolon(_common_context* common, _term_list* terms) {
  // Taken over by the array form, which stores the pointers in the application; the list's own
  // array is not kept.
  term_node* t = mps_make_semicolon(common, terms->count, terms->terms);
  // Emptied after the application exists. If the maker raises, this line is not reached and the
  // list still owns its terms; without it both the list and the application would claim them.
  terms->count = 0;
  return t;
}

term_node* mps_make_semicolon_source(_common_context* common, unsigned long position, unsigned long count,
                                     term_node* const* terms) {
  // With count 0 this is still an application, made of the head alone.
  return apply(common->ir, position, mps_common_constant(common, mps_common::sequence), count, terms);
}

term_node* mps_make_block(_ir_context* ir, unsigned long position, unsigned long abstraction_position,
                          unsigned long count, variable_node* const* variables, term_node* body,
                          term_node* const* initial_values) {
  // The application first: if it cannot be made, nothing has been taken.
  term_node* block = mps_new_protected_application(ir, position, count, nullptr);
  // The abstraction is an argument, so it is complete before it is put in slot 0. Should it raise,
  // the undo deletes the still empty block, and no initial value has been linked to it.
  mps_put_operand(block, 0,
                  or_undo([&] { return mps_new_abstraction(ir, abstraction_position, count, variables, body); },
                          [&] { mps_delete_term(ir, block); }));
  // Linked after the last step that has an undo. Value i goes to slot i + 1, in the order of the
  // variables that the abstraction binds.
  for (unsigned long i = 0; i < count; ++i) mps_put_operand(block, i + 1, initial_values[i]);
  // The abstraction counts as an entry: 2 variables give slots 0 to 2 and a count of 3.
  block->count = static_cast<std::uint32_t>(count + 1);
  return block;
}

term_node* mps_make_new(_common_context* common, term_node* t) {
  return apply_one(common->ir, mps_position(t), mps_common_constant(common, mps_common::new_value), t);
}

term_node* mps_make_new_UNASSIGNED_mxArray(_common_context_M_builtin* builtins, unsigned long position) {
  _common_context* common = builtins->common;
  _ir_context* ir = common->ir;
  // Both constants belong to their contexts and are borrowed here, so the terms made of them must
  // take their own references instead of adopting these.
  _constant* value = mps_builtin_constant(builtins, mps_builtin::unassigned);
  _constant* head = mps_common_constant(common, mps_common::new_value);
  term_node* unassigned = ready_constant_term(ir, position, value);
  // Without a record at hand for the value term, that term and the application are both made out
  // of line. Otherwise apply_one_owning takes `unassigned` over and deletes it if the application
  // fails.
  if (unassigned == nullptr) [[unlikely]] return apply_to_new_constant_term(ir, position, head, value);
  return apply_one_owning(ir, position, head, unassigned);
}
