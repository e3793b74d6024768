#include <ir/ir_constants.h>

#include <bit>
#include <cstring>
#include <new>

#include <ir/ir_constant_table.h>
#include <ir/ir_state.h>
#include <utility/ut_memory.h>

using namespace mps_detail;

namespace {


// Copies the value at `value` into the probe, without taking storage yet.
void read_value(_constant& probe, const void* value) {
  auto& v = probe.value;
  switch (probe.type->code) {
    case mps_code_int: std::memcpy(&v.int_value, value, sizeof v.int_value); break;
    case mps_code_double: std::memcpy(&v.double_value, value, sizeof v.double_value); break;
    case mps_code_complex: std::memcpy(&v.complex_value, value, 2 * sizeof(double)); break;
    case mps_code_boolean: std::memcpy(&v.bool_value, value, sizeof(bool)); break;
    case mps_code_string:
    case mps_code_name:
    case mps_code_procedure: {
      const auto* s = static_cast<const mps_string_value*>(value);
      const std::size_t n = s->length != 0 || s->chars == nullptr ? s->length : std::strlen(s->chars);
      if (n > 0xFFFFFFFFu) raise_nomem();
      v.string = {static_cast<std::uint32_t>(n), s->chars};
      break;
    }
    case mps_code_ustring: {
      const auto* s = static_cast<const mps_ustring_value*>(value);
      if (s->length > 0xFFFFFFFFu) raise_nomem();
      v.ustring = {static_cast<std::uint32_t>(s->length), s->chars};
      break;
    }
    case mps_code_m_function:
    case mps_code_m_ans_function: std::memcpy(&v.constant, value, sizeof(_constant*)); break;
    case mps_code_double_vector:
    case mps_code_complex_vector: std::memcpy(&v.elements, value, sizeof(const double*)); break;
    case mps_code_type: std::memcpy(&v.type_value, value, sizeof(const _type*)); break;
    case mps_code_builtin: std::memcpy(&v.builtin, value, sizeof v.builtin); break;
    default: throw std::invalid_argument("mps_new_constant: this type's constants are made otherwise");
  }
}

// Gives the new constant storage of its own for the probe's borrowed value.
void own_value(_memory_context* memory, mps_type_state& s, _constant& c) {
  auto& v = c.value;
  switch (c.type->code) {
    case mps_code_string:
    case mps_code_name:
    case mps_code_procedure: {
      auto* chars = static_cast<char*>(take_text_storage(memory, s, std::size_t{v.string.length} + 1));
      if (v.string.length != 0) std::memcpy(chars, v.string.chars, v.string.length);
      chars[v.string.length] = 0;
      v.string.chars = chars;
      break;
    }
    case mps_code_ustring: {
      auto* chars = static_cast<char16_t*>(take_text_storage(memory, s, 2 * (std::size_t{v.ustring.length} + 1)));
      if (v.ustring.length != 0) std::memcpy(chars, v.ustring.chars, 2 * std::size_t{v.ustring.length});
      chars[v.ustring.length] = 0;
      v.ustring.chars = chars;
      break;
    }
    case mps_code_double_vector:
    case mps_code_complex_vector: {
      const std::size_t n = (c.type->code == mps_code_complex_vector ? 2 : 1) * std::size_t{c.type->element_count};
      auto* elements = static_cast<double*>(allocate(memory, sizeof(double) * n));
      if (n != 0) std::memcpy(elements, v.elements, sizeof(double) * n);
      v.elements = elements;
      break;
    }
    default: break;
  }
}

}  // namespace

