#pragma once

// The fold callbacks that the M folder's rules name, and the term makers
// and argument readers they share. A fold callback takes the fold callback
// context (folding/folder/m_folder.h) and the terms a rule's right side
// hands it; the arguments stay the engine's unless the rule file declares
// the callback as one that takes them. Every term a callback builds is
// labelled (brought to normal form by the engine) before it is returned.

#include <cstdint>

#include <ir/ir_contexts.h>
#include <mfe/export.h>

struct _annotation_table;
struct _xf_engine_folder;
struct _fold_constant_function;

// ---- Term makers (labelled) ----
MFE_API term_node* mps_double_term_from_double(void* context, unsigned long position, double value);
MFE_API term_node* mps_bool_term_from_bool(void* context, unsigned long position, bool value);
MFE_API term_node* mps_int_term_from_int(void* context, unsigned long position, int value);
// Takes `text` (may be null).
MFE_API term_node* mps_complex_term_from_double_pair(void* context, unsigned long position, double real,
                                                     double imaginary, _constant_string_annotation* text);
// The term of `c` (its own reference).
MFE_API term_node* mps_new_canonicalized_constant_term(_xf_engine_folder* engine, _ir_context* ir,
                                                       unsigned long position, _constant* c);
// The application of the constant named `function_name` (of `function`) to
// `count` arguments, which it takes, also when it fails.
MFE_API term_node* mps_new_canonicalized_constant_application(_xf_engine_folder* engine, _common_context* common,
                                                              unsigned long position, const char* function_name,
                                                              int count, term_node** arguments);
MFE_API term_node* mps_canonicalize_new_application(_xf_engine_folder* engine, _ir_context* ir,
                                                    unsigned long position, _constant* function, int count,
                                                    term_node** arguments);
// An application of the constant named `name` over copies of the first
// `count` arguments.
MFE_API term_node* mps_make_application_term(void* context, unsigned long position, _term_list* arguments,
                                             int count, const char* name);

// ---- Argument readers ----
MFE_API void mps_unary_double_args_from_term_list(void* context, _term_list* arguments, unsigned long* position,
                                                  double* value, _constant_string_annotation** text);
MFE_API void mps_unary_complex_args_from_term_list(void* context, _term_list* arguments, unsigned long* position,
                                                   double* real, double* imaginary,
                                                   _constant_string_annotation** text);
MFE_API void mps_binary_double_args_from_term_list(void* context, _term_list* arguments, unsigned long* position,
                                                   double* left, double* right);
MFE_API void mps_two_ints_from_term_list(int* left, int* right, unsigned long* position, void* context,
                                         _term_list* arguments);
MFE_API void mps_binary_complex_args_from_term_list(void* context, _term_list* arguments, unsigned long* position,
                                                    double* left_real, double* left_imaginary, double* right_real,
                                                    double* right_imaginary, _constant_string_annotation** text);

