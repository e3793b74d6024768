#pragma once

// The texts constants were written with.
//
// A text belongs to the constant term it is attached to (constants are
// shared by value, so two literals 1 and 1.0 are one constant with two
// texts); deleting the term frees it and cloning the term copies it. A
// source-strings annotation table is the switch that lets makers attach
// texts: while a caller keeps none, the texts it would attach are dropped.
// Annotations are single blocks from a memory context (ir_types.h), freed
// with ut_mem_free; every maker here raises on allocation failure and then
// takes nothing.

#include <cstddef>

#include <ir/ir_contexts.h>

struct _annotation_table;

_annotation_table* mps_new_source_strings_annotation_table(_ir_context* ir);
// Deletes the table; texts already attached stay with their terms.
void mps_delete_annotation_table(_ir_context* ir, _annotation_table* table);

// An annotation of one text (`length` characters, or up to the NUL).
_constant_string_annotation* mps_new_constant_annotation_from_string(_memory_context* memory, const char* text);
_constant_string_annotation* mps_new_constant_annotation_from_string(_memory_context* memory, const char* text,
                                                                    std::size_t length);
// An annotation of `count` texts (a null text is an empty one).
_constant_string_annotation* mps_new_constant_string_annotation_from_strings(_memory_context* memory,
                                                                            std::size_t count,
                                                                            const char* const* texts);
// A new annotation: the texts of `first` then those of `second`; a missing
// one contributes one empty text. Neither argument is taken.
_constant_string_annotation* mps_combine_constant_string_annotation(_memory_context* memory,
                                                                   const _constant_string_annotation* first,
                                                                   const _constant_string_annotation* second);
// A full copy (null gives null).
_constant_string_annotation* mps_really_copy_constant_string_annotation(_memory_context* memory,
                                                                       const _constant_string_annotation* a);
// The annotation with each text negated ("-x" for "x", "x" for "-x", and an
// empty text stays empty); frees `a` and returns the new one.
_constant_string_annotation* mps_negate_double_constant_annotation(_common_context* common,
                                                                  _constant_string_annotation* a);

// Attaches `text` to the constant term `t` (taken; the text it held is
// freed). Without a table the text is freed instead.
void mps_set_constant_string_annotation(_ir_context* ir, _annotation_table* table, term_node* t,
                                        _constant_string_annotation* text);
// The text of a constant term, borrowed, or null.
const _constant_string_annotation* mps_get_constant_string_annotation(const _annotation_table* table,
                                                                      const term_node* t);
// Gives `to` a copy of the text of `from` (nothing when `from` has none).
void mps_copy_annotations(_ir_context* ir, term_node* to, const term_node* from);
