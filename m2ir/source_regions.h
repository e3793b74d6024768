#pragma once

// Small services for building code around a translated body: a call that
// evaluates a stretch of the source text at run time, the variable term of
// the implicit `ans`, the tag of a function body for the newer execution
// engine, dropping the anonymous-function definitions a lowering abandons,
// and a debug print of a term.

#include "m2ir/context.h"

// The application at `position` of the function constant of "eval" (the
// statement-level type when `statement` is set) to the `length` characters
// at `text` as a character array constant. "eval" is recorded as called.
template <class T>
MFE_API term_node* mps_eval_string_region(_M_to_IR_T<T>* context, const T* text, unsigned long length,
                                          unsigned long position, bool statement);

// A variable term at `position` of the `ans` of the current scope: the
// existing entry when eval input shares it (no file name) or it belongs to
// the inner static level; else a new local `ans` at that level.
template <class T>
MFE_API term_node* mps_ans_variable_term(_M_to_IR_T<T>* context, unsigned long position);

// The function-body tag applied to `body` (taken), at position 0. When it
// raises, the body stays the caller's.
template <class T>
MFE_API term_node* mps_tag_function_body_for_tvo(_M_to_IR_T<T>* context, term_node* body);

// Deletes the definitions of `*definitions`, last first, one fewer
// anonymous function counted for each.
template <class T>
MFE_API void mps_destroy_parfor_anonymous_function_defns(_M_to_IR_T<T>* context, _term_list** definitions);

// Prints `term` on the standard error stream (a debugging aid).
template <class T>
void dump(_M_to_IR_T<T>* context, term_node* term);
