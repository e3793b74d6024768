#include "m2ir/stack_room.h"

#include <pthread.h>

#include <cstdint>

#include "diagnostics/msgid_exception.h"
#include "m2ir/dispatcher.h"
#include "m2ir/messages.h"

namespace {

// The lowest address the calling thread's stack may grow to, plus the
// reserve; 0 when the thread's stack cannot be known (then every check
// passes).
std::uintptr_t find_stack_floor() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* low = nullptr;
  std::size_t size = 0;
  const int rc = pthread_attr_getstack(&attributes, &low, &size);
  pthread_attr_destroy(&attributes);
  if (rc != 0 || low == nullptr) return 0;
  return reinterpret_cast<std::uintptr_t>(low) + mir_stack_reserve;
}

}  // namespace

bool mir_stack_has_room() {
  thread_local const std::uintptr_t floor = find_stack_floor();
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  return floor == 0 || here > floor;
}

template <class T>
void mir_check_stack_room(_M_to_IR_T<T>* context, const _M_parse_tree_T<T>* node) {
  if (mir_stack_has_room()) return;
  mxErrMsgId(ORVANT::legacy_two_part::m_complicated_parse(
      mir_location_text(context, first_token_position_nonnull(node))));
}

template void mir_check_stack_room<char>(_M_to_IR_T<char>*, const _M_parse_tree_T<char>*);
template void mir_check_stack_room<char16_t>(_M_to_IR_T<char16_t>*, const _M_parse_tree_T<char16_t>*);
