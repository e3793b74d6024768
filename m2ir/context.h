#pragma once

// The translation context: the one record that a translation of M parse
// trees into IR terms carries from node to node. It holds the caller's host
// contexts, the parser that makes the trees, the two dispatch arrays, the
// interned names that handlers compare against, the symbol table, the
// caller's callbacks, the options and the state that the handlers share
// while one tree is translated (depths, pending outputs, temporaries, import
// scopes, generated definitions).
//
// A context is made once and serves any number of translations; the driver
// (m2ir/driver.h) resets the per-translation state at the start of each.
// It belongs to one caller at a time and takes no lock.
//
// Interned names are compared by pointer: two interned names are equal
// exactly when their pointers are.

#include <cstdint>

#include <boost/function.hpp>

#include <ir/ir_term.h>
#include <mfe/export.h>
#include <utility/ut_ghash.h>
#include <utility/ut_memory.h>
#include <utility/ut_warning.h>

#include "frontend/lexer/lexer.h"
#include "frontend/lexer/pragma_context.h"
#include "frontend/lexer/tokens.h"
#include "frontend/parser/parser.h"
#include "frontend/text/line_starts.h"
#include "frontend/tree/parse_tree.h"
#include "m2ir/called_procedures.h"
#include "m2ir/name_texts.h"
#include "m2ir/small_ints.h"

template <class T>
struct _M_to_IR_T;
template <class T>
struct _symbol_entry_T;
// The record of the index being translated (which `end` and `:` read) and
// of the array literal being translated; their handlers define them.
template <class T>
struct _end_index_T;
struct _cat_fns;
struct _annotation_table;

// A handler turns one parse-tree node into one IR term, which the caller owns.
template <class T>
using M_to_IR_handler = term_node* (*)(_M_to_IR_T<T>* context, _M_parse_tree_T<T>* node);

// The caller's callbacks.
template <class T>
struct fn_is_method_T {
  // Nonzero when `name` is a method of a class.
  using type = int (*)(void* data, const T* name);
};
template <class T>
struct fn_is_function_T {
  // True when the interned `name` is a function.
  using type = bool (*)(void* data, void* data2, const T* name);
};
template <class T>
struct fn_find_class_T {
  // The name that `name` resolves to as a class under the open imports, or null.
  using type = const T* (*)(unsigned long import_count, const T* const* imports, const T* name, int flag);
};
template <class T>
struct fn_is_variable_T {
  // True when the interned `name` is a variable of the caller's workspace.
  using type = bool (*)(void* data, const T* name);
};
template <class T>
struct fn_visible_name_T {
  // Receives one visible name: kind 0 a variable, 1 a function, 2 an import.
  using type = void (*)(_M_to_IR_T<T>* context, const T* name, int kind);
};
template <class T>
struct fn_each_visible_name_T {
  // Calls `each` once for every name visible where the code is translated.
  using type = void (*)(void* data, typename fn_visible_name_T<T>::type each, _M_to_IR_T<T>* context);
};

// The translation options (mps_set_M_to_IR_option).
enum mir_options : int {
  mir_option_reserved = 0,          // stored and returned; no effect
  mir_option_no_pragma_tokens = 1,  // nonzero: the driver returns no pragma tokens
  mir_option_compiler_pragmas = 2,  // nonzero: the driver acts on compiler pragmas
};
inline constexpr int mir_option_count = 3;

// Sizes of the dispatch arrays: one entry per node kind, one per token code.
inline constexpr int mir_rule_handler_count = kMNonTerminalCount;
inline constexpr int mir_token_handler_count = kMTokenCount;

// The numbers below which the interned names of anonymous functions'
// handle variables are kept in the context (a pointer each).
inline constexpr std::uint32_t mir_kept_handle_names = 1u << 14;

// A node already evaluated into a temporary variable: the dispatcher answers
// the node with a read of the variable. The record owns `term` (the
// assignment of the temporary) until the statement that made it takes it.
template <class T>
struct _M_temporary_T {
  _M_parse_tree_T<T>* node;
  variable_node* variable;
  term_node* term;
};

// One open import scope.
template <class T>
struct _import_scope_T {
  std::uint64_t position;  // where the scope starts
  std::int64_t link;       // the scope current before this one (-1: none); its end once closed
  T* name;                 // the imported name, a copy owned by the record
};

// The function definition being translated, and the one around it.
struct _function_frame_T {
  variable_node* variable;  // the function's variable; its first word is the narrow name
  _function_frame_T* enclosing;
};

// The function entries of one translation scope (m2ir/procedure_constants.h).
// Most scopes call few functions: a list started by mir_start_function_list
// keeps its first entries in `room`, in the owner's frame, and moves to a
// block of the context's memory context only when it outgrows that. A list
// holding `room` must stay where it is (it is never copied).
template <class T>
struct _called_M_function_entries_T {
  static constexpr std::uint32_t room_entries = 8;
  std::uint32_t capacity;
  std::uint32_t count;
  _symbol_entry_T<T>** entries;  // `room`, or a block of the context's memory context
  _symbol_entry_T<T>* room[room_entries] = {};
};

