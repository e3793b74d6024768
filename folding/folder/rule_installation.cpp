#include "folding/folder/rule_installation.h"

#include <fl/scope_guard.h>
#include <utility/ut_memory.h>
#include <utility/ut_nomem.h>

namespace {

// Binding slots the matcher keeps per chunk.
constexpr std::uint32_t kParserChunk = 100;

}  // namespace

void mps_install_rule_program(_xf_standard_transformer* state, const xf_program& p, _common_context* common,
                              _common_context_M_builtin* builtins, void* client) {
  fl::util::scope_guard clear([state] { mps_xfst_clear(state); });
  _memory_context* memory = common->memory;
  // 1. Types, function symbols and constants.
  mps_xft_initialize(&state->term_types, common->types, common->type_io, common->ir, p.type_count, p.types, common,
                     p.symbol_count, p.symbols, p.constant_count, p.constants, p.constant_extra, builtins);
  // 2. The default constant pattern; the M builtin context where there is one.
  state->constant_patterns.default_id = p.default_constant_pattern;
  state->builtins = builtins;
  // 3. Constant patterns and type rows.
  mps_xfcpid_initialize(&state->constant_patterns, memory, &state->term_types, p.constant_pattern_count,
                        p.constant_patterns, p.type_row_count, p.type_rows);
  // 4. Pattern IDs.
  mps_xfpid_initialize(&state->pattern_ids, common->ir, p.pattern_strings, p.pattern_count - 1, p.descendants,
                       state->constant_patterns.default_id, state->constant_patterns.named_count, p.splits);
  // 5. The step table.
  auto* step = static_cast<_xf_2dstep*>(ut_mem_alloc_or_raise(memory, sizeof(_xf_2dstep)));
  *step = _xf_2dstep{p.header.states, p.header.columns, p.step_table, state->pattern_ids.atom_count,
                     state->pattern_ids.max_id, 0};
  state->step = step;
  state->step_clear = mps_xf2ds_clear;
  mps_xf2ds_initialize(step);
  // 6. The matcher's bindings.
  mps_initialize_dfa_parser_context(&state->parser, memory, kParserChunk, state->pattern_ids.max_id);
  // 7. The parts, wired into the engine.
  _xf_engine_folder& e = state->engine;
  e.parser = &state->parser;
  e.pattern_ids = &state->pattern_ids;
  e.term_types = &state->term_types;
  e.step = step;
  e.constant_patterns = &state->constant_patterns;
  e.client = client;
  e.state = state;
  // 8. The engine's tables and classes.
  e.header = p.header;
  e.leaf_pairs = p.leaf_pairs;
  e.final_rules = p.final_rules;
  e.column_map = p.column_map;
  e.arc_lists = p.arc_lists;
  e.class_count = p.class_count;
  e.class_names = p.class_names;
  e.class_masks = p.class_masks;
  mps_xfe_initialize(&e);
  // 9. The transformer's tables.
  _xf_transformer& t = state->transformer;
  t.final_count = p.header.finals;
  t.rule_name_count = p.rule_name_count;
  t.final_rules = p.final_rules;
  t.rule_name_index = p.rule_name_index;
  t.rule_names = p.rule_names;
  t.node_count = p.node_count;
  t.nodes = p.nodes;
  t.child_lists = p.child_lists;
  t.callback_count = p.callback_count;
  t.callbacks = p.callbacks;
  // 10. Debug.
  mps_xfdbg_initialize(&state->debug, memory, p.display_names, p.pattern_strings);
  // 11. The whole state.
  mps_xfst_initialize(state);
  clear.dismiss();
}
