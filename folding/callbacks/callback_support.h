#pragma once

// What the fold callbacks share: the context, labelling, guards for partly
// built terms and texts, and reading the values of constant terms.
// Internal to the folding library.

#include <cstdint>

#include <ir/ir_term.h>
#include <rewrite/xf_engine.h>
#include <rewrite/xf_owner.h>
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

inline void free_text(_memory_context* memory, _constant_string_annotation* a) { ut_mem_free(memory, a); }

// Deletes a term (recursively), frees a text, releases one constant
// reference: unless released.
using term_guard = xf_owner<_ir_context, term_node, mps_delete_term_recursively>;
using text_guard = xf_owner<_memory_context, _constant_string_annotation, free_text>;
using constant_guard = xf_owner<_type_context, _constant, mps_delete_constant>;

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