// `list` empty, its entries in its own room.
template <class T>
void mir_start_function_list(_called_M_function_entries_T<T>* list) {
  list->capacity = _called_M_function_entries_T<T>::room_entries;
  list->count = 0;
  list->entries = list->room;
}

template <class T>
struct MFE_API _M_to_IR_T {
  using Tree = _M_parse_tree_T<T>;
  using uchar_t = typename PARSER_T<T>::uchar_t;

  // ---- Host contexts and the parser ----
  _memory_context* memory_context = nullptr;
  _warning_context* warning_context = nullptr;
  PARSER_T<T>* parser = nullptr;
  _pragma_context_T<T> pragma_context{};
  _pragma_context_T<T>* pragma_context_ptr = nullptr;  // set while pragma_context is initialised
  _type_context* type_context = nullptr;
  _type_io_context* type_io_context = nullptr;
  _common_context* common_context = nullptr;
  _common_context_M_builtin* builtin_context = nullptr;
  _ir_context* ir_context = nullptr;
  _annotation_table* constant_string_annotations = nullptr;  // null: constants carry no source text

  // ---- The code being translated ----
  const T* file_name = nullptr;  // null for eval strings and prompt input
  const T* code_name = nullptr;  // the name the code is known by; compared by pointer
  _function_frame_T* function_frame = nullptr;
  const T* source_text = nullptr;
  std::uint64_t source_length = 0;
  LineStarts<T> line_starts;  // where the source's lines start, built at its first message
  Tree* parse_root = nullptr;
  // The term the last translation handed back when every term of the IR
  // context was its own, with a reading of the term storage at its end:
  // while the reading holds, its release frees all the terms at once.
  term_node* whole_result = nullptr;
  mps_term_storage_mark whole_result_mark{};

  // ---- Dispatch ----
  M_to_IR_handler<T> rule_handlers[mir_rule_handler_count] = {};
  M_to_IR_handler<T> token_handlers[mir_token_handler_count] = {};
  // The floor of the translating thread's stack (m2ir/stack_room.h) while
  // the driver runs a translation; all bits set (no room known) otherwise,
  // when the dispatcher asks the thread itself.
  std::uintptr_t stack_floor = ~std::uintptr_t{0};

  // ---- The caller's callbacks ----
  typename fn_is_method_T<T>::type is_method = nullptr;
  typename fn_is_function_T<T>::type is_function = nullptr;
  void* is_function_data = nullptr;
  void* is_function_data2 = nullptr;
  typename fn_find_class_T<T>::type find_class = nullptr;
  typename fn_is_variable_T<T>::type is_variable = nullptr;
  void* is_variable_data = nullptr;

  // ---- Interned names ----
  const T* return_name = nullptr;    // "return%"
  const T* ans_name = nullptr;       // "ans"
  const T* import_name = nullptr;    // "import"
  const T* break_name = nullptr;     // "break%"
  const T* continue_name = nullptr;  // "continue%"

  // ---- Kept from one translation to the next, within bounds ----
  // The files of a code base read and call the same names: these keep the
  // constants made for them until a table passes its bound or the context
  // is cleared. Each translation's end marks where the next one starts.
  mir_called_procedures called_procedures;  // the procedure constants the code calls
  mir_name_texts name_texts;               // the text constants of the names variable reads write out
  mir_name_texts procedure_names;          // the procedure constants of the names the code calls
  mir_small_ints small_ints;               // the small int constants, kept until the context is cleared
  // The interned "h%N" of the handle variable of the anonymous function numbered N, by N, made at first use
  // (null until then), in memory of the context; kept until the context is cleared.
  const T** handle_names = nullptr;
  std::uint32_t handle_name_capacity = 0;

  // ---- Per translation ----
  std::int32_t options[mir_option_count] = {};
  std::int32_t parfor_depth = 0;
  std::int32_t spmd_depth = 0;
  bool is_script_file = false;
  bool statement_goal_mode = false;
  // Cleared at set-up and never set by this library: a host may set it, and
  // the spmd lowering then wraps the values it stores in the host-mode builtin.
  bool host_option_flag = false;
  _end_index_T<T>* index_context = nullptr;
  _cat_fns* array_context = nullptr;
  std::uint64_t function_position_count = 0;
  std::uint64_t function_position_capacity = 0;
  // Positions of the translated script body and function definitions, as
  // their translations append them; handed to the caller after each one.
  std::uint64_t* function_positions = nullptr;
  // 0 at statement level, positive inside a value, negative while the top
  // value may be dropped (outputs may then be pending in lhs_node).
  std::int32_t expression_level = 0;
  Tree* lhs_node = nullptr;  // pending output targets: its child count is the number of outputs
  std::uint64_t lhs_position = 0;
  std::uint64_t lhs_data = 0;
  std::uint64_t external_pragma_capacity = 0;
  std::uint64_t external_pragma_count = 0;
  std::uint64_t* external_pragma_positions = nullptr;
  std::uint64_t* external_pragma_kinds = nullptr;  // 1 external, 2 event
  std::int32_t bare_load_seen = 0;
  const T* load_name = nullptr;
  _constant* load_constant = nullptr;
  const T* save_name = nullptr;
  _constant* save_constant = nullptr;
  std::int32_t temporaries_count = 0;
  std::int32_t temporaries_capacity = 0;
  _M_temporary_T<T>* temporaries = nullptr;
  std::uint64_t statement_position = 0;
  const _M_parse_tree_T<T>* statement_node = nullptr;  // whose first position statement_position is yet to be
  bool warnings_enabled = false;
  _called_M_function_entries_T<T>* function_list = nullptr;

