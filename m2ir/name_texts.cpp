#include "m2ir/name_texts.h"

#include <cstring>

#include <ir/ir_constants.h>

namespace {

bool same_text(const _constant* c, const char* name) {
  const std::uint32_t n = c->value.string.length;
  return std::strncmp(c->value.string.chars, name, n) == 0 && name[n] == 0;
}

}  // namespace

_constant* mir_name_texts::text_of(const char* name) {
  if (name == nullptr) name = "";
  _constant** cached = table_.find(name);
  if (cached != nullptr && same_text(*cached, name)) return *cached;
  _constant* text = mps_make_constant_string(types_, type_, name, std::strlen(name));
  if (cached != nullptr) {
    // The address now holds another text: its constant replaces the old.
    mps_delete_constant(types_, *cached);
    *cached = text;
    return text;
  }
  try {
    table_.insert(name, text);
  } catch (...) {
    mps_delete_constant(types_, text);
    throw;
  }
  return text;
}

void mir_name_texts::empty() {
  table_.empty([this](_constant*& text) { mps_delete_constant(types_, text); });
}

void mir_name_texts::clear() {
  table_.clear([this](_constant*& text) { mps_delete_constant(types_, text); });
}
