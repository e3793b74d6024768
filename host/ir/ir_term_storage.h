#pragma once

// How term records are laid out and filled, for the library's makers that
// take a record already at hand without a call. Internal to the library.
//
// Constant terms are records of a pool of their own; variables,
// abstractions and applications of more than mps_most_inline_entries
// entries are plain records; a smaller application is a record of an
// inline class: the term, then its entry slots, or such a record paired
// with its head constant term before it.

#include <cstdint>
#include <cstring>

#include <ir/ir_state.h>
#include <ir/ir_terms.h>

namespace mps_detail {

// Room for the head and `room` operands, without overflowing the count.
inline std::uint32_t entries_for(unsigned long room) { return room >= 0xFFFFFFFEul ? 0xFFFFFFFFu : room + 1; }

// The entry slots right after an application record of an inline class.
inline term_node** inline_entries(term_node* t) { return reinterpret_cast<term_node**>(t + 1); }
// Whether the application's entries are still those inside its record
// (not an array of their own, taken when it outgrew them).
inline bool entries_inside(term_node* t) { return t->record_class != 0 && t->operands == inline_entries(t); }
// The inline class that holds `entries` (at most mps_most_inline_entries),
// read from a table packed in a constant: four bits per entry count.
inline std::uint32_t inline_class_for(std::uint32_t entries) {
  static_assert(mps_inline_class_entries[0] == 2 && mps_inline_class_entries[1] == 3 &&
                mps_inline_class_entries[2] == 4 && mps_inline_class_entries[3] == 8 &&
                mps_most_inline_entries == 8);
  constexpr std::uint64_t kClassOfEntries = 0x333321000;  // entries 0-2: 0, 3: 1, 4: 2, 5-8: 3
  return static_cast<std::uint32_t>(kClassOfEntries >> (4 * entries)) & 0xF;
}
// The entry slots of a record of inline class `k`, mps_inline_class_entries[k],
// packed the same way.
inline std::uint32_t inline_class_capacity(std::uint32_t k) {
  constexpr std::uint32_t kEntriesOfClass = 0x8432;
  return (kEntriesOfClass >> (4 * k)) & 0xF;
}

// A plain record taken for a term of `kind` at `position`, zeroed.
[[gnu::always_inline]] inline term_node* fill_term(void* record, mps_term_kind kind,
                                                   unsigned long position) {
  auto* t = static_cast<term_node*>(record);
  ask_for_following(record);
  std::memset(record, 0, sizeof(term_node));
  t->header = (static_cast<std::uint32_t>(kind) << 30) | mps_clamp_position(position);
  return t;
}

// A record of inline class `k` made an application with no entries yet.
[[gnu::always_inline]] inline term_node* fill_inline_application(void* record, std::uint32_t k,
                                                                 unsigned long position) {
  auto* t = static_cast<term_node*>(record);
  ask_for_following(record);
  t->header = (static_cast<std::uint32_t>(mps_application_term) << 30) | mps_clamp_position(position);
  t->count = 0;
  t->parent = nullptr;
  t->operands = inline_entries(t);
  t->capacity = inline_class_capacity(k);
  t->record_class = k + 1;
  return t;
}

// The head and `count` operands stored in a new application.
[[gnu::always_inline]] inline term_node* put_entries(term_node* t, term_node* head, unsigned long count,
                                                     term_node* const* operands) {
  mps_put_operand(t, 0, head);
  for (unsigned long i = 0; i < count; ++i) mps_put_operand(t, i + 1, operands[i]);
  t->count = static_cast<std::uint32_t>(count + 1);
  return t;
}

// A constant term at `position` of `c` (its own reference) when a record is
// at hand; null, with nothing taken, when it is not.
[[gnu::always_inline]] inline term_node* ready_constant_term(_ir_context* ir, unsigned long position, _constant* c) {
  mps_ir_state& s = state(ir);
  void* record = s.constant_terms.take_ready();
  if (record == nullptr) return nullptr;
  term_node* t = fill_term(record, mps_constant_term, position);
  t->constant = copy_term_constant(s, c);
  return t;
}

// A variable term at `position` of `v` (its own reference) when a record is
// at hand; null, with nothing taken, when it is not.
[[gnu::always_inline]] inline term_node* ready_variable_term(_ir_context* ir, unsigned long position,
                                                             variable_node* v) {
  mps_ir_state& s = state(ir);
  void* record = s.terms.take_ready();
  if (record == nullptr) return nullptr;
  term_node* t = fill_term(record, mps_variable_term, position);
  t->variable = copy_term_variable(v);
  return t;
}

// ---- Paired records (see mps_paired_both) ----

// Whether a constant term is the head part of a paired record.
inline bool is_paired_head(const term_node* t) { return t->count != 0; }
// Whether an application is the application part of a paired record.
inline bool is_paired_application(const term_node* t) { return t->record_class >= mps_first_paired_class; }
// The parts of a paired record: the head's term comes first.
inline term_node* paired_application_of(term_node* head) { return head + 1; }
inline term_node* paired_head_of(term_node* app) { return app - 1; }
// The pool of the paired record an application part lies in.
inline fixed_pool& paired_pool(mps_ir_state& s, const term_node* app) {
  return s.paired[app->record_class - mps_first_paired_class];
}

// A paired record of inline class `k` made an application at `position`
// whose only entry yet is its head, a constant term of `head` (its own
// reference) at the same position.
[[gnu::always_inline]] inline term_node* fill_paired(mps_ir_state& s, void* record, std::uint32_t k,
                                                     unsigned long position, _constant* head) {
  auto* h = static_cast<term_node*>(record);
  ask_for_following(record);
  h->header = (static_cast<std::uint32_t>(mps_constant_term) << 30) | mps_clamp_position(position);
  h->count = mps_paired_both;
  h->constant = copy_term_constant(s, head);
  h->text = nullptr;
  term_node* t = paired_application_of(h);
  t->header = (static_cast<std::uint32_t>(mps_application_term) << 30) | mps_clamp_position(position);
  t->count = 1;
  t->parent = nullptr;
  t->operands = inline_entries(t);
  t->capacity = inline_class_capacity(k);
  t->record_class = mps_first_paired_class + k;
  h->parent = t;
  inline_entries(t)[0] = h;
  return t;
}

// An application at `position` with room for `entries` entries (at most
// mps_most_inline_entries) whose only entry yet is its head, a constant term
// of `head` (its own reference) at the same position, when the record is
// at hand; null, with nothing taken, when it is not.
[[gnu::always_inline]] inline term_node* ready_constant_shell(_ir_context* ir, unsigned long position, _constant* head,
                                                              std::uint32_t entries) {
  mps_ir_state& s = state(ir);
  const std::uint32_t k = inline_class_for(entries);
  void* record = s.paired[k].take_ready();
  if (record == nullptr) return nullptr;
  return fill_paired(s, record, k, position, head);
}

// The application at `position` of a constant term of `head` (its own
// reference) to `count` operands (taken), when both records are at hand;
// null, with nothing taken, when they are not.
[[gnu::always_inline]] inline term_node* ready_constant_application(_ir_context* ir, unsigned long position,
                                                                    _constant* head, unsigned long count,
                                                                    term_node* const* operands) {
  const std::uint32_t entries = entries_for(count);
  if (entries > mps_most_inline_entries) return nullptr;
  term_node* t = ready_constant_shell(ir, position, head, entries);
  if (t == nullptr) return nullptr;
  for (unsigned long i = 0; i < count; ++i) mps_put_operand(t, i + 1, operands[i]);
  t->count = entries;
  return t;
}

}  // namespace mps_detail
