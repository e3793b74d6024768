/*
 * Creates, runs and deletes a transformer loaded with the TVO rule program. The shared installer
 * fills one zeroed block, which must be deleted through the memory context it came from.
 * Transforms run on a local root pointer, so the engine may replace the root and a failure still
 * deletes the current term.
 */
#include "folding/folder/tvo_transformer.h"

#include <cstring>
#include <new>

#include <utility/ut_memory.h>
#include <ir/ir_terms.h>
#include <utility/ut_nomem.h>

#include "folding/folder/rule_installation.h"

_xf_standard_transformer_tvo* mps_new_tvo_xfst(_common_context* common) {
  _memory_context* memory = common->memory;
  void* block = ut_mem_alloc_or_raise(memory, sizeof(_xf_standard_transformer_tvo));
  auto* t = new (block) _xf_standard_transformer_tvo{};
  try {
    // This program gets neither a builtin context nor callback data.
    mps_install_rule_program(t, mps_tvo_program, common, nullptr, nullptr);
  } catch (...) {
    // The installer has cleared the state; the block goes back too.
    ut_mem_free(memory, block);
    throw;
  }
  return t;
}

void mps_delete_tvo_xfst(_memory_context* memory, _xf_standard_transformer_tvo* transformer) {
  if (transformer == nullptr) return;
  mps_xfst_clear(transformer);
  memory->free(memory, transformer);
}

term_node* mps_tvo_transform(_xf_standard_transformer_tvo* transformer, term_node* term) {
  term_node* t = term;
  try {
    mps_xfe_transform(&transformer->engine, &t);
  } catch (...) {
    mps_delete_term_recursively(transformer->term_types.ir, t);
    throw;
  }
  mps_xfpid_reset(&transformer->pattern_ids);
  return t;
}

unsigned int mps_tvo_set_optim_classes(_xf_standard_transformer_tvo* transformer, unsigned int* classes) {
  return mps_xfe_set_classes(&transformer->engine, classes);
}

// With a null table and a count of 0 there is no name to match.
int mps_tvo_get_class_index(const char* name) { return mps_xf_get_class_index_(nullptr, 0, name); }