_constant* mps_detail::add_new_constant(_type_context* types, const _constant& probe, bool copy_storage,
                                        std::uint32_t free_slot) {
  mps_type_state& s = state(types);
  _constant* c = take_constant_record(types->memory, s);
  *c = probe;
  c->references = 1;
  c->term_references = 0;
  c->listed_at = mps_not_listed;
  c->pinned = 0;
  bool owns_storage = false;  // until then the value's storage is the caller's
  try {
    if (copy_storage) {
      own_value(types->memory, s, *c);
      owns_storage = true;
    }
    add_constant(types->memory, s, c, free_slot);
  } catch (...) {
    if (owns_storage) free_constant_storage(types->memory, s, c);
    s.constants.give(c);
    throw;
  }
  // A function constant holds the constant or variable it names.
  if (c->type->code == mps_code_m_function || c->type->code == mps_code_m_ans_function) {
    if (c->flags & mps_constant_holds_variable) {
      mps_copy_variable(c->value.variable->ir, c->value.variable);
    } else if (c->value.constant != nullptr) {
      hold_constant(c->value.constant);
    }
  }
  return c;
}

// The constant equal to `probe`, with one more reference (not counted as
// outstanding), made when new: with storage of its own copied from the
// probe's when `copy_storage` is set, else taking the probe's (an array).
_constant* mps_detail::intern_constant(_type_context* types, _constant& probe, bool copy_storage, bool* added,
                                       std::uint32_t hash) {
  mps_type_state& s = state(types);
  probe.hash = hash != 0 ? hash : constant_hash(&probe);
  if (added != nullptr) *added = false;
  std::uint32_t free_slot = 0;
  if (_constant* c = find_constant(s, &probe, &free_slot)) {
    ++c->references;
    return c;
  }
  _constant* c = add_new_constant(types, probe, copy_storage, free_slot);
  if (added != nullptr) *added = true;
  return c;
}

namespace {

void release(_type_context* types, _constant* c);

// Takes `c` off the constants with term references: the last one listed
// takes its place.
inline void unlist(mps_type_state& s, _constant* c) {
  const std::uint32_t at = c->listed_at;
  if (at == mps_not_listed) return;
  _constant* last = s.listed[--s.listed_count];
  s.listed[at] = last;
  last->listed_at = at;
  c->listed_at = mps_not_listed;
}

// Frees a constant whose last reference went, and releases what it holds.
// Out of line, so that dropping a reference that is not the last costs a
// decrement and no more.
[[gnu::noinline]] void destroy(_type_context* types, _constant* c) {
  mps_type_state& s = state(types);
  unlist(s, c);
  remove_constant(s, c);
  free_constant_storage(types->memory, s, c);
  const bool function = c->type->code == mps_code_m_function || c->type->code == mps_code_m_ans_function;
  const bool holds_variable = (c->flags & mps_constant_holds_variable) != 0;
  _constant* inner = function && !holds_variable ? c->value.constant : nullptr;
  variable_node* variable = function && holds_variable ? c->value.variable : nullptr;
  s.constants.give(c);
  if (inner != nullptr) release(types, inner);
  if (variable != nullptr) mps_delete_variable(variable->ir, variable);
}

inline void release(_type_context* types, _constant* c) {
  if (--c->references == 0) destroy(types, c);
}

_constant probe_of(const _type* type) {
  _constant p{};
  p.type = type;
  return p;
}

}  // namespace

