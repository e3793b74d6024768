// The M folder's entry points: installation, folds, transforms, reports
// and the optimisation classes.

#include "folding/folder/m_folder.h"

#include <cstdio>
#include <cstring>
#include <new>

#include <fl/scope_guard.h>
#include <ir/ir_terms.h>
#include <ir/ir_unparse.h>
#include <utility/ut_memory.h>
#include <utility/ut_nomem.h>

#include "folding/folder/folder_messages.h"
#include "folding/folder/rule_installation.h"
#include "folding/folder/tvo_transformer.h"

namespace {

// The number of optimisation classes of the M folder.
constexpr unsigned int kClassCount = 8;
// The unparser's option for a folded term printed at verbose levels.
constexpr unsigned kVerbosePrintOptions = mps_unparse_newline;

_xf_engine_folder* engine_of(M_folder_struct* folder) { return &folder->state->engine->engine; }

// The mask of the classes named, over the classes the engine holds.
std::uint32_t mask_of(const _xf_engine_folder* e, std::initializer_list<const char*> names) {
  // One flag per class, so a name listed twice counts once.
  unsigned int selection[kClassCount] = {};
  for (const char* name : names) {
    const int i = mps_xf_get_class_index_(e->class_names, e->class_count, name);
    // A name the engine doesn't know gives a negative index and is skipped without an error.
    if (i >= 0 && static_cast<unsigned>(i) < kClassCount) selection[i] = 1;
  }
  std::uint32_t mask = 0;
  for (std::uint32_t i = 0; i < e->class_count && i < kClassCount; ++i) {
    if (selection[i] != 0) mask |= e->class_masks[i];
  }
  return mask;
}

// Shared by both fold entry points, which choose the engine's classes before calling it. The
// source pointers are put in the callback context and stay there until the next fold overwrites
// them.
term_node* fold(M_folder_struct* folder, term_node* term, const char* source, const unsigned char* source_map) {
  mps_folder_state* s = folder->state;
  s->callback_context->source = source;
  s->callback_context->source_map = source_map;
  // The engine works through the address of this local, so it can replace the root, and the
  // handler below deletes the current root instead of the one passed in.
  term_node* t = term;
  try {
    mps_xfe_transform(engine_of(folder), &t);
  } catch (...) {
    // The root may have been replaced already: the term is the folder's now.
    mps_delete_term_recursively(s->callback_context->common->ir, t);
    throw;
  }
  if (folder->verbose != 0) {
    const _common_context* common = s->callback_context->common;
    mps_unparse_term(common->ir, common->type_io, std::fputs, stderr, t, kVerbosePrintOptions);
  }
  // Runs after each completed fold; mps_xf_clear_term_type_annotations does the same reset on
  // request.
  mps_xfpid_reset(&s->engine->pattern_ids);
  return t;
}

}  // namespace

int mps_initialize_folder_messages(_memory_context* memory) { return mps_initialize_lex_messages(memory); }

// Builds the state in one block, then the TVO transformer, then the M engine. The class masks come
// last because they read tables that the rule installation fills in.
void mps_xf_initialize_M_folder(M_folder_struct* folder, _common_context_M_builtin* builtins,
                                _annotation_table* annotations, std::uint64_t host_value, int level) {
  _common_context* common = builtins->common;
  _memory_context* memory = common->memory;
  mps_initialize_lex_messages(memory);
  // The undo writes this snapshot back, so the handle's fields may be changed freely before the
  // last step.
  const M_folder_struct before = *folder;
  void* block = ut_mem_alloc_or_raise(memory, sizeof(mps_folder_state));
  // The braces zero the block: the installer expects a zeroed state, and the undo may run while
  // `tvo` is still null.
  auto* s = new (block) mps_folder_state{};
  // A failure from here on gives back what was made and leaves the handle as it was.
  fl::util::scope_guard undo([&] {
    // If the rule installation itself fails, its own guard has already cleared this state, so
    // clearing must stay repeatable.
    mps_xfst_clear(&s->engine_state);
    mps_delete_tvo_xfst(memory, s->tvo);
    ut_mem_free(memory, block);
    *folder = before;
  });
  // These pointers lead back into the same block, so the state must not be moved or copied to
  // another address.
  s->engine = &s->engine_state;
  s->callback_context = &s->callbacks;
  folder->state = s;
  folder->builtins = builtins;
  // Level 2 gives 1; levels 1 and 0 give 0.
  folder->verbose = level > 1 ? 1 : 0;
  s->tvo = mps_new_tvo_xfst(common);
  folder->host_value = host_value;
  // The address of these callbacks is handed to the installer as the client. The source pointers
  // stay null until the first fold.
  s->callbacks = _fold_constant_function{&s->engine_state.engine, common, builtins, annotations, nullptr, nullptr,
                                         host_value};
  mps_install_rule_program(&s->engine_state, mps_m_folder_program, common, builtins, s->callback_context);
  const _xf_standard_transformer& e = s->engine_state;
  if (level >= 2) {
    dump_pid_descendants(memory, e.pattern_ids.splits[2], e.pattern_ids.descendants, e.pattern_ids.splits,
                         e.pattern_ids.strings);
  }
  mps_xfst_set_verbosity(&s->engine_state, level);
  folder->all_array_mask = mask_of(&e.engine, {"fold_mxarrays", "on_for_orvant_off_for_tvo"});
  folder->scalar_array_mask = mask_of(&e.engine, {"fold_scalar_mxarrays", "on_for_orvant_off_for_tvo"});
  // Anything that throws before this point still triggers the undo.
  undo.dismiss();
}

