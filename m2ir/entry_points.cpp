// The public translation entry points: the file forms call the driver
// directly; the eval forms through the eval-string worker, which labels the
// code "EVAL String", gives it no file name and keeps only the term.
#include "m2ir/driver.h"

#include <fl/scope_guard.h>
#include <ir/ir_constants.h>
#include <ir/ir_terms.h>

namespace {

// The primary template is declared without a body, so a character type other than the two below
// needs its own specialization before convert_eval_string_to_IR can be used with it.
// Specializations are needed because a literal's character type is fixed by its prefix and can't
// follow T. They must also stand ahead of the worker, since a specialization has to be declared
// before the first use that would instantiate it.
template <class T>
const T* eval_label();
template <>
const char* eval_label<char>() {
  // The literal has static storage, so the pointer stays valid however long the label is kept.
  return "EVAL String";
}
template <>
const char16_t* eval_label<char16_t>() {
  // The u prefix makes this an array of char16_t. The eleven characters must stay the same as in
  // the char form so that both instances label eval code alike.
  return u"EVAL String";
}

// The eval-string worker: the driver with the label "EVAL String" and no
// file name; only the term (and the tree) is kept.
template <class T>
term_node* convert_eval_string_to_IR(variable_node** result_variable, _M_parse_tree_T<T>** parse_tree,
                                     _M_to_IR_T<T>* context, const mir_source_unit<T>* text, unsigned long length,
                                     ParserGoal goal, unsigned level,
                                     typename fn_each_visible_name_T<T>::type each_visible_name,
                                     void* each_visible_name_data, typename fn_is_function_T<T>::type is_function,
                                     void* is_function_data, void* is_function_data2,
                                     typename fn_find_class_T<T>::type find_class,
                                     typename fn_is_variable_T<T>::type is_variable, void* is_variable_data,
                                     int output_count) {
  // The driver reports its side results through pointers, so the worker gives it a local for each
  // one that the eval entry points don't expose. This flag is not read again; it only gives the
  // driver somewhere to write.
  bool is_script = false;
  // The counts start at zero and the arrays at null, so the clean-up below has nothing to release
  // for an output the driver leaves alone, such as the called functions of a text that calls none.
  unsigned long position_count = 0;
  unsigned long* positions = nullptr;
  unsigned long token_count = 0;
  M_token_T<T>* tokens = nullptr;
  unsigned long called_count = 0;
  _constant** called = nullptr;
  // The tree goes into a local first because the caller's parse_tree may be null, while the driver
  // is always given a real address.
  _M_parse_tree_T<T>* root = nullptr;
  // The explicit T is required: the callback types and the text unit are nested or computed types
  // from which T can't be deduced, and a bare nullptr for the file name would make deduction fail.
  // That nullptr follows the label; the closing nullptr and false mean no is-method callback and
  // ordinary source text. Only result_variable goes straight through to the caller. When the
  // driver raises a syntax error, control leaves here and the caller's parse_tree is not written.
  term_node* term =
      convert_M_to_IR<T>(&is_script, result_variable, &position_count, &positions, &token_count, &tokens, &called_count,
                         &called, &root, context, eval_label<T>(), nullptr, text, length, goal, level,
                         each_visible_name, each_visible_name_data, is_function, is_function_data, is_function_data2,
                         find_class, is_variable, is_variable_data, output_count, nullptr, false);
  _memory_context* memory = context->memory_context;
  // From here until the cancel the guard owns the term: if one of the releases below throws, the
  // term is deleted rather than lost, because the caller would never receive it. The lambda
  // captures by reference, so context and term must stay unchanged while it is armed.
  fl::util::scope_guard release_term([&] { mps_delete_term_recursively(context->ir_context, term); });
  ut_mem_free(memory, positions);
  // Each entry carries one reference that the caller of the driver must drop. This has to happen
  // before the array is freed, since the loop reads the constants from it. With a count of 2 it
  // drops called[0] and called[1], and the next line frees the array; with a count of 0 the loop
  // is skipped and called is still null.
  for (unsigned long i = 0; i < called_count; ++i) mps_delete_constant(context->type_context, called[i]);
  ut_mem_free(memory, called);
  ut_mem_free(memory, tokens);
  // All releases are done, so ownership of the term passes to the caller. Without the cancel the
  // guard would run on return and the caller would get a pointer to a deleted term.
  release_term.cancel();
  // The tree is only lent: it belongs to the context's parser and lasts until the next parse, so
  // the caller must not free it or keep it past that point.
  if (parse_tree != nullptr) *parse_tree = root;
  return term;
}

}  // namespace

