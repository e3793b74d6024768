#pragma once

// The procedure constants one translation calls, each with the function
// constants over it that call heads are made of: recording a procedure the
// code called before, and finding the function constant of its call head,
// costs a probe or two and makes nothing. The table holds a counted
// reference to every constant in it.

#include <cstdint>

#include <ir/ir_types.h>

#include "m2ir/address_table.h"

struct _type_context;

struct mir_called_procedure {
  _constant* procedure;
  _constant* function;      // of the function type, or null until a call head asks for it
  _constant* ans_function;  // of the statement-level function type, or null
};

class mir_called_procedures {
 public:
  void init(_memory_context* memory, _type_context* types) {
    table_.init(memory);
    types_ = types;
  }
  // Releases every member; the storage is kept.
  void empty();
  // Releases every member and the storage.
  void clear();
  std::uint32_t count() const { return table_.count(); }
  // The member of `procedure`, entered with a reference of the table's when
  // missing. Valid until the next record.
  mir_called_procedure& record(_constant* procedure);
  // Calls `f` with every procedure constant of the table.
  template <class F>
  void for_each(F f) const {
    table_.for_each([&](const _constant*, const mir_called_procedure& member) { f(member.procedure); });
  }

 private:
  // A constant carries the hash of its value.
  struct constant_hash {
    static std::uint32_t of(const _constant* c) { return c->hash; }
  };

  mir_address_table<_constant, mir_called_procedure, constant_hash> table_;
  _type_context* types_ = nullptr;
};
