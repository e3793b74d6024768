/*
 * Finds how far down the calling thread's stack may grow and raises the error for a tree nested
 * too deeply. The floor is cached per thread in mir_stack_floor, which the inline checks compare
 * with the current frame address.
 */
#include "m2ir/stack_room.h"

#include <pthread.h>

#include <cstdint>

#include "diagnostics/msgid_exception.h"
#include "m2ir/dispatcher.h"
#include "m2ir/messages.h"

namespace {

// The floor of the calling thread's stack (see mir_stack_floor); 1 when the
// thread's stack cannot be known.
std::uintptr_t stack_floor_of_this_thread() {
  // Being nonzero, this value also keeps mir_stack_has_room from repeating the lookup.
  constexpr std::uintptr_t unknown = 1;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return unknown;
  void* low = nullptr;
  std::size_t size = 0;
  const int rc = pthread_attr_getstack(&attributes, &low, &size);
  pthread_attr_destroy(&attributes);
  if (rc != 0 || low == nullptr) return unknown;
  // With low at 0x10000000 the floor becomes 0x10040000, 256 KiB higher.
  return reinterpret_cast<std::uintptr_t>(low) + mir_stack_reserve;
}

}  // namespace

std::uintptr_t mir_find_stack_floor() {
  mir_stack_floor = stack_floor_of_this_thread();
  return mir_stack_floor;
}

template <class T>
void mir_raise_complicated_parse(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* node) {
  mxErrMsgId(ORVANT::legacy_two_part::m_complicated_parse(
      mir_location_text(context, first_token_position_nonnull(node))));
}

template void mir_raise_complicated_parse<char>(_M_to_IR_T<char>*, const _M_parse_tree_T<char>*);
template void mir_raise_complicated_parse<char16_t>(_M_to_IR_T<char16_t>*, const _M_parse_tree_T<char16_t>*);
