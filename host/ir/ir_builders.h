#pragma once

// Makers of the terms that the registry's entries head: constant terms of
// the common types, applications of builtin and named constants, reads of
// variables, statement sequences and blocks. Ownership as in ir_terms.h:
// operands, bodies and variable references passed are taken, constants
// passed as heads are not (the head term takes its own reference), and a
// raising maker takes nothing.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include <ir/ir_contexts.h>

struct _annotation_table;

// ---- Constant terms ----
// A string constant term of the narrow text (NUL-terminated, or `length`
// characters).
term_node* mps_make_constant_string_term(_common_context* common, unsigned long position, const char* text);
term_node* mps_make_constant_string_term(_common_context* common, unsigned long position, const char* text,
                                         std::size_t length);
// A constant term that takes the caller's reference to `c`.
term_node* mps_make_constant_reference_term(_common_context* common, unsigned long position, _constant* c);
// The same, with the text the constant was written with; takes `c` and
// `text` (either may be null). Without a table the text is dropped.
term_node* mps_make_annotated_constant_reference_term(_common_context* common, _annotation_table* table,
                                                      unsigned long position, _constant* c,
                                                      _constant_string_annotation* text);
term_node* mps_make_int_term(_common_context* common, unsigned long position, std::int32_t value);
term_node* mps_make_int_constant_term(_common_context* common, unsigned long position, std::int32_t value);
term_node* mps_make_double_constant_term(_common_context* common, unsigned long position, double value);
// A term of the common context's true or false constant.
term_node* mps_make_bool_constant_term(_common_context* common, unsigned long position, bool value);
term_node* mps_make_complex_constant_term(_common_context* common, unsigned long position, double re, double im);
// Vector constant terms of `count` elements with their texts (taken; may be null).
term_node* mps_make_annotated_double_vector_constant(_common_context* common, _annotation_table* table,
                                                     unsigned long position, std::uint32_t count,
                                                     const double* values, _constant_string_annotation* text);
term_node* mps_make_annotated_complex_vector_constant(_common_context* common, _annotation_table* table,
                                                      unsigned long position, std::uint32_t count,
                                                      const double* values, _constant_string_annotation* text);

// ---- Applications of constants ----
// An application at `position` with room for `room` operands whose only
// entry yet is its head, a constant term of `head` (its own reference) at
// the same position; operands follow as after mps_new_protected_application.
term_node* mps_new_constant_headed_application(_ir_context* ir, unsigned long position, unsigned long room,
                                               _constant* head);
// The application at `position` of a constant term of `head` (at the same
// position) to `count` operands, which it takes.
term_node* mps_new_constant_application_constant(_common_context* common, unsigned long position, _constant* head,
                                                 unsigned long count, term_node* const* operands);
term_node* mps_new_constant_application_constant(_common_context* common, unsigned long position, _constant* head,
                                                 std::initializer_list<term_node*> operands);
term_node* mps_new_constant_application_M_builtin_constant(_common_context_M_builtin* builtins,
                                                           unsigned long position, _constant* head,
                                                           unsigned long count, term_node* const* operands);
term_node* mps_new_constant_application_M_builtin_constant(_common_context_M_builtin* builtins,
                                                           unsigned long position, _constant* head,
                                                           std::initializer_list<term_node*> operands);
// The same with the builtin constant registered under `name` ("copy-input-arg",
// "mxarray-to-int", "nargout", ...); a name that is no builtin of the registry
// raises std::invalid_argument.
term_node* mps_new_constant_application_M_builtin(_common_context_M_builtin* builtins, unsigned long position,
                                                  const char* name, unsigned long count, term_node* const* operands);
term_node* mps_new_constant_application_M_builtin(_common_context_M_builtin* builtins, unsigned long position,
                                                  const char* name, std::initializer_list<term_node*> operands);
// The same with the constant registered under `name` in the type-I/O
// context; a name never registered becomes a name constant of that name
// (type "catalyst", its value its own name), registered on first use.
term_node* mps_new_constant_application(_common_context* common, unsigned long position, const char* name,
                                        unsigned long count, term_node* const* operands);
term_node* mps_new_constant_application(_common_context* common, unsigned long position, const char* name,
                                        std::initializer_list<term_node*> operands);
