// mfe fold [--utf16] [--goal file|statement|expression] [--path DIR]... [--tvo] FILE
// Translates one file as mfe ir does, folds its IR with the M folder (the
// classes of all array constants, conditionals and integer for loops, for
// the old engine) and prints
//   before:         the IR as translated
//   after:          the IR folded
//   tvo:            with --tvo, the folded IR rewritten for the newer engine
//   rules:          one line per rule applied: its count and its name
// (with --tvo, "tvo rules:" and the TVO program's rules follow). Errors of
// the code print as mfe check prints them; exit status 0 folded, 1 an error,
// 2 a usage error or a file that could not be read.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <fl/scope_guard.h>
#include <ir/ir_term.h>

#include "folding/folder/m_folder.h"
#include "folding/folder/tvo_transformer.h"
#include "tools/mfe/commands.h"
#include "tools/mfe/report.h"
#include "tools/mfe/translation.h"

namespace mfe_tool {

namespace {

// The classes the fold runs with.
std::vector<unsigned> fold_classes() {
  std::vector<unsigned> selection(mps_folder_get_num_classes(), 0);
  for (const char* name :
       {"fold_mxarrays", "optimize_conditionals", "optimize_integer_for_loops", "on_for_orvant_off_for_tvo"}) {
    selection[static_cast<unsigned>(mps_folder_get_class_index(name))] = 1;
  }
  return selection;
}

template <class T>
int fold_translation(translated<T>& t, bool tvo) {
  _M_to_IR_T<T>* context = t.context;
  const _type_io_context* type_io = context->type_io_context;
  std::printf("before:\n%s\n", mps_unparse_term_text(type_io, t.term).c_str());
  M_folder_struct folder{};
  try {
    mps_xf_initialize_M_folder(&folder, context->builtin_context, context->constant_string_annotations, 0, 0);
    fl::util::scope_guard clear([&folder] { mps_xf_clear_M_folder(&folder); });
    const char* source = nullptr;
    if constexpr (std::is_same_v<T, char>) source = t.text->c_str();
    // A failing fold deletes the term it was given.
    term_node* input = t.term;
    t.term = nullptr;
    std::vector<unsigned> classes = fold_classes();
    t.term = mps_xf_fold_mf_term(&folder, input, source, nullptr, classes.data());
    std::printf("after:\n%s\n", mps_unparse_term_text(type_io, t.term).c_str());
    if (tvo) {
      input = t.term;
      t.term = nullptr;
      t.term = mps_tvo_transform(&folder, input, nullptr);
      std::printf("tvo:\n%s\n", mps_unparse_term_text(type_io, t.term).c_str());
    }
    std::printf("rules:\n");
    mps_xf_transformation_report(&folder, false);
    if (tvo) {
      std::printf("tvo rules:\n");
      mps_xfdbg_transformation_report(&folder.state->tvo->debug, false, stdout);
    }
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "mfe fold: %s\n", e.what());
    return kFileError;
  }
  return 0;
}

}  // namespace

int run_fold(const std::vector<std::string>& args) {
  translation_options options;
  bool tvo = false;
  const int usage = parse_translation_options("fold", args, &options, [&tvo](const std::string& a) {
    if (a != "--tvo") return false;
    tvo = true;
    return true;
  });
  if (usage >= 0) return usage;
  return translate_file(
      "fold", options, [tvo](translated<char>& t) { return fold_translation(t, tvo); },
      [tvo](translated<char16_t>& t) { return fold_translation(t, tvo); });
}

}  // namespace mfe_tool