namespace mps_detail {

void hold_constant(_constant* c) { ++c->references; }

void pin_constant(_type_context* types, _constant* c) {
  ++c->pinned;
  --state(types).outstanding;
}

void unpin_constant(_type_context* types, _constant* c) {
  --c->pinned;
  release(types, c);
}

void release_internal(_type_context* types, _constant* c) { release(types, c); }

void drop_every_term_reference(_type_context* types) {
  mps_type_state& s = state(types);
  long dropped = 0;
  // From the last listed on: a constant whose last reference goes is freed,
  // and one it held that goes with it is taken off the list, whose last
  // entry takes its place, one not read yet.
  while (s.listed_count != 0) {
    _constant* c = s.listed[--s.listed_count];
    c->listed_at = mps_not_listed;
    const std::uint32_t n = c->term_references;
    if (n == 0) continue;
    c->term_references = 0;
    dropped += n;
    c->references -= n;
    if (c->references == 0) destroy(types, c);
  }
  s.outstanding -= dropped;
}

_constant* take_constant_record(_memory_context* memory, mps_type_state& s) {
  if (s.constants.live() >= s.listed_capacity) {
    const std::size_t grown = s.listed_capacity == 0 ? 64 : 2 * std::size_t{s.listed_capacity};
    if (grown > mps_not_listed) raise_nomem();
    auto* listed = static_cast<_constant**>(allocate(memory, grown * sizeof(_constant*)));
    if (s.listed_count != 0) std::memcpy(listed, s.listed, s.listed_count * sizeof(_constant*));
    ut_mem_free(memory, s.listed);
    s.listed = listed;
    s.listed_capacity = static_cast<std::uint32_t>(grown);
  }
  return static_cast<_constant*>(s.constants.take());
}

// The inner part of a constant made through an internal path: one
// reference, not counted as outstanding.
_constant* new_internal_constant(_type_context* types, const _type* type, const void* value) {
  _constant* c = mps_new_constant(types, type, value);
  --state(types).outstanding;
  return c;
}

}  // namespace mps_detail

void mps_initialize_type_context(_type_context* types, _memory_context* memory) {
  *types = _type_context{memory, nullptr};
  auto* s = static_cast<mps_type_state*>(allocate(memory, sizeof(mps_type_state)));
  new (s) mps_type_state{};
  fill_standard_types(s->standard);
  s->constants.init(memory, sizeof(_constant));
  init_text_storage(memory, *s);
  s->types.init(memory, sizeof(_type));
  types->state = s;
}

void mps_clear_type_context(_type_context* types) {
  mps_type_state* s = types->state;
  if (s == nullptr) return;
  // Whatever is still alive goes with the context; references that
  // constants hold are not followed (their owners are being cleared too).
  for (std::uint32_t i = 0; i < s->slot_count; ++i) {
    if (s->slots[i].constant != nullptr) free_constant_storage(types->memory, *s, s->slots[i].constant);
  }
  ut_mem_free(types->memory, s->slots);
  ut_mem_free(types->memory, s->vector_types);
  ut_mem_free(types->memory, s->listed);
  s->constants.release();
  s->types.release();
  release_text_storage(*s);
  s->~mps_type_state();
  ut_mem_free(types->memory, s);
  types->state = nullptr;
}

