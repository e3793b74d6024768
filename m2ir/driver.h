#pragma once

// The translation driver: the one road from M source text to an IR term.
// It parses the text with the context's parser, collects the compiler
// pragmas, resets the context's per-translation state, installs the
// caller's callbacks, acts on the pragmas, converts the root of the tree
// through the dispatcher, and hands back the term with its side outputs:
// the start positions of the translated functions, the pragma tokens and the
// sorted list of the functions the code calls. Every public translation
// function ends in it.
//
// The caller owns everything handed back: the term (mps_delete_term_recursively),
// the position and pragma arrays (blocks of the context's memory context)
// and the called-function constants (one reference each) and their array.
// A translation without pragmas or calls hands back no array for them (null).
// The parse tree stays in the parser until its next parse.

#include <type_traits>

#include "frontend/lexer/parser_goal.h"
#include "m2ir/context.h"

// The units of the source text the translation entry points take.
template <class T>
using mir_source_unit = std::make_unsigned_t<T>;

// The driver. Returns the IR term, or null when the parser gave no tree and
// raised nothing. A syntax error raises the parser's pending error (file,
// line and column); the outputs then keep their values but `is_script_file`.
template <class T>
term_node* convert_M_to_IR(bool* is_script_file, variable_node** result_variable,
                           unsigned long* function_position_count, unsigned long** function_positions,
                           unsigned long* pragma_count, M_token_T<T>** pragmas, unsigned long* called_function_count,
                           _constant*** called_functions, _M_parse_tree_T<T>** parse_tree, _M_to_IR_T<T>* context,
                           const T* code_name, const T* file_name, const mir_source_unit<T>* text, unsigned long length,
                           ParserGoal goal, unsigned level, typename fn_each_visible_name_T<T>::type each_visible_name,
                           void* each_visible_name_data, typename fn_is_function_T<T>::type is_function,
                           void* is_function_data, void* is_function_data2,
                           typename fn_find_class_T<T>::type find_class, typename fn_is_variable_T<T>::type is_variable,
                           void* is_variable_data, int output_count, typename fn_is_method_T<T>::type is_method,
                           bool is_pcode_file);

// Releases what a translation handed back: the term, the position and
// pragma arrays and the called-function constants with their array (any of
// them may be null or empty). The term goes with every term below it. When
// the translation had the IR context to itself (no other term alive as it
// began) and no term was made, deleted or replaced since it ended, its
// terms are every term alive and are freed at once, in storage order; so a
// term the caller took out of the tree by writing its parent's entries
// itself goes with the tree: keep one by copying it (mps_clone_term) or by
// taking it out with mps_replace_term.
template <class T>
void mir_release_translation(_M_to_IR_T<T>* context, term_node* term, unsigned long* positions,
                             M_token_T<T>* pragmas, unsigned long called_count, _constant** called);

// A whole file (level 0, no visible names); `is_pcode_file`: the text is a
// P-file's token stream, whose positions are lines.
template <class T>
MFE_API term_node* mps_M_to_IR(bool* is_script_file, variable_node** result_variable,
                               unsigned long* function_position_count, unsigned long** function_positions,
                               unsigned long* pragma_count, M_token_T<T>** pragmas,
                               unsigned long* called_function_count, _constant*** called_functions,
                               _M_parse_tree_T<T>** parse_tree, _M_to_IR_T<T>* context, const T* code_name,
                               const T* file_name, const mir_source_unit<T>* text, unsigned long length,
                               typename fn_is_function_T<T>::type is_function, void* is_function_data,
                               void* is_function_data2, typename fn_find_class_T<T>::type find_class,
                               typename fn_is_variable_T<T>::type is_variable, void* is_variable_data, int output_count,
                               bool is_pcode_file);
// The same with the caller's is-method callback (source text only).
template <class T>
MFE_API term_node* mps_M_to_IR_with_pragmas(bool* is_script_file, variable_node** result_variable,
                                            unsigned long* function_position_count, unsigned long** function_positions,
                                            unsigned long* pragma_count, M_token_T<T>** pragmas,
                                            unsigned long* called_function_count, _constant*** called_functions,
                                            _M_parse_tree_T<T>** parse_tree, _M_to_IR_T<T>* context, const T* code_name,
                                            const T* file_name, const mir_source_unit<T>* text, unsigned long length,
                                            typename fn_is_function_T<T>::type is_function, void* is_function_data,
                                            void* is_function_data2, typename fn_find_class_T<T>::type find_class,
                                            typename fn_is_variable_T<T>::type is_variable, void* is_variable_data,
                                            int output_count, typename fn_is_method_T<T>::type is_method);

// Eval strings and prompt input: labelled "EVAL String", no file name, only
// the term kept. The plain forms run at level -3 (0 once the missing file
// name adds 3); the visible-name forms at the caller's level with its
// enumerator of the names visible there.
#define MFE_M2IR_EVAL_ENTRY(NAME)                                                                                   \
  template <class T>                                                                                                \
  MFE_API term_node* NAME(variable_node** result_variable, _M_parse_tree_T<T>** parse_tree, _M_to_IR_T<T>* context, \
                          const mir_source_unit<T>* text, unsigned long length,                                     \
                          typename fn_is_function_T<T>::type is_function, void* is_function_data,                   \
                          void* is_function_data2, typename fn_find_class_T<T>::type find_class,                    \
                          typename fn_is_variable_T<T>::type is_variable, void* is_variable_data, int output_count);
MFE_M2IR_EVAL_ENTRY(mps_expression_to_IR)
MFE_M2IR_EVAL_ENTRY(mps_statement_to_IR)
#undef MFE_M2IR_EVAL_ENTRY

#define MFE_M2IR_VISIBLE_NAMES_ENTRY(NAME)                                                                          \
  template <class T>                                                                                                \
  MFE_API term_node* NAME(variable_node** result_variable, _M_parse_tree_T<T>** parse_tree, _M_to_IR_T<T>* context, \
                          const mir_source_unit<T>* text, unsigned long length, unsigned level,                     \
                          typename fn_each_visible_name_T<T>::type each_visible_name, void* each_visible_name_data, \
                          typename fn_is_function_T<T>::type is_function, void* is_function_data,                   \
                          void* is_function_data2, typename fn_find_class_T<T>::type find_class,                    \
                          typename fn_is_variable_T<T>::type is_variable, void* is_variable_data, int output_count);
MFE_M2IR_VISIBLE_NAMES_ENTRY(mps_expression_to_IR_with_visible_names)
MFE_M2IR_VISIBLE_NAMES_ENTRY(mps_eval_statement_to_IR_with_visible_names)
MFE_M2IR_VISIBLE_NAMES_ENTRY(mps_file_statement_to_IR_with_visible_names)
#undef MFE_M2IR_VISIBLE_NAMES_ENTRY

// The callback handed to the visible-name enumerator after a translation:
// drops the function entry that a visible function name (kind 1) made.
template <class T>
void remove_visible_name_entry(_M_to_IR_T<T>* context, const T* name, int kind);