// Nothing is released here, unlike in the eval forms. Every output pointer goes to the driver
// unchanged, so the caller ends up owning the term, the arrays and the constant references, and
// can give them back with mir_release_translation.
template <class T>
term_node* mps_M_to_IR(bool* is_script_file, variable_node** result_variable, unsigned long* function_position_count,
                       unsigned long** function_positions, unsigned long* pragma_count, M_token_T<T>** pragmas,
                       unsigned long* called_function_count, _constant*** called_functions,
                       _M_parse_tree_T<T>** parse_tree, _M_to_IR_T<T>* context, const T* code_name, const T* file_name,
                       const mir_source_unit<T>* text, unsigned long length,
                       typename fn_is_function_T<T>::type is_function, void* is_function_data, void* is_function_data2,
                       typename fn_find_class_T<T>::type find_class, typename fn_is_variable_T<T>::type is_variable,
                       void* is_variable_data, int output_count, bool is_pcode_file) {
  // The two nullptrs after level 0 are the visible-name enumerator and its data; the one after
  // output_count is the is-method callback, which this form does not offer.
  return convert_M_to_IR<T>(is_script_file, result_variable, function_position_count, function_positions, pragma_count,
                            pragmas, called_function_count, called_functions, parse_tree, context, code_name, file_name,
                            text, length, kGoalFile, 0, nullptr, nullptr, is_function, is_function_data,
                            is_function_data2, find_class, is_variable, is_variable_data, output_count, nullptr,
                            is_pcode_file);
}

template <class T>
term_node* mps_M_to_IR_with_pragmas(bool* is_script_file, variable_node** result_variable,
                                    unsigned long* function_position_count, unsigned long** function_positions,
                                    unsigned long* pragma_count, M_token_T<T>** pragmas,
                                    unsigned long* called_function_count, _constant*** called_functions,
                                    _M_parse_tree_T<T>** parse_tree, _M_to_IR_T<T>* context, const T* code_name,
                                    const T* file_name, const mir_source_unit<T>* text, unsigned long length,
                                    typename fn_is_function_T<T>::type is_function, void* is_function_data,
                                    void* is_function_data2, typename fn_find_class_T<T>::type find_class,
                                    typename fn_is_variable_T<T>::type is_variable, void* is_variable_data,
                                    int output_count, typename fn_is_method_T<T>::type is_method) {
  // The final false fixes the text as ordinary source, so positions are never taken as the lines
  // of a P-file here.
  return convert_M_to_IR<T>(is_script_file, result_variable, function_position_count, function_positions, pragma_count,
                            pragmas, called_function_count, called_functions, parse_tree, context, code_name, file_name,
                            text, length, kGoalFile, 0, nullptr, nullptr, is_function, is_function_data,
                            is_function_data2, find_class, is_variable, is_variable_data, output_count, is_method,
                            false);
}

// The level of the plain eval entry points: 3 below 0, which the missing
// file name brings back to 0.
constexpr unsigned eval_level = static_cast<unsigned>(-3);

// The header used this macro name with one parameter and undefined it, so it is free to be defined
// again with the goal added. The parameter list must match the header's declaration exactly, or
// the definition becomes a separate overload. The nullptr pair stands for the absent enumerator
// and its data. The level works by unsigned wrap-around: with a 32-bit unsigned, -3 is 4294967293,
// and adding 3 gives 0.
#define MFE_M2IR_EVAL_ENTRY(NAME, GOAL)                                                                                \
  template <class T>                                                                                                   \
  term_node* NAME(variable_node** result_variable, _M_parse_tree_T<T>** parse_tree, _M_to_IR_T<T>* context,            \
                  const mir_source_unit<T>* text, unsigned long length,                                                \
                  typename fn_is_function_T<T>::type is_function, void* is_function_data, void* is_function_data2,     \
                  typename fn_find_class_T<T>::type find_class, typename fn_is_variable_T<T>::type is_variable,        \
                  void* is_variable_data, int output_count) {                                                          \
    return convert_eval_string_to_IR<T>(result_variable, parse_tree, context, text, length, GOAL, eval_level, nullptr, \
                                        nullptr, is_function, is_function_data, is_function_data2, find_class,         \
                                        is_variable, is_variable_data, output_count);                                  \
  }
// The goal alone separates the two plain forms: one parses a single expression, the other
// statements. The visible-name forms below add a third case that parses with kGoalFile yet still
// goes through the eval worker, so it too has the eval label and no file name. As the template
// bodies are in this source file, other files can link only to the instances listed at the end; a
// new entry point needs its header declaration, its definition here and an instance for both char
// and char16_t.
MFE_M2IR_EVAL_ENTRY(mps_expression_to_IR, kGoalExpression)
MFE_M2IR_EVAL_ENTRY(mps_statement_to_IR, kGoalStatements)
#undef MFE_M2IR_EVAL_ENTRY

