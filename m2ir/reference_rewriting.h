#pragma once

// Rewriting the references of a name that was undecided between a variable
// and a function while its scope was translated. Once the scope decides,
// every variable-or-call term built for the name becomes either the value
// (as a variable) or a call of the function, and field references on a name
// taken as a function become calls of the run-time lookups "_dot",
// "_class_dot" and "_class_dot_paren".

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "m2ir/context.h"

enum mir_rewrite_mode : int {
  mir_rewrite_as_variable = 0,
  mir_rewrite_as_function = 1,
};

// A name the scope decided: its variable, what it became, and how many of
// the variable's references are held by something other than a term (its
// scope's list, its symbol entry). The walk passes the variable's reads as
// it goes: once it has passed as many as the variable has references beyond
// `holders`, no reference of the name is left to rewrite. `holders` may
// count fewer holders than there are (0 is always right), never more.
struct mir_rewrite {
  const variable_node* variable;
  mir_rewrite_mode mode;
  std::uint32_t holders = 0;
};

// The variable-or-call terms of a variable not yet rewritten, kept in the
// variable's `reserved` field: counted as each is made, taken off as each
// is rewritten. A term deleted or left out of the tree a scope's close walks
// stays counted, so the count may exceed the terms there but is never below
// them, and a close may stop once the counts of the names it decides as
// variables are zero. A count that reaches the top stays there: it no longer
// tells anything.
inline constexpr std::uint32_t mir_unknown_variable_or_call_count = std::numeric_limits<std::uint32_t>::max();
inline std::uint32_t mir_variable_or_call_count(const variable_node* v) { return v->reserved; }
inline void mir_count_variable_or_call(variable_node* v) {
  if (v->reserved != mir_unknown_variable_or_call_count) ++v->reserved;
}
inline void mir_uncount_variable_or_call(variable_node* v) {
  if (v->reserved != 0 && v->reserved != mir_unknown_variable_or_call_count) --v->reserved;
}

// One of 64 bits for a variable, from its record's address: a set of
// variables as a mask, which may hold the bits of others but never lacks
// one of its own.
inline std::uint64_t mir_variable_bit(const variable_node* v) {
  constexpr unsigned record_alignment_bits = 4;
  constexpr unsigned mask_bits = 63;
  return std::uint64_t{1} << ((reinterpret_cast<std::uintptr_t>(v) >> record_alignment_bits) & mask_bits);
}

// Counts a variable-or-call term just made on `value`, for the variable
// `value` reads, and adds the variable's bit to the context's
// variable_or_call_bits.
template <class T>
void mir_note_variable_or_call(_M_to_IR_T<T>* context, const term_node* value);

// The statements of a function body's sequence, each with the bits of the
// names given variable-or-call terms while it was translated. Such a term
// stays in the statement that made it, so a close's walk may pass over a
// statement whose bits hold none of the names it decides as variables.
struct mir_statement_marks {
  const term_node* sequence;  // the body's sequence: operand i + 1 is statement i
  const std::uint64_t* bits;  // statement i's bits
  std::size_t count;
};

// Takes the variable-or-call terms within `term`, about to be deleted, off
// their names' counts, so that a close need not walk further for them.
template <class T>
void mir_forget_variable_or_calls(const _M_to_IR_T<T>* context, const term_node* term);

// Rewrites the terms of `*term` built for the variable `v`; the root may be
// replaced. Returns the number of rewrites. Walks the tree without recursion.
template <class T>
int rewrite_references(_M_to_IR_T<T>* context, const variable_node* v, term_node** term, mir_rewrite_mode mode);

// The same for the `count` names of `decided` (reordered), in one walk of
// `*term`: the result is that of rewriting them one after another. The walk
// ends early once every read of the decided variables is behind it, and is
// not made at all when they have none. When a rewrite raises, `*failed` (if
// given) is the variable it was rewriting and `*term` the current root.
// With `marks` (and no name decided as a function), the statements of the
// marked sequence that made no variable-or-call term of a decided name are
// not walked.
template <class T>
int rewrite_references(_M_to_IR_T<T>* context, mir_rewrite* decided, std::size_t count, term_node** term,
                       const variable_node** failed = nullptr, const mir_statement_marks* marks = nullptr);

// The variable that `t` reads (a variable term, a read `(@ x)`, or a named
// read of one), or null.
template <class T>
const variable_node* mir_read_variable_of(const _M_to_IR_T<T>* context, const term_node* t);

// The dotted text of a field-reference chain (a.b.c), or false when a field
// is computed. Raises mir_cannot_index_function for a step that is no field
// reference.
template <class T>
bool dot_chain_text(_M_to_IR_T<T>* context, const term_node* term, std::basic_string<T>* text);