// (int-to-mxarray t) at the position of `t`; takes `t`.
term_node* mps_make_int_to_mxarray(_common_context_M_builtin* builtins, term_node* t);
// (head c) at `position`: the application of the builtin constant `head` (not
// taken) to a constant term of `c` at the same position, which holds `text`
// (may be null; dropped without a table). Takes `c` and `text`.
term_node* mps_make_literal_application(_common_context_M_builtin* builtins, _annotation_table* table,
                                        unsigned long position, _constant* head, _constant* c,
                                        _constant_string_annotation* text);

// ---- Reads of variables ----
// (@ v) at `position` over a new variable term of `v` at `position`; null
// when `v` is null.
term_node* mps_make_dereference(_common_context* common, unsigned long position, variable_node* v);
// (@ t) and (@0 t) at the position of `t`: a read whose outputs are used,
// and a read at statement level whose outputs are not asked; takes `t`.
term_node* mps_make_dereference_term(_common_context* common, term_node* t);
term_node* mps_make_dereference0_term(_common_context* common, term_node* t);
// Nonzero when `t` reads a variable: an application of "@" or "@0" to
// exactly one operand, a variable term (operand 1). Inline, as the two
// below: the translation asks them of every variable-or-call term it makes.
inline int mps_is_application_of_at(const _common_context_M_builtin* builtins, const term_node* t) {
  const _constant* head = mps_head_constant(t);
  if (head == nullptr || t->count != 2 || !mps_is_variable_term(t->operands[1])) return 0;
  const _common_context* common = builtins->common;
  return head == mps_common_constant(common, mps_common::at) || head == mps_common_constant(common, mps_common::at0);
}
// Nonzero when `t` is the warp-input wrapper: an application of
// "warp-input-a" to exactly one operand.
inline int mps_is_application_of_warp_input(const _common_context_M_builtin* builtins, const term_node* t) {
  const _constant* head = mps_head_constant(t);
  return head != nullptr && t->count == 2 && head == mps_builtin_constant(builtins, mps_builtin::warp_input);
}
// The operand of a warp-input wrapper, otherwise `t` itself (null stays null).
inline term_node* mps_strip_warp_input(const _common_context_M_builtin* builtins, term_node* t) {
  return mps_is_application_of_warp_input(builtins, t) ? t->operands[1] : t;
}

// ---- Statements and blocks ----
// (; t1 ... tn) at the position of the first term (0 without terms); takes
// the terms. The list form takes the list's terms and leaves it empty.
term_node* mps_make_semicolon(_common_context* common, unsigned long count, term_node* const* terms);
term_node* mps_make_semicolon(_common_context* common, std::initializer_list<term_node*> terms);
term_node* mps_make_semicolon(_common_context* common, _term_list* terms);
// The same at a given position.
term_node* mps_make_semicolon_source(_common_context* common, unsigned long position, unsigned long count,
                                     term_node* const* terms);
// A block: the application at `position` of an abstraction (at
// `abstraction_position`) binding `count` variables over `body`, to the
// `count` initial values. Takes the variable references, the body and the
// values.
term_node* mps_make_block(_ir_context* ir, unsigned long position, unsigned long abstraction_position,
                          unsigned long count, variable_node* const* variables, term_node* body,
                          term_node* const* initial_values);
// (new t) at the position of `t`: the first value of a local from `t`; takes `t`.
term_node* mps_make_new(_common_context* common, term_node* t);
// (new UNASSIGNED_mxArray) at `position`: a local that holds no value yet.
term_node* mps_make_new_UNASSIGNED_mxArray(_common_context_M_builtin* builtins, unsigned long position);

// ---- Output binding of builtin applications ----
// Binds the application of the builtin `head` to `count` arguments (which
// lie in place in the operand array of the application that holds `head`)
// to `output_count` outputs. Refused (null returned, nothing taken) when the
// signature gives fewer outputs. Otherwise returns a new application at the
// position of `head`: (head args...) for at most one output and no targets;
// (head (result-count n) args...) for n outputs without targets;
// (head (result-list targets...) args...) with targets; and with markers
// (head (result-list-indexed (result-list targets...) (result-list markers...)) args...).
// It takes the head and the arguments out of the old application (their
// slots become null, so it stays safe to delete) and takes the targets and
// markers. `*out`, when given, receives the builtin's most outputs.
term_node* mps_bind_application_M(_common_context_M_builtin* builtins, std::uint64_t* out, term_node* head,
                                  int count, term_node** arguments, const mps_builtin_signature* signature,
                                  int output_count, term_node** targets, term_node** markers);
