#pragma once

// An owning holder of a pointer with the deleter that releases it, and the
// holder of a new term list that the callbacks fill: an exception never
// leaks the list. Clearing `owns` hands the list on.

#include <boost/function.hpp>

#include <ir/ir_contexts.h>
#include <mfe/export.h>

template <class T, class Deleter>
struct utSafeCPointer {
  bool owns;
  T* pointer;
  Deleter deleter;

  explicit utSafeCPointer(Deleter d) : owns(false), pointer(nullptr), deleter(d) {}
  utSafeCPointer(const utSafeCPointer&) = delete;
  utSafeCPointer& operator=(const utSafeCPointer&) = delete;
  ~utSafeCPointer() {
    if (owns && pointer != nullptr) deleter(pointer);
  }
};

struct MFE_API mps_protect_new_term_list : utSafeCPointer<_term_list, boost::function1<void, _term_list*> > {
  // A new list with room for `capacity` terms (mps_new_term_list), deleted
  // with its terms by mps_mem_delete_term_list_CPP unless handed on.
  mps_protect_new_term_list(_ir_context* ir, unsigned long capacity);
};