  // ---- Scopes ----
  std::uint32_t static_level = 0;
  ut_ghash_table symbol_table{};  // interned name -> innermost _symbol_entry_T<T>*
  _symbol_entry_T<T>* free_entries = nullptr;  // popped entry blocks kept for reuse, linked by `shadowed`
  void* entry_runs = nullptr;  // the runs of line-aligned entry blocks, newest first (m2ir/symbol_table.cpp)
  _variable_list* implicit_variables = nullptr;
  _variable_list* local_variables = nullptr;
  // The variable bits (mir_variable_bit) of the names given a
  // variable-or-call term since the statement being translated began
  // (m2ir/reference_rewriting.h).
  std::uint64_t variable_or_call_bits = 0;
  // The innermost loop's "continue%" and "break%" (in the order of
  // m2ir/handlers/loops.h) while its range or condition and its body are
  // translated, else a script's top-level pair, else null.
  variable_node* const* loop_variables = nullptr;
  std::uint32_t inner_level_offset = 0;
  _variable_list* body_variables = nullptr;
  _term_list* body_terms = nullptr;
  std::int32_t anonymous_function_count = 0;
  Tree* outermost_anonymous_function = nullptr;
  _variable_list* generated_function_variables = nullptr;
  _term_list* generated_function_definitions = nullptr;
  _variable_list* support_function_variables = nullptr;
  _term_list* support_function_definitions = nullptr;
  T** import_names = nullptr;
  std::uint64_t import_names_capacity = 0;
  std::uint64_t import_names_count = 0;
  _import_scope_T<T>* import_scopes = nullptr;
  std::int64_t current_import_scope = -1;
  std::uint64_t import_scopes_capacity = 0;
  std::uint64_t import_scopes_count = 0;
  typename fn_each_visible_name_T<T>::type each_visible_name = nullptr;
  void* each_visible_name_data = nullptr;
  std::int32_t visible_entry_count = 0;
  bool visible_name_had_path = false;
  bool is_pcode_file = false;
  bool temporaries_used = false;

  // ---- Name callbacks ----
  boost::function<const T*(const T*)> intern_name;   // the interned form of a name
  boost::function<const char*(const T*)> to_narrow;  // the 8-bit form of an interned name
  boost::function<const T*(const char*)> to_T;       // the T form of an 8-bit name
};

// ---- Set-up and teardown ----

// A new context from `memory`, set up as mps_initialize_M_to_IR does; the
// block is given back when set-up raises.
template <class T>
MFE_API _M_to_IR_T<T>* mps_new_M_to_IR(_memory_context* memory, _warning_context* warnings, _type_context* types,
                                       _type_io_context* type_io, _common_context_M_builtin* builtins, _ir_context* ir,
                                       bool warnings_enabled);
// Sets up `context`, a constructed record (fresh or cleared). A failure
// propagates; what was made before it stays in the record for the clear.
template <class T>
MFE_API void mps_initialize_M_to_IR(_M_to_IR_T<T>* context, _memory_context* memory, _warning_context* warnings,
                                    _type_context* types, _type_io_context* type_io,
                                    _common_context_M_builtin* builtins, _ir_context* ir, bool warnings_enabled);
// Releases everything the context owns; the record stays. Clearing twice
// is harmless.
template <class T>
MFE_API void mps_clear_M_to_IR(_M_to_IR_T<T>* context);
// Clears the context and gives its block back to its memory context.
template <class T>
MFE_API void mps_delete_M_to_IR(_M_to_IR_T<T>* context);

// ---- Options and annotation ----
template <class T>
MFE_API void mps_set_M_to_IR_option(_M_to_IR_T<T>* context, int option, std::int32_t value);
template <class T>
MFE_API std::int32_t mps_get_M_to_IR_option(_M_to_IR_T<T>* context, int option);
// Constants made from now on carry the text they were written with.
template <class T>
MFE_API void mps_enable_constant_string_annotation(_M_to_IR_T<T>* context);
template <class T>
MFE_API void mps_disable_constant_string_annotation(_M_to_IR_T<T>* context);

// The default is_variable callback (`data` is the context): true exactly for
// the interned "ans".
template <class T>
MFE_API bool mps_is_variable_default(void* data, const T* name);

// Closes every open import scope: each name is released, last first, and
// each scope record's name; the arrays stay for the next translation.
template <class T>
void mir_close_import_scopes(_M_to_IR_T<T>* context);