namespace {

// The constant of the probe's type with hash `hash` that `same` finds, one
// more outstanding reference; made from `probe` when new. The typed makers
// search the table themselves: the value's type is known, so neither hash
// nor comparison dispatches on it.
template <class Same>
_constant* probed_constant(_type_context* types, _constant& probe, std::uint32_t hash, Same&& same) {
  mps_type_state& s = state(types);
  const _type* type = probe.type;
  probe.hash = hash;
  std::uint32_t free_slot = 0;
  _constant* c =
      find_constant_by(s, hash, &free_slot, [&](const _constant* k) { return k->type == type && same(*k); });
  if (c != nullptr) {
    ++c->references;
  } else {
    c = add_new_constant(types, probe, false, free_slot);
  }
  ++s.outstanding;
  return c;
}

// The constant of the probe's type whose one-word value is `word` (as
// constant_hash reads it) and whose value `same` accepts.
template <class Same>
_constant* word_constant(_type_context* types, _constant& probe, std::uint64_t word, Same&& same) {
  return probed_constant(types, probe, word_constant_hash(probe.type, word),
                         [&](const _constant& k) { return same(k.value); });
}

// The string, name or procedure constant of `type` holding the `n`
// characters at `text`, one more outstanding reference; its own copy of
// them when new. Their values are texts alike.
_constant* text_constant(_type_context* types, const _type* type, const char* text, std::uint32_t n) {
  mps_type_state& s = state(types);
  const std::uint32_t hash = text_constant_hash(type, text, n);
  std::uint32_t free_slot = 0;
  _constant* c = find_constant_by(s, hash, &free_slot, [&](const _constant* k) {
    return k->type == type && k->value.string.length == n && std::memcmp(k->value.string.chars, text, n) == 0;
  });
  if (c != nullptr) {
    ++c->references;
  } else {
    // Made in place: a text holds nothing and needs only its characters.
    // Each step that may raise gives back what the steps before it took.
    c = take_constant_record(types->memory, s);
    char* chars = nullptr;
    try {
      chars = static_cast<char*>(take_text_storage(types->memory, s, std::size_t{n} + 1));
    } catch (...) {
      s.constants.give(c);
      throw;
    }
    if (n != 0) std::memcpy(chars, text, n);
    chars[n] = 0;
    *c = _constant{type, 1, 0, hash, 0, 0, 0, mps_not_listed, {}};
    c->value.string = {n, chars};
    try {
      add_constant(types->memory, s, c, free_slot);
    } catch (...) {
      free_constant_storage(types->memory, s, c);
      s.constants.give(c);
      throw;
    }
  }
  ++s.outstanding;
  return c;
}

// The M-function or M-ans-function constant of the probe (over a procedure
// constant), one more outstanding reference.
_constant* function_constant(_type_context* types, _constant& probe) {
  const _constant* held = probe.value.constant;
  return probed_constant(types, probe, function_constant_hash(probe.type, 0, held), [held](const _constant& k) {
    return (k.flags & mps_constant_holds_variable) == 0 && k.value.constant == held;
  });
}

// The int and double constants of a filled probe; doubles compare bit for bit.
_constant* int_constant(_type_context* types, _constant& probe) {
  const std::int32_t value = probe.value.int_value;
  return word_constant(types, probe, static_cast<std::uint32_t>(value),
                       [value](const auto& v) { return v.int_value == value; });
}

_constant* double_constant(_type_context* types, _constant& probe) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(probe.value.double_value);
  return word_constant(types, probe, bits,
                       [bits](const auto& v) { return std::bit_cast<std::uint64_t>(v.double_value) == bits; });
}

// The constant of a filled probe, one more outstanding reference.
_constant* new_constant_of(_type_context* types, _constant& probe) {
  _constant* c = intern_constant(types, probe, true, nullptr);
  ++state(types).outstanding;
  return c;
}

}  // namespace

_constant* mps_new_constant(_type_context* types, const _type* type, const void* value) {
  _constant probe = probe_of(type);
  read_value(probe, value);
  // The common kinds take the typed roads, which dispatch on the type once.
  const auto& v = probe.value;
  switch (type->code) {
    case mps_code_string:
    case mps_code_name:
    case mps_code_procedure: return text_constant(types, type, v.string.chars, v.string.length);
    case mps_code_m_function:
    case mps_code_m_ans_function: return function_constant(types, probe);
    case mps_code_int: return int_constant(types, probe);
    case mps_code_double: return double_constant(types, probe);
    default: return new_constant_of(types, probe);
  }
}

_constant* mps_new_function_constant_of_variable(_type_context* types, const _type* type, variable_node* v) {
  _constant probe = probe_of(type);
  probe.flags = mps_constant_holds_variable;
  probe.value.variable = v;
  _constant* c = intern_constant(types, probe, false, nullptr);
  ++state(types).outstanding;
  return c;
}

_constant* mps_copy_constant(_type_context* types, _constant* c) {
  if (c == nullptr) return nullptr;
  ++c->references;
  ++state(types).outstanding;
  return c;
}

void mps_delete_constant(_type_context* types, _constant* c) {
  if (c == nullptr) return;
  --state(types).outstanding;
  release(types, c);
}

