#pragma once

// The TVO transformer: a standard transformer running the TVO program,
// which rewrites IR for the newer execution engine. It has no optimisation
// classes and calls nothing back.

#include <ir/ir_contexts.h>
#include <mfe/export.h>
#include <rewrite/xf_engine.h>

// A new installed transformer from the common context's memory; a failure
// gives everything back and passes on.
MFE_API _xf_standard_transformer_tvo* mps_new_tvo_xfst(_common_context* common);
MFE_API void mps_delete_tvo_xfst(_memory_context* memory, _xf_standard_transformer_tvo* transformer);
// Rewrites `term` in place and returns the (possibly new) term; a failure
// deletes the term before the exception passes on.
MFE_API term_node* mps_tvo_transform(_xf_standard_transformer_tvo* transformer, term_node* term);
MFE_API unsigned int mps_tvo_set_optim_classes(_xf_standard_transformer_tvo* transformer, unsigned int* classes);
// The TVO program has no classes: -1 for every name.
MFE_API int mps_tvo_get_class_index(const char* name);
