#pragma once

// Standard containers whose storage comes from the translation context's
// memory context, as every allocation of a translation does: running out of
// memory raises the host's out-of-memory error, and a test that fails the
// nth allocation reaches these too.

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "m2ir/protected_terms.h"

template <class U>
using ctx_vector = std::vector<U, mir_memory_allocator<U>>;
template <class U>
using ctx_deque = std::deque<U, mir_memory_allocator<U>>;
template <class U, class Less = std::less<U>>
using ctx_set = std::set<U, Less, mir_memory_allocator<U>>;
template <class K, class V, class Less = std::less<K>>
using ctx_map = std::map<K, V, Less, mir_memory_allocator<std::pair<const K, V>>>;

// The allocator of a memory context, to construct the containers with.
template <class U = char>
inline mir_memory_allocator<U> ctx_allocator(_memory_context* memory) {
  return mir_memory_allocator<U>(memory);
}