#define MFE_M2IR_VISIBLE_NAMES_ENTRY(NAME, GOAL)                                                                     \
  template <class T>                                                                                                 \
  term_node* NAME(variable_node** result_variable, _M_parse_tree_T<T>** parse_tree, _M_to_IR_T<T>* context,          \
                  const mir_source_unit<T>* text, unsigned long length, unsigned level,                              \
                  typename fn_each_visible_name_T<T>::type each_visible_name, void* each_visible_name_data,          \
                  typename fn_is_function_T<T>::type is_function, void* is_function_data, void* is_function_data2,   \
                  typename fn_find_class_T<T>::type find_class, typename fn_is_variable_T<T>::type is_variable,      \
                  void* is_variable_data, int output_count) {                                                        \
    return convert_eval_string_to_IR<T>(result_variable, parse_tree, context, text, length, GOAL, level,             \
                                        each_visible_name, each_visible_name_data, is_function, is_function_data,    \
                                        is_function_data2, find_class, is_variable, is_variable_data, output_count); \
  }
MFE_M2IR_VISIBLE_NAMES_ENTRY(mps_expression_to_IR_with_visible_names, kGoalExpression)
MFE_M2IR_VISIBLE_NAMES_ENTRY(mps_eval_statement_to_IR_with_visible_names, kGoalStatements)
MFE_M2IR_VISIBLE_NAMES_ENTRY(mps_file_statement_to_IR_with_visible_names, kGoalFile)
#undef MFE_M2IR_VISIBLE_NAMES_ENTRY

#define MFE_M2IR_ENTRIES(T)                                                                                           \
  template MFE_API term_node* mps_M_to_IR<T>(bool*, variable_node**, unsigned long*, unsigned long**, unsigned long*, \
                                             M_token_T<T>**, unsigned long*, _constant***, _M_parse_tree_T<T>**,      \
                                             _M_to_IR_T<T>*, const T*, const T*, const mir_source_unit<T>*,           \
                                             unsigned long, fn_is_function_T<T>::type, void*, void*,                  \
                                             fn_find_class_T<T>::type, fn_is_variable_T<T>::type, void*, int, bool);  \
  template MFE_API term_node* mps_M_to_IR_with_pragmas<T>(                                                            \
      bool*, variable_node**, unsigned long*, unsigned long**, unsigned long*, M_token_T<T>**, unsigned long*,        \
      _constant***, _M_parse_tree_T<T>**, _M_to_IR_T<T>*, const T*, const T*, const mir_source_unit<T>*,              \
      unsigned long, fn_is_function_T<T>::type, void*, void*, fn_find_class_T<T>::type, fn_is_variable_T<T>::type,    \
      void*, int, fn_is_method_T<T>::type);                                                                           \
  template MFE_API term_node* mps_expression_to_IR<T>(                                                                \
      variable_node**, _M_parse_tree_T<T>**, _M_to_IR_T<T>*, const mir_source_unit<T>*, unsigned long,                \
      fn_is_function_T<T>::type, void*, void*, fn_find_class_T<T>::type, fn_is_variable_T<T>::type, void*, int);      \
  template MFE_API term_node* mps_statement_to_IR<T>(                                                                 \
      variable_node**, _M_parse_tree_T<T>**, _M_to_IR_T<T>*, const mir_source_unit<T>*, unsigned long,                \
      fn_is_function_T<T>::type, void*, void*, fn_find_class_T<T>::type, fn_is_variable_T<T>::type, void*, int);
#define MFE_M2IR_VISIBLE_NAMES_INSTANCE(NAME, T)                                                                       \
  template MFE_API term_node* NAME<T>(variable_node**, _M_parse_tree_T<T>**, _M_to_IR_T<T>*,                           \
                                      const mir_source_unit<T>*, unsigned long, unsigned,                              \
                                      fn_each_visible_name_T<T>::type, void*, fn_is_function_T<T>::type, void*, void*, \
                                      fn_find_class_T<T>::type, fn_is_variable_T<T>::type, void*, int);
MFE_M2IR_ENTRIES(char)
MFE_M2IR_ENTRIES(char16_t)
MFE_M2IR_VISIBLE_NAMES_INSTANCE(mps_expression_to_IR_with_visible_names, char)
MFE_M2IR_VISIBLE_NAMES_INSTANCE(mps_expression_to_IR_with_visible_names, char16_t)
MFE_M2IR_VISIBLE_NAMES_INSTANCE(mps_eval_statement_to_IR_with_visible_names, char)
MFE_M2IR_VISIBLE_NAMES_INSTANCE(mps_eval_statement_to_IR_with_visible_names, char16_t)
MFE_M2IR_VISIBLE_NAMES_INSTANCE(mps_file_statement_to_IR_with_visible_names, char)
MFE_M2IR_VISIBLE_NAMES_INSTANCE(mps_file_statement_to_IR_with_visible_names, char16_t)
#undef MFE_M2IR_VISIBLE_NAMES_INSTANCE
#undef MFE_M2IR_ENTRIES