// A second call finds a null state and has nothing to free.
void mps_xf_clear_M_folder(M_folder_struct* folder) {
  if (mps_folder_state* s = folder->state) {
    // Fetched before the callbacks' context pointers are nulled below, since both the transformer
    // and the block are freed through it.
    _memory_context* memory = s->callbacks.common->memory;
    // The report reads the engine's debug data, so it has to come before the clear.
    if (folder->verbose != 0) mps_xfdbg_report_unused_arcs(&s->engine_state.debug, mps_m_folder_program.arc_lists);
    mps_xfst_clear(&s->engine_state);
    if (s->tvo != nullptr) {
      mps_delete_tvo_xfst(memory, s->tvo);
      s->tvo = nullptr;
    }
    s->callbacks.engine = nullptr;
    s->callbacks.common = nullptr;
    s->callbacks.builtins = nullptr;
    s->callbacks.annotations = nullptr;
    ut_mem_free(memory, s);
    folder->state = nullptr;
  }
  folder->builtins = nullptr;
}

term_node* mps_xf_fold_mf_term(M_folder_struct* folder, term_node* term, const char* source,
                               const unsigned char* source_map, bool all_array_constants) {
  // The masks were worked out at installation, so choosing between them needs no lookup by name.
  mps_xfe_set_class_mask(engine_of(folder), all_array_constants ? folder->all_array_mask : folder->scalar_array_mask);
  return fold(folder, term, source, source_map);
}

term_node* mps_xf_fold_mf_term(M_folder_struct* folder, term_node* term, const char* source,
                               const unsigned char* source_map, unsigned int* classes) {
  mps_xfe_set_classes(engine_of(folder), classes);
  return fold(folder, term, source, source_map);
}

term_node* mps_tvo_transform(M_folder_struct* folder, term_node* term, unsigned int* classes) {
  mps_tvo_set_optim_classes(folder->state->tvo, classes);
  return mps_tvo_transform(folder->state->tvo, term);
}

void mps_xf_clear_term_type_annotations(M_folder_struct* folder) { mps_xfpid_reset(&folder->state->engine->pattern_ids); }

// Changes the engine's verbosity only; `folder->verbose`, set at installation, still decides
// whether folded terms are printed.
void mps_xf_set_verbose(M_folder_struct* folder, int level) { mps_xfst_set_verbosity(folder->state->engine, level); }

void mps_xf_transformation_report(M_folder_struct* folder, bool reset) {
  mps_xfdbg_transformation_report(&folder->state->engine->debug, reset);
}

int mps_folder_count_unused_arcs(M_folder_struct* folder) {
  return mps_xfdbg_report_unused_arcs(&folder->state->engine->debug, mps_m_folder_program.arc_lists);
}

unsigned int mps_folder_get_num_classes() { return kClassCount; }

// Looks in the program's static table, so no installed folder is needed.
int mps_folder_get_class_index(const char* name) {
  return mps_xf_get_class_index_(mps_m_folder_program.class_names, kClassCount, name);
}

const char* mps_folder_get_class_name(unsigned int i) {
  return i < kClassCount ? mps_m_folder_program.class_names[i] : nullptr;
}

std::uint64_t mps_folder_get_class_help(unsigned int i) {
  return i < kClassCount ? mps_m_folder_program.help_codes[i] : 0;
}
