#pragma once

// The procedure constants one translation calls, each with the function
// constants over it that call heads are made of.
//
// Open addressing over the constants' addresses, probing from the hash each
// constant already carries: recording a procedure the code called before,
// and finding the function constant of its call head, costs a probe or two
// and makes nothing. The table holds a counted reference to every constant
// in it; its storage comes from the memory context (running out raises
// nomem and leaves the table as it was).

#include <cstdint>

#include <ir/ir_types.h>

struct _memory_context;
struct _type_context;

struct mir_called_procedure {
  _constant* procedure;     // null: a free slot
  _constant* function;      // of the function type, or null until a call head asks for it
  _constant* ans_function;  // of the statement-level function type, or null
};

class mir_called_procedures {
 public:
  void init(_memory_context* memory, _type_context* types) {
    memory_ = memory;
    types_ = types;
  }
  // Releases every member; the storage is kept unless it grew large.
  void empty();
  // Releases every member and the storage.
  void clear();
  std::uint32_t count() const { return count_; }
  // The member of `procedure`, entered with a reference of the table's when
  // missing. Valid until the next record.
  mir_called_procedure& record(_constant* procedure);
  // Calls `f` with every procedure constant of the table.
  template <class F>
  void for_each(F f) const {
    for (std::uint32_t i = 0; i < slot_count_; ++i) {
      if (slots_[i].procedure != nullptr) f(slots_[i].procedure);
    }
  }

 private:
  void grow();

  _memory_context* memory_ = nullptr;
  _type_context* types_ = nullptr;
  mir_called_procedure* slots_ = nullptr;  // a power of two of them, at most half used
  std::uint32_t slot_count_ = 0;
  std::uint32_t count_ = 0;
};
