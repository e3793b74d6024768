#pragma once

// Owners of IR terms that are being built while host operations may throw.
// Each deletes what it still owns when it is destroyed; a caller that keeps
// a term takes it out of its owner first (or clears the owner's flag).
//
//   ProtectedTermVector  a vector of terms, every one owned
//   ProtectTerm          one term, owned while `owns` is set
//   ProtectTermList      a term list, its terms owned while `owns` is set
//   ProtectVariableList  a variable list, its references owned while `owns` is set
//
// Their storage comes from the IR context's memory context.

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

#include <ir/ir_term.h>

#include "m2ir/context_memory.h"

// A standard allocator over a memory context; running out of memory raises
// the host's out-of-memory error.
template <class U>
struct mir_memory_allocator {
  using value_type = U;
  _memory_context* memory;

  explicit mir_memory_allocator(_memory_context* m) noexcept : memory(m) {}
  template <class V>
  mir_memory_allocator(const mir_memory_allocator<V>& other) noexcept : memory(other.memory) {}

  U* allocate(std::size_t n) { return mir_allocate_array<U>(memory, n); }
  void deallocate(U* p, std::size_t) noexcept { ut_mem_free(memory, p); }
  template <class V>
  bool operator==(const mir_memory_allocator<V>& other) const noexcept {
    return memory == other.memory;
  }
};

// A vector of IR terms that deletes every term it still holds when it is
// destroyed, in order. Appending and removing are a standard vector's.
class ProtectedTermVector final : public std::vector<term_node*, mir_memory_allocator<term_node*>> {
 public:
  using base = std::vector<term_node*, mir_memory_allocator<term_node*>>;
  explicit ProtectedTermVector(_ir_context* ir) : base(mir_memory_allocator<term_node*>(ir->memory)), ir_context(ir) {}
  ProtectedTermVector(const ProtectedTermVector&) = delete;
  ProtectedTermVector& operator=(const ProtectedTermVector&) = delete;
  ~ProtectedTermVector();

  _ir_context* ir_context;
};

// One term, deleted recursively on destruction while `owns` is set.
struct ProtectTerm {
  _ir_context* ir_context;
  term_node* term = nullptr;
  bool owns = true;

  explicit ProtectTerm(_ir_context* ir, term_node* t = nullptr) : ir_context(ir), term(t) {}
  ProtectTerm(const ProtectTerm&) = delete;
  ProtectTerm& operator=(const ProtectTerm&) = delete;
  ~ProtectTerm();
  // Hands the term to the caller: the guard no longer owns it.
  term_node* take() {
    owns = false;
    return term;
  }
};

// A list made with room for `room` members: on destruction it deletes the
// members it owns (terms recursively, one reference of each variable);
// when it owns none it empties the list first, so only its storage goes.
// Most lists are made without room and stay empty: making one and letting
// it go then calls nothing.
template <class List>
struct ProtectList {
  _ir_context* ir_context;
  List list;
  bool owns = true;

  ProtectList(_ir_context* ir, unsigned long room) : ir_context(ir), list{} {
    if (room != 0) initialize(room);
  }
  ProtectList(const ProtectList&) = delete;
  ProtectList& operator=(const ProtectList&) = delete;
  ~ProtectList() {
    if (!owns) list.count = 0;
    if (list.count != 0 || list.capacity != 0) release();
  }

 private:
  void initialize(unsigned long room);
  void release() noexcept;
};
using ProtectTermList = ProtectList<_term_list>;
using ProtectVariableList = ProtectList<_variable_list>;
