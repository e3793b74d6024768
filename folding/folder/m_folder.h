#pragma once

// The M folder: the library's constant folder and IR rewriter over the host
// term-rewriting engine. The host installs it (mps_xf_initialize_M_folder),
// folds terms with it (mps_xf_fold_mf_term) or rewrites them for the newer
// execution engine (mps_tvo_transform), and clears it. A folder belongs to
// one caller at a time.

#include <cstdint>

#include <ir/ir_contexts.h>
#include <mfe/export.h>
#include <rewrite/xf_engine.h>

struct _annotation_table;

// The fold callback context every callback receives: seven words.
struct _fold_constant_function {
  _xf_engine_folder* engine;              // the engine of the M folder
  _common_context* common;
  _common_context_M_builtin* builtins;
  _annotation_table* annotations;         // where constants keep the texts they were written with
  const char* source;                     // the source text of the fold in progress
  const unsigned char* source_map;
  std::uint64_t host_value;               // handed on to constant-function evaluation
};

// The folder state: one block from the memory context.
struct mps_folder_state {
  _xf_standard_transformer_folder engine_state;
  _xf_standard_transformer_folder* engine;   // the block's start
  _fold_constant_function callbacks;
  _fold_constant_function* callback_context;
  _xf_standard_transformer_tvo* tvo;         // owned
};

// The handle; the caller allocates it, the library fills it.
struct M_folder_struct {
  mps_folder_state* state;                   // null before installation and after clearing
  _common_context_M_builtin* builtins;
  std::int32_t verbose;                      // 1 when installed above level 1
  std::uint64_t host_value;
  std::uint32_t all_array_mask;              // fold_mxarrays and on_for_orvant_off_for_tvo
  std::uint32_t scalar_array_mask;           // fold_scalar_mxarrays and on_for_orvant_off_for_tvo
};

MFE_API int mps_initialize_folder_messages(_memory_context* memory);

extern "C" {
// Installs the M folder. A failure leaves the handle as it was before: the
// engine state, the TVO transformer and the folder state are given back.
MFE_API void mps_xf_initialize_M_folder(M_folder_struct* folder, _common_context_M_builtin* builtins,
                                        _annotation_table* annotations, std::uint64_t host_value, int level);
MFE_API void mps_xf_clear_M_folder(M_folder_struct* folder);
// Folds `term` in place with the mask of all array constants (true) or of
// scalar array constants (false); returns the folded term. A fold that
// fails deletes the term before the exception passes on.
MFE_API term_node* mps_xf_fold_mf_term(M_folder_struct* folder, term_node* term, const char* source,
                                       const unsigned char* source_map, bool all_array_constants);
MFE_API unsigned int mps_folder_get_num_classes();
MFE_API int mps_folder_get_class_index(const char* name);
}

// Folds with the classes whose flags are set in `classes` (one per class);
// a failure deletes the term as above.
MFE_API term_node* mps_xf_fold_mf_term(M_folder_struct* folder, term_node* term, const char* source,
                                       const unsigned char* source_map, unsigned int* classes);
// Rewrites `term` for the newer engine; a failure deletes the term.
MFE_API term_node* mps_tvo_transform(M_folder_struct* folder, term_node* term, unsigned int* classes);
MFE_API void mps_xf_clear_term_type_annotations(M_folder_struct* folder);
MFE_API void mps_xf_set_verbose(M_folder_struct* folder, int level);
MFE_API void mps_xf_transformation_report(M_folder_struct* folder, bool reset);
MFE_API int mps_folder_count_unused_arcs(M_folder_struct* folder);
// The name and help code of class `i`; null and 0 past the last class.
MFE_API const char* mps_folder_get_class_name(unsigned int i);
MFE_API std::uint64_t mps_folder_get_class_help(unsigned int i);
