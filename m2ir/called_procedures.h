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
// records the last translation that called it, so that the list of called
// procedures is the current translation's alone.

#include <cstdint>

#include <ir/ir_types.h>

#include "m2ir/address_table.h"

struct _type_context;

struct mir_called_procedure {
  _constant* procedure;
  _constant* function;      // of the function type, or null until a call head asks for it
  _constant* ans_function;  // of the statement-level function type, or null
  std::uint64_t called_in;  // the number of the translation that last recorded it
};

class mir_called_procedures {
 public:
  void init(_memory_context* memory, _type_context* types) {
    table_.init(memory);
    memory_ = memory;
    types_ = types;
  }
  // Ends a translation's list of called procedures. The members stay for
  // the translations that follow unless more than kKeptProcedures are held,
  // when every member is released (the storage is kept either way).
  void empty();
  // Releases every member and the storage.
  void clear();
  // The number of procedures recorded since the list was last ended.
  std::uint32_t count() const { return called_count_; }
  // The member of `procedure`, entered with a reference of the table's when
  // missing, and listed among the called procedures. Valid until the next
  // record.
  mir_called_procedure& record(_constant* procedure);
  // Calls `f` with every procedure constant recorded since the list was
  // last ended.
  template <class F>
  void for_each(F f) const {
    for (std::uint32_t i = 0; i < called_count_; ++i) f(called_[i]);
  }

  // The most members kept from one translation for the next.
  static constexpr std::uint32_t kKeptProcedures = 1u << 14;

 private:
  // A constant carries the hash of its value.
  struct constant_hash {
    static std::uint32_t of(const _constant* c) { return c->hash; }
  };

  // Room for one more called procedure in `called_`.
  void reserve_call();

  mir_address_table<_constant, mir_called_procedure, constant_hash> table_;
  _memory_context* memory_ = nullptr;
  _type_context* types_ = nullptr;
  _constant** called_ = nullptr;  // the procedures of this translation (the table's references), in call order
  std::uint32_t called_count_ = 0;
  std::uint32_t called_capacity_ = 0;
  std::uint64_t translation_ = 1;  // the number of the current translation
};
