#include "m2ir/name_texts.h"

#include <algorithm>
#include <cstring>

#include <ir/ir_constants.h>
#include <utility/ut_memory.h>

#include "m2ir/context_memory.h"

template <class Slot>
Slot mir_name_texts::text_of_constant(const char* name, _constant* constant) {
  Slot t{name, constant, static_cast<std::uint32_t>(constant->value.string.length), {}};
  std::memcpy(t.head, constant->value.string.chars, std::min<std::size_t>(t.length, sizeof t.head));
  return t;
}

template <class Slot>
bool mir_name_texts::holds(const Slot& slot, const char* name) {
  const std::uint32_t n = slot.length;
  const char* chars = n > sizeof slot.head ? slot.constant->value.string.chars : slot.head;
  // strncmp stops at a NUL of `name` before its end: the texts differ there.
  return std::strncmp(chars, name, n) == 0 && name[n] == 0;
}

_constant* mir_name_texts::text_of(const char* name) {
  if (name == nullptr) name = "";
  text* cached = table_.find(name);
  // Not a name of the source: one of an anonymous function, or new.
  if (cached == nullptr) return anonymous_text_of(name, false);
  const std::uint32_t n = cached->length;
  // The caller makes a term of the constant next, which counts a reference
  // in it: asked for now, its line comes while the characters are checked.
  __builtin_prefetch(cached->constant, 1);
  if (n > sizeof cached->head) return long_text_of(name, cached);
  // A NUL in `name` differs from the head's character there: the loop stops
  // before it reads past the name.
  for (std::uint32_t i = 0; i < n; ++i) {
    if (name[i] != cached->head[i]) return replaced_text_of(name, cached);
  }
  if (name[n] != 0) return replaced_text_of(name, cached);
  return cached->constant;
}

_constant* mir_name_texts::long_text_of(const char* name, text* cached) {
  return holds(*cached, name) ? cached->constant : replaced_text_of(name, cached);
}

_constant* mir_name_texts::anonymous_text_of(const char* name, bool anonymous) {
  anonymous_text* cached = anonymous_.find(name);
  if (cached == nullptr) return new_text_of(name, anonymous);
  return holds(*cached, name) ? cached->constant : replaced_text_of(name, cached);
}

template <class Slot>
_constant* mir_name_texts::replaced_text_of(const char* name, Slot* cached) {
  _constant* made = mps_make_constant_string(types_, type_, name, std::strlen(name));
  // The address now holds another text: its constant replaces the old.
  mps_delete_constant(types_, cached->constant);
  *cached = text_of_constant<Slot>(name, made);
  return made;
}

_constant* mir_name_texts::new_text_of(const char* name, bool anonymous) {
  const std::size_t length = std::strlen(name);
  _constant* made = mps_make_constant_string(types_, type_, name, length);
  try {
    if (anonymous || std::memchr(name, '@', length) != nullptr) {
      anonymous_.insert(text_of_constant<anonymous_text>(name, made));
    } else {
      table_.insert(text_of_constant<text>(name, made));
    }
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
  const bool names_past = table_.count() > kKeptNames;
  const bool anonymous_past = anonymous_.count() > kKeptNames;
  if (!names_past && !anonymous_past) return;
  // A pin holds a constant only while a table does.
  unpin_all();
  const auto release = [this](auto& t) { mps_delete_constant(types_, t.constant); };
  if (names_past) table_.empty(release, kKeptSlots);
  if (anonymous_past) anonymous_.empty(release, kKeptSlots);
}

void mir_name_texts::clear() {
  unpin_all();
  if (pinned_ != nullptr) ut_mem_free(memory_, pinned_);
  pinned_ = nullptr;
  const auto release = [this](auto& t) { mps_delete_constant(types_, t.constant); };
  table_.clear(release);
  anonymous_.clear(release);
}