// ---- Scalar folds ----
#define MPS_FOLD_CALLBACK(name) MFE_API term_node* name(void* context, _term_list* arguments)
MPS_FOLD_CALLBACK(mps_do_fold_b_plus_double);
MPS_FOLD_CALLBACK(mps_do_fold_b_minus_double);
MPS_FOLD_CALLBACK(mps_do_fold_times_double);
MPS_FOLD_CALLBACK(mps_do_fold_divide_double);
MPS_FOLD_CALLBACK(mps_do_fold_l_divide_double);
MPS_FOLD_CALLBACK(mps_do_fold_pow_double);
MPS_FOLD_CALLBACK(mps_do_fold_lt_double);
MPS_FOLD_CALLBACK(mps_do_fold_gt_double);
MPS_FOLD_CALLBACK(mps_do_fold_le_double);
MPS_FOLD_CALLBACK(mps_do_fold_ge_double);
MPS_FOLD_CALLBACK(mps_do_fold_eq_double);
MPS_FOLD_CALLBACK(mps_do_fold_ne_double);
MPS_FOLD_CALLBACK(mps_do_fold_and_double);
MPS_FOLD_CALLBACK(mps_do_fold_or_double);
MPS_FOLD_CALLBACK(mps_do_fold_not_double);
MPS_FOLD_CALLBACK(mps_do_fold_u_minus_double);
MPS_FOLD_CALLBACK(mps_do_fold_b_plus_complex);
MPS_FOLD_CALLBACK(mps_do_fold_b_minus_complex);
MPS_FOLD_CALLBACK(mps_do_fold_times_complex);
MPS_FOLD_CALLBACK(mps_do_fold_divide_complex);
MPS_FOLD_CALLBACK(mps_do_fold_l_divide_complex);
MPS_FOLD_CALLBACK(mps_do_fold_pow_complex);
MPS_FOLD_CALLBACK(mps_do_fold_lt_complex);
MPS_FOLD_CALLBACK(mps_do_fold_gt_complex);
MPS_FOLD_CALLBACK(mps_do_fold_le_complex);
MPS_FOLD_CALLBACK(mps_do_fold_ge_complex);
MPS_FOLD_CALLBACK(mps_do_fold_eq_complex);
MPS_FOLD_CALLBACK(mps_do_fold_ne_complex);
MPS_FOLD_CALLBACK(mps_do_fold_u_minus_complex);
MPS_FOLD_CALLBACK(mps_do_fold_complex_conjugate);
MPS_FOLD_CALLBACK(mps_fold_plus_int);
MPS_FOLD_CALLBACK(mps_fold_minus_int);
MPS_FOLD_CALLBACK(mps_fold_eq_int);
MPS_FOLD_CALLBACK(mps_do_fold_const_real_max);
MPS_FOLD_CALLBACK(mps_do_fold_const_real_min);
MPS_FOLD_CALLBACK(mps_do_fold_const_namelengthmax);

// ---- Vectors, colon ranges and concatenation ----
// The texts of the elements up to and including `element` (the element's
// own text at `index`), given those before it in `so_far` (not taken);
// null while no element has a text.
MFE_API _constant_string_annotation* mps_collect_constant_string_annotation(_ir_context* ir,
                                                                           _annotation_table* table,
                                                                           _constant_string_annotation* so_far,
                                                                           unsigned int index, term_node* element,
                                                                           int complex);
// The element count of start:step:limit as a 32-bit count (errno: EDOM for
// a NaN count, ERANGE for one past 32 bits); the double count in `*count`.
MFE_API int mps_compute_colon_size(double* count, _common_context* common, _constant* start, _constant* step,
                                   _constant* limit);
MPS_FOLD_CALLBACK(mps_do_fold_make_double_vector);
MPS_FOLD_CALLBACK(mps_do_fold_make_complex_vector);
MPS_FOLD_CALLBACK(mps_do_fold_t_double_vector_colon);
MPS_FOLD_CALLBACK(mps_fold_colon);
MPS_FOLD_CALLBACK(mps_do_fold_make_transposed_double_vector);
MPS_FOLD_CALLBACK(mps_do_fold_make_transposed_complex_vector);
#define MPS_LIST_CALLBACK(name) MFE_API _term_list* name(void* context, _term_list* arguments)
MPS_LIST_CALLBACK(mps_finish_reduce_ternary_colon_double_to_mxarray);
MPS_LIST_CALLBACK(mps_finish_percolate_double_horzcat);
MPS_LIST_CALLBACK(mps_finish_percolate_complex_horzcat);
MPS_LIST_CALLBACK(mps_finish_percolate_double_singleton_vertcat);
MPS_LIST_CALLBACK(mps_finish_percolate_complex_singleton_vertcat);
MPS_LIST_CALLBACK(mps_finish_percolate_double_vertcat);
MPS_LIST_CALLBACK(mps_finish_percolate_complex_vertcat);
// The two singleton-vertcat callbacks, with the vector application's name.
MFE_API _term_list* mps_finish_percolate_singleton_vertcat(void* context, _term_list* arguments,
                                                           const char* function_name);

// ---- Conversions and constant-function folding ----
MFE_API term_node* mps_fold_xx_to_mxarray(_xf_engine_folder* engine, _common_context_M_builtin* builtins,
                                          unsigned long position, _constant* constant);
MFE_API term_node* mps_xx_from_mxarray(_xf_engine_folder* engine, _common_context_M_builtin* builtins,
                                       unsigned long position, _constant* constant);
// Takes the int constant.
MFE_API _constant* int_constant_to_double_constant(_common_context* common, _constant* constant);
MFE_API term_node* mps_fold_constant_mxarray_function_constant(_fold_constant_function* context,
                                                               _common_context_M_builtin* builtins,
                                                               _constant* function, unsigned long position,
                                                               term_node** arguments, unsigned int count);
