#pragma once

// What the engine's files share. Internal to the engine.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include <rewrite/xf_engine.h>
#include <utility/ut_memory.h>
#include <utility/ut_nomem.h>

namespace xf_detail {

// The value tests that pick a constant's atom among its type's cells.
enum cell_test : std::uint32_t {
  test_int32 = 1,           // a double (or a double array) holding an integer that fits 32 bits
  test_nan = 2,             // a double (or a double array) holding NaN
  test_real = 4,            // a complex whose imaginary part is zero
  test_array_double = 8,    // an array holding a real double scalar
  test_array_boolean = 16,  // an array holding a logical scalar
  test_array_string = 32,   // an array holding a character row (or '')
  test_array_complex = 64,  // an array holding a complex double scalar
};

// The tests a pattern string of an atomic type cell stands for
// ("C[mxArray double int32]": test_array_double | test_int32); `ok` is
// false for a text that is no type cell.
std::uint32_t parse_cell_tests(const char* pattern_string, bool* ok);
// Whether constant `c` passes `tests`.
bool passes_cell_tests(const _constant* c, std::uint32_t tests);
// The type code of a type name of the rule notation, or 0.
std::uint16_t type_code_of_name(const char* name);

// Makes the constant a text of the rule notation stands for (one reference
// for the caller); throws xf_program_error for a text it cannot make.
_constant* make_notation_constant(const _xf_term_types* part, const char* text,
                                  _common_context_M_builtin* builtins);

// A block from `memory` that raises the host's out-of-memory error instead
// of failing.
inline void* allocate(_memory_context* memory, std::size_t size) {
  return ut_mem_alloc_or_raise(memory, static_cast<unsigned long>(size == 0 ? 1 : size));
}
template <class T>
T* allocate_array(_memory_context* memory, std::size_t count) {
  static_assert(std::is_trivially_copyable_v<T>);
  auto* p = static_cast<T*>(allocate(memory, sizeof(T) * count));
  std::memset(static_cast<void*>(p), 0, sizeof(T) * count);
  return p;
}

// A growing array of trivially copyable items from a memory context, with
// room for `Inline` of them in place.
template <class T, std::size_t Inline>
class small_vector {
 public:
  explicit small_vector(_memory_context* memory) : memory_(memory) {}
  small_vector(const small_vector&) = delete;
  small_vector& operator=(const small_vector&) = delete;
  ~small_vector() {
    if (data_ != inline_) ut_mem_free(memory_, data_);
  }
  void push(const T& item) {
    if (size_ == capacity_) grow();
    data_[size_++] = item;
  }
  void pop() { --size_; }
  T& back() { return data_[size_ - 1]; }
  T& operator[](std::size_t i) { return data_[i]; }
  T* data() { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  void grow() {
    const std::size_t grown = capacity_ * 2;
    auto* bigger = static_cast<T*>(allocate(memory_, sizeof(T) * grown));
    std::memcpy(static_cast<void*>(bigger), data_, sizeof(T) * size_);
    if (data_ != inline_) ut_mem_free(memory_, data_);
    data_ = bigger;
    capacity_ = grown;
  }

  _memory_context* memory_;
  T inline_[Inline];
  T* data_ = inline_;
  std::size_t size_ = 0;
  std::size_t capacity_ = Inline;
};

// The slot of `c` in the named table: where it stands, or the empty slot
// where it would go.
inline std::uint32_t named_slot(const _xf_constant_patterns* cp, const _constant* c) {
  const std::uint32_t mask = cp->named_capacity - 1;
  auto h = static_cast<std::uint32_t>((reinterpret_cast<std::uintptr_t>(c) >> 4) * 0x9E3779B97F4A7C15ULL >> 32);
  for (std::uint32_t i = h & mask;; i = (i + 1) & mask) {
    if (cp->named[i].constant == c || cp->named[i].constant == nullptr) return i;
  }
}

// ---- Labels and matching (xf_match.cpp) ----
std::uint32_t atom_of_constant(const _xf_engine_folder* e, const _constant* c);
std::uint32_t atom_of_term(const _xf_engine_folder* e, const term_node* t);
// The dispatch state of a term: through the step table for an application
// (by the label of its head), through the leaf states otherwise; 0 for none.
std::uint32_t state_of_term(const _xf_engine_folder* e, const term_node* t);
// The labels of the constants one term's candidate rules look at, so that
// each is computed once while the rules are tried (the terms do not change
// until one of them rewrites).
struct atom_cache {
  static constexpr unsigned kSize = 8;
  const _constant* constants[kSize];
  std::uint32_t atoms[kSize];
  unsigned count = 0;
  unsigned next = 0;
};
// Whether the term at `location` matches the pattern; fills `slots`. With
// a cache, the labels of constants come from it.
bool match(const _xf_engine_folder* e, const xf_template_node* pattern, term_node* t, term_node** location,
           xf_binding* slots, atom_cache* cache = nullptr);

// ---- Bindings (xf_bindings.cpp) ----
// `count` zeroed slots of the innermost frame, given back in reverse order.
class binding_frame {
 public:
  binding_frame(_xf_dfa_parser_context* parser, std::uint32_t count);
  binding_frame(const binding_frame&) = delete;
  binding_frame& operator=(const binding_frame&) = delete;
  ~binding_frame();
  xf_binding* slots() const { return slots_; }

 private:
  _xf_dfa_parser_context* parser_;
  xf_binding* slots_;
  std::uint32_t count_;
};
void release_bindings(_xf_dfa_parser_context* parser);

// ---- Rewriting (xf_rewrite.cpp) ----
// Brings the term at `slot`, whose subterms are normal, to normal form.
void reduce(_xf_engine_folder* e, term_node** slot);

// The program's node for an index, and the entries of a child list.
inline const xf_template_node* node_at(const _xf_engine_folder* e, std::uint32_t index) {
  return &e->state->transformer.nodes[index];
}
inline const std::uint32_t* children_of(const _xf_engine_folder* e, const xf_template_node* n) {
  static constexpr std::uint32_t none[] = {xf_end};
  return n->children == xf_end ? none : &e->state->transformer.child_lists[n->children];
}

}  // namespace xf_detail
