#pragma once

// Installing a rule program's tables into an engine state, in the order the
// engine takes them.

#include <rewrite/xf_engine.h>

// The state (zeroed by the caller) runs `program` afterwards; `builtins` is
// stored for the programs that need it (null for TVO); `client` is handed
// to every callback. A failing engine call clears what was installed and
// passes on.
void mps_install_rule_program(_xf_standard_transformer* state, const xf_program& program, _common_context* common,
                              _common_context_M_builtin* builtins, void* client);

// The two programs, generated from folding/rules/*.rules.
extern const xf_program mps_m_folder_program;
extern const xf_program mps_tvo_program;
