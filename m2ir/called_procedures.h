#pragma once

// The procedure constants one translation calls, each with the function
// constants over it that call heads are made of: recording a procedure the
// code called before, and finding the function constant of its call head,
// costs a probe or two and makes nothing. The table holds a counted
// reference to every constant in it.
//
// The members stay from one translation to the next, up to a bound
// (kKeptProcedures): the files of a code base call the same functions, and
// a later translation finds their function constants made. Each member
// records the last translation that listed it, so that the list of called
// procedures is the current translation's alone. The procedures of
// anonymous functions' generated names, which one file calls and no other,
// are kept in a table of their own, as mir_name_texts keeps their names.

#include <cstdint>

#include <ir/ir_types.h>

#include "m2ir/address_table.h"

struct _type_context;

struct mir_called_procedure {
  _constant* procedure;
  _constant* function;      // of the function type, or null until a call head asks for it
  _constant* ans_function;  // of the statement-level function type, or null
  std::uint32_t listed_in;  // the number of the translation that last listed it, or 0
  std::uint32_t name_head;  // the first bytes of its name (mir_called_procedures::name_head)
};

class mir_called_procedures {
 public:
  void init(_memory_context* memory, _type_context* types) {
    table_.init(memory);
    anonymous_.init(memory);
    memory_ = memory;
    types_ = types;
  }
  // Ends a translation's list of called procedures. The members stay for
  // the translations that follow unless more than kKeptProcedures are held,
  // or the translation numbers wrap, when every member is released (the
  // storage is kept unless it grew past kKeptSlots).
  void end_translation();
  // Releases every member and the storage.
  void clear();
  // Translations are numbered from 1 in 32 bits; this gives the current one
  // `number` (not 0), so that tests reach the wrap.
  void renumber_translation(std::uint32_t number) {
    translation_ = number;
    forget_last();
  }
  // The number of procedures recorded since the list was last ended.
  std::uint32_t count() const { return called_count_; }
  // The member of `procedure`, entered with a reference of the table's when
  // missing, and listed among the called procedures. Valid until the next
  // record.
  mir_called_procedure& record(_constant* procedure) {
    // A procedure is often recorded twice in a row (its constant is made,
    // then its call head): the member of the last record answers without
    // a probe. It is this translation's and in place: only an insertion
    // moves members, and an insertion makes the new member the last.
    if (procedure == last_procedure_) return *last_member_;
    return record_member(procedure, table_, anonymous_);
  }
  // The same for the procedure of an anonymous function's generated name
  // (mir_name_texts::text_of_anonymous), looked up among those first.
  mir_called_procedure& record_anonymous(_constant* procedure) {
    if (procedure == last_procedure_) return *last_member_;
    return record_member(procedure, anonymous_, table_);
  }
  // Calls `f` with every procedure constant recorded since the list was
  // last ended, in call order, or in name order once sorted.
  template <class F>
  void for_each(F f) const {
    for (std::uint32_t i = 0; i < called_count_; ++i) f(called_[i].procedure);
  }
  // Puts the list in the order of the procedures' names, compared as
  // unsigned bytes. The order mostly comes from the heads the members keep,
  // so that few names are read.
  void sort_by_name();

  // The first four bytes of `procedure`'s name, the first one highest, zero
  // past its end: heads compare as those bytes of the names do.
  static std::uint32_t name_head(const _constant* procedure);

  // The most members kept from one translation for the next: as many as
  // the names of mir_name_texts.
  static constexpr std::uint32_t kKeptProcedures = 1u << 15;
  // The most slots kept when the members are let go: those of a table just
  // past kKeptProcedures.
  static constexpr std::uint32_t kKeptSlots = 2 * kKeptProcedures;
  std::uint32_t slot_count() const { return table_.slot_count(); }

 private:
  // Keyed by the constant's address, which stays while the table holds it:
  // a probe reads no constant. The procedure constants of one function were
  // mostly made together and lie together in the constants' storage: a
  // large table keeps those of 512 bytes of it on neighbouring slots
  // (mir_run_slot).
  struct member_traits {
    static const _constant* key(const mir_called_procedure& m) { return m.procedure; }
    static std::uint32_t slot_of(const _constant* c, std::uint32_t slot_count) {
      return mir_run_slot<9, 5>(c, slot_count, sizeof(mir_called_procedure));
    }
  };

  using table = mir_address_table<mir_called_procedure, member_traits>;

  // sort_by_name for a long list, by keys of the names' first bytes made
  // beside it; false, the list as it was, when there is no room for them.
  [[gnu::noinline]] bool sort_by_keys();
  // Room for one more called procedure in `called_`.
  void reserve_call();
  // The member of `procedure` in `first` or else in `second`, entered in
  // `first` when in neither: a procedure is a member of one table only.
  mir_called_procedure& record_member(_constant* procedure, table& first, table& second);
  // The rest of record_member, for a procedure that is a member of neither
  // table (`member` null) or one to list when `called_` is full.
  [[gnu::noinline]] mir_called_procedure& enter_member(_constant* procedure, mir_called_procedure* member,
                                                       table& first);
  void forget_last() {
    last_procedure_ = nullptr;
    last_member_ = nullptr;
  }

  table table_;
  table anonymous_;  // the procedures of anonymous functions' generated names
  _memory_context* memory_ = nullptr;
  _type_context* types_ = nullptr;
  // A listed procedure and the head of its name, so that sorting reads no
  // constant while heads differ.
  struct listed {
    _constant* procedure;
    std::uint32_t name_head;
  };

  listed* called_ = nullptr;  // the procedures of this translation (the table's references)
  std::uint32_t called_count_ = 0;
  std::uint32_t called_capacity_ = 0;
  std::uint32_t translation_ = 1;  // the number of the current translation
  // The member the last record gave, listed in this translation, and its key.
  const _constant* last_procedure_ = nullptr;
  mir_called_procedure* last_member_ = nullptr;
};
