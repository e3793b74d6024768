#include "m2ir/name_texts.h"

#include <algorithm>
#include <cstring>

#include <ir/ir_constants.h>
#include <utility/ut_memory.h>

#include "m2ir/context_memory.h"

mir_name_texts::text mir_name_texts::text_of_constant(const char* name, _constant* constant) {
  text t{name, constant, static_cast<std::uint32_t>(constant->value.string.length), {}};
  std::memcpy(t.head, constant->value.string.chars, std::min<std::size_t>(t.length, sizeof t.head));
  return t;
}

_constant* mir_name_texts::text_of(const char* name) {
  if (name == nullptr) name = "";
  text* cached = table_.find(name);
  if (cached == nullptr) return made_text_of(name, nullptr);
  const std::uint32_t n = cached->length;
  // The caller makes a term of the constant next, which counts a reference
  // in it: asked for now, its line comes while the characters are checked.
  __builtin_prefetch(cached->constant, 1);
  if (n > sizeof cached->head) return long_text_of(name, cached);
  // A NUL in `name` differs from the head's character there: the loop stops
  // before it reads past the name.
  for (std::uint32_t i = 0; i < n; ++i) {
    if (name[i] != cached->head[i]) return made_text_of(name, cached);
  }
  if (name[n] != 0) return made_text_of(name, cached);
  return cached->constant;
}

_constant* mir_name_texts::long_text_of(const char* name, text* cached) {
  const std::uint32_t n = cached->length;
  if (std::strncmp(cached->constant->value.string.chars, name, n) == 0 && name[n] == 0) return cached->constant;
  return made_text_of(name, cached);
}

_constant* mir_name_texts::made_text_of(const char* name, text* cached) {
  _constant* made = mps_make_constant_string(types_, type_, name, std::strlen(name));
  if (cached != nullptr) {
    // The address now holds another text: its constant replaces the old.
    mps_delete_constant(types_, cached->constant);
    *cached = text_of_constant(name, made);
    return made;
  }
  try {
    table_.insert(text_of_constant(name, made));
  } catch (...) {
    mps_delete_constant(types_, made);
    throw;
  }
  return made;
}

_constant* mir_name_texts::pin(const char* literal) {
  _constant* constant = text_of(literal);
  if (pinned_ == nullptr) {
    pinned_ = mir_allocate_array<pinned>(memory_, kPinnedLiterals);
    std::fill_n(pinned_, kPinnedLiterals, pinned{nullptr, nullptr});
  }
  _constant* held = mps_copy_constant(types_, constant);
  pinned* pair = pinned_pair(literal);
  if (pair[0].literal != nullptr) {
    if (pair[1].literal != nullptr) mps_delete_constant(types_, pair[1].constant);
    pair[1] = pair[0];
  }
  pair[0] = {literal, held};
  return constant;
}

void mir_name_texts::unpin_all() {
  if (pinned_ == nullptr) return;
  for (std::size_t i = 0; i < kPinnedLiterals; ++i) {
    pinned& p = pinned_[i];
    if (p.literal != nullptr) mps_delete_constant(types_, p.constant);
    p = {nullptr, nullptr};
  }
}

void mir_name_texts::end_translation() {
  if (table_.count() <= kKeptNames) return;
  unpin_all();
  table_.empty([this](text& t) { mps_delete_constant(types_, t.constant); }, kKeptSlots);
}

void mir_name_texts::clear() {
  unpin_all();
  if (pinned_ != nullptr) ut_mem_free(memory_, pinned_);
  pinned_ = nullptr;
  table_.clear([this](text& t) { mps_delete_constant(types_, t.constant); });
}
