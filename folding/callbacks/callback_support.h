#pragma once

// What the fold callbacks share: the context, labelling, guards for partly
// built terms and texts, and reading the values of constant terms.
// Internal to the folding library.

#include <cstdint>

#include <ir/ir_term.h>
#include <rewrite/xf_engine.h>
#include <utility/ut_memory.h>
#include <utility/ut_nomem.h>

#include "folding/callbacks/fold_callbacks.h"
#include "folding/folder/m_folder.h"

namespace mps_fold {

inline _fold_constant_function* context_of(void* context) { return static_cast<_fold_constant_function*>(context); }
inline _ir_context* ir_of(void* context) { return context_of(context)->common->ir; }
inline _memory_context* memory_of(void* context) { return context_of(context)->common->memory; }
inline term_node* argument(_term_list* arguments, unsigned i) { return arguments->terms[i]; }

// Labels the term at `slot` (a new term, its subterms normal); on failure
// the slot still holds a whole term.
void label_in_place(_xf_engine_folder* engine, term_node** slot);
// Labels a new term (the label operation of its kind) and returns the
// possibly replaced term; deletes it when labelling throws. Without an
// engine the term stays as it is.
term_node* labelled(_xf_engine_folder* engine, _ir_context* ir, term_node* t);
inline term_node* labelled(void* context, term_node* t) {
  return labelled(context_of(context)->engine, ir_of(context), t);
}

// Deletes a term (recursively) unless released.
class term_guard {
 public:
  term_guard(_ir_context* ir, term_node* t) : ir_(ir), t_(t) {}
  term_guard(const term_guard&) = delete;
  term_guard& operator=(const term_guard&) = delete;
  ~term_guard() { mps_delete_term_recursively(ir_, t_); }
  term_node* get() const { return t_; }
  void reset(term_node* t) { t_ = t; }
  term_node* release() {
    term_node* t = t_;
    t_ = nullptr;
    return t;
  }

 private:
  _ir_context* ir_;
  term_node* t_;
};

// Frees a text unless released.
class text_guard {
 public:
  text_guard(_memory_context* memory, _constant_string_annotation* a) : memory_(memory), a_(a) {}
  text_guard(const text_guard&) = delete;
  text_guard& operator=(const text_guard&) = delete;
  ~text_guard() { ut_mem_free(memory_, a_); }
  _constant_string_annotation* get() const { return a_; }
  void reset(_constant_string_annotation* a) {
    ut_mem_free(memory_, a_);
    a_ = a;
  }
  _constant_string_annotation* release() {
    auto* a = a_;
    a_ = nullptr;
    return a;
  }

 private:
  _memory_context* memory_;
  _constant_string_annotation* a_;
};

// Releases one constant reference unless released.
class constant_guard {
 public:
  constant_guard(_type_context* types, _constant* c) : types_(types), c_(c) {}
  constant_guard(const constant_guard&) = delete;
  constant_guard& operator=(const constant_guard&) = delete;
  ~constant_guard() { mps_delete_constant(types_, c_); }
  _constant* get() const { return c_; }
  void reset(_constant* c) {
    mps_delete_constant(types_, c_);
    c_ = c;
  }
  _constant* release() {
    _constant* c = c_;
    c_ = nullptr;
    return c;
  }

 private:
  _type_context* types_;
  _constant* c_;
};

// The value of a constant term as a double: a double, an int or a boolean
// as its number, a scalar array its value (mxGetScalar); 0 for any other
// term. The typed folds thus read scalar array constants as doubles.
double double_of(const term_node* t);
// The value as a complex pair: a complex as it is, a real number with a
// zero imaginary part.
void complex_of(const term_node* t, double* re, double* im);
// The source text of a constant term, borrowed, or null.
const _constant_string_annotation* text_of(void* context, const term_node* t);
// The i-th text of a text, or null when it has fewer.
const char* text_at(const _constant_string_annotation* a, std::uint64_t i);

// The text of a complex sum (or difference) of two constant terms: the
// real literal's text and the imaginary literal's, when one operand is
// purely real and the other purely imaginary; otherwise null.
_constant_string_annotation* joined_text(void* context, _term_list* arguments, bool subtract);

// A 32-bit count from a double count: truncated when it fits, otherwise
// 2147483647 (errno EDOM) for NaN, 2147483647 or -2147483648 (errno ERANGE)
// past either end.
int colon_count(double count);

}  // namespace mps_fold