_constant* mps_new_int_constant(_common_context* common, std::int32_t value) {
  _constant probe = probe_of(mps_common_type(common, mps_common::int32_type));
  probe.value.int_value = value;
  return int_constant(common->types, probe);
}

_constant* mps_new_double_constant(_common_context* common, double value) {
  _constant probe = probe_of(common->double_type);
  probe.value.double_value = value;
  return double_constant(common->types, probe);
}

_constant* mps_new_bool_constant(_common_context* common, bool value) {
  _constant probe = probe_of(mps_common_type(common, mps_common::boolean_type));
  probe.value.bool_value = value;
  return word_constant(common->types, probe, value ? 1 : 2,
                       [value](const auto& v) { return v.bool_value == value; });
}

namespace {
double real_of(const _constant* c) {
  switch (c->type->code) {
    case mps_code_double: return c->value.double_value;
    case mps_code_int: return c->value.int_value;
    case mps_code_boolean: return c->value.bool_value ? 1.0 : 0.0;
    default: throw std::invalid_argument("mps_new_complex_constant_from_doubles: the parts are not numbers");
  }
}
}  // namespace

_constant* mps_new_complex_constant_from_doubles(_common_context* common, std::uint16_t code, const _constant* re,
                                                 const _constant* im) {
  const _type* type = mps_type_of_code(common->types, code);
  if (type == nullptr || type->code != mps_code_complex) type = mps_common_type(common, mps_common::complex_type);
  const double parts[2] = {real_of(re), real_of(im)};
  return mps_new_constant(common->types, type, parts);
}

_constant* mps_make_constant_string(_type_context* types, const _type* type, const char* text, std::size_t length) {
  if (type == nullptr) type = mps_type_of_code(types, mps_code_string);
  if (length > 0xFFFFFFFFu) raise_nomem();
  return text_constant(types, type, text != nullptr ? text : "", static_cast<std::uint32_t>(length));
}

_constant* mps_make_double_vector_constant(_common_context* common, std::uint32_t count, const double* values) {
  _constant probe = probe_of(mps_vector_type(common->types, mps_code_double_vector, count));
  probe.value.elements = values;
  return new_constant_of(common->types, probe);
}

_constant* mps_make_complex_vector_constant(_common_context* common, std::uint32_t count, const double* values) {
  _constant probe = probe_of(mps_vector_type(common->types, mps_code_complex_vector, count));
  probe.value.elements = values;
  return new_constant_of(common->types, probe);
}

const _type* mps_vector_type(_type_context* types, std::uint16_t code, std::uint32_t count) {
  mps_type_state& s = state(types);
  for (std::uint32_t i = 0; i < s.vector_type_count; ++i) {
    const _type* t = s.vector_types[i];
    if (t->code == code && t->element_count == count) return t;
  }
  if (s.vector_type_count == s.vector_type_capacity) {
    const std::uint32_t grown = s.vector_type_capacity == 0 ? 8 : 2 * s.vector_type_capacity;
    auto** array = static_cast<_type**>(allocate(types->memory, sizeof(_type*) * std::size_t{grown}));
    if (s.vector_type_count != 0) std::memcpy(array, s.vector_types, sizeof(_type*) * s.vector_type_count);
    ut_mem_free(types->memory, s.vector_types);
    s.vector_types = array;
    s.vector_type_capacity = grown;
  }
  auto* t = static_cast<_type*>(s.types.take());
  *t = _type{code, 0, count, code == mps_code_complex_vector ? "complex-vector" : "double-vector"};
  s.vector_types[s.vector_type_count++] = t;
  return t;
}

const _type* mps_type_of_code(const _type_context* types, std::uint16_t code) {
  if (code == mps_code_double_vector || code == mps_code_complex_vector) return nullptr;
  // The first standard type of the code: for mps_code_mxarray the array type.
  for (const _type& t : state(types).standard) {
    if (t.code == code) return &t;
  }
  return nullptr;
}