MPS_FOLD_CALLBACK(mps_fold_any_scalar_to_mxarray);
MPS_FOLD_CALLBACK(mps_fold_string_to_mxarray);
MPS_FOLD_CALLBACK(mps_fold_complex_to_mxarray);
MPS_FOLD_CALLBACK(mps_fold_vector_to_mxarray);
MPS_FOLD_CALLBACK(mps_fold_mxarray_to_mxarray);
MPS_FOLD_CALLBACK(mps_complex_from_mxarray);
MPS_FOLD_CALLBACK(mps_int_from_mxarray);
MPS_FOLD_CALLBACK(mps_double_from_mxarray);
MPS_FOLD_CALLBACK(mps_fold_vector_to_matrix_mxarray);
MPS_FOLD_CALLBACK(mps_fold_scalar_mxarray_to_bool);
MPS_FOLD_CALLBACK(mps_double_from_singleton_double_vector);
MPS_FOLD_CALLBACK(mps_complex_from_singleton_complex_vector);
MPS_FOLD_CALLBACK(mps_double_from_complex_real);
MPS_FOLD_CALLBACK(mps_int_from_double_int);
MPS_FOLD_CALLBACK(mps_do_fold_int_to_double);
MPS_FOLD_CALLBACK(mps_do_fold_double_pair_to_complex);
MPS_FOLD_CALLBACK(mps_do_fold_double_vector_to_complex);
MPS_FOLD_CALLBACK(mps_fold_constant_mxarray_function);

// ---- Loops, functions, abstractions and variables ----
MPS_LIST_CALLBACK(mps_for_colonobj_int_e);
MPS_LIST_CALLBACK(mps_for_colonobj_int_int_e);
MPS_FOLD_CALLBACK(mps_make_M_procedure);
MPS_FOLD_CALLBACK(mps_make_M_function);
MPS_FOLD_CALLBACK(mps_M_ansfunction2procedure);
MPS_FOLD_CALLBACK(mps_M_function2procedure);
MPS_FOLD_CALLBACK(mps_subs_term);
MPS_LIST_CALLBACK(mps_subs_list);
MPS_FOLD_CALLBACK(mps_make_abstraction);
MPS_FOLD_CALLBACK(mps_augment_abstraction_formals);
MPS_FOLD_CALLBACK(mps_annotate_function_name);
MPS_FOLD_CALLBACK(mps_generate_variable);
MPS_FOLD_CALLBACK(mps_is_same_variable);
MPS_FOLD_CALLBACK(mps_variable_name);
MPS_FOLD_CALLBACK(mps_copy_source);
MFE_API bool mps_variable_occurs_in_term(const variable_node* v, const term_node* t);
MFE_API bool mps_variable_always_dereferenced_in_term(_common_context* common, const variable_node* v,
                                                      const term_node* t);
MFE_API void mps_do_M_for_no_assign_substitution(_common_context_M_builtin* builtins, term_node** slot,
                                                 variable_node* loop_variable, variable_node* counter);
MFE_API term_node* mps_make_dereference_variable(_xf_engine_folder* engine, _common_context* common,
                                                 const term_node* v);
MFE_API void mps_make_for_loop_bottom(term_node** out, _xf_engine_folder* engine, _common_context* common,
                                      term_node* counter, term_node* step, term_node* end, term_node* loop);
MFE_API void mps_make_assignment_to_loop_variable(term_node** out, _xf_engine_folder* engine,
                                                  _common_context_M_builtin* builtins, term_node* loop_variable,
                                                  term_node* counter, unsigned long position);
MFE_API term_node* mps_make_for_loop(term_node** slots, _xf_engine_folder* engine, _common_context* common,
                                     term_node* loop);
MFE_API _term_list* mps_for_colonobj(_fold_constant_function* context, term_node* loop_variable, term_node* counter,
                                     term_node* step, term_node* end, term_node* loop);

// ---- Idioms ----
struct mps_idiom_name {
  std::int32_t code;
  const char* name;
};
// The idiom table: 40 rows, then {40, null}.
MFE_API extern const mps_idiom_name name_map[41];
MPS_FOLD_CALLBACK(mps_get_idiom_enum);

#undef MPS_FOLD_CALLBACK
#undef MPS_LIST_CALLBACK
