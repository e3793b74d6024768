#pragma once

// The printer of IR terms: one deterministic text per term (docs/ir.md).
//
//   application   (head operand ...)         an empty operand slot prints as _
//   abstraction   (lambda (x y) body)
//   variable      its name; name#1, name#2 ... only where two distinct
//                 variables of one printed term share a name (numbered in
//                 order of first appearance)
//   constant      a builtin by its registry name (";", "=", "M-for", ...),
//                 int 3, double 2.5 / 3.0 / -0.0 / Inf / NaN, complex 1+2i,
//                 boolean true, string 'it''s', ustring u'text', name "x",
//                 procedure [M-procedure f], function [M-function f],
//                 [M-ans-function f], array [mxArray 'text'], [mxArray 2.5],
//                 [mxArray true], vector [double 1.0 2.0], type [type mxArray]
//   list          [a b]
// No addresses are printed, so the same term always prints the same text.

#include <cstdio>
#include <string>

#include <ir/ir_contexts.h>

// Option bits.
inline constexpr unsigned mps_unparse_positions = 1;  // every term followed by :position
inline constexpr unsigned mps_unparse_newline = 4;    // a line end after the term

using mps_unparse_writer = int (*)(const char* text, std::FILE* stream);

// Writes the text of `t` through `writer` (fputs and a stream, say).
void mps_unparse_term(const _ir_context* ir, const _type_io_context* type_io, mps_unparse_writer writer,
                      std::FILE* stream, const term_node* t, unsigned options);
// Writes the variable's name.
void mps_unparse_variable(const _ir_context* ir, const _type_io_context* type_io, mps_unparse_writer writer,
                          std::FILE* stream, const variable_node* v);
// The debug print: the term and a line end on the standard error stream.
void mps_dbg_unparse_term(const _ir_context* ir, const _type_io_context* type_io, const term_node* t);

// The text of a term, a constant, a term list or a variable list.
std::string mps_unparse_term_text(const _type_io_context* type_io, const term_node* t, unsigned options = 0);
std::string mps_unparse_constant_text(const _type_io_context* type_io, const _constant* c);
std::string mps_unparse_term_list_text(const _type_io_context* type_io, const _term_list* list, unsigned options = 0);
std::string mps_unparse_variable_list_text(const _variable_list* list);
