#pragma once

// The glue of the host's xparfor transformer, whose rule program is the
// host's: the callback context its callbacks receive.
//
// The context is one process-wide block: every call of initialize_xparfor
// overwrites it, so two xparfor transformers alive at once share one
// context (the last one initialised). One xparfor transformer may be active
// in the process at a time; the M folder's callbacks use their own context.

#include <ir/ir_contexts.h>
#include <mfe/export.h>
#include <rewrite/xf_engine.h>

// Fills the block with the transformer's engine and the common context and
// returns its address; `extra` is ignored.
MFE_API void* initialize_xparfor(_xf_standard_transformer_xparfor* transformer, _common_context* common,
                                 void** extra);
MFE_API void terminate_xparfor(_xf_standard_transformer_xparfor* transformer, void* context, void* extra);
