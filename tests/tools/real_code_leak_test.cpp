// Real code translated in this process, as `mfe check` translates it: the
// sample files of tests/tools/real_code and of examples/, in both widths,
// through the driver with the options of the tool's translation road and
// its answers about names (tools/mfe/name_host.h). IR terms, variables and
// constants come from pools that go with their context, so a leak in the
// tool's own process would not show; here every file must translate, and
// once its outputs are released no term or variable may be alive, and
// once the translation context is cleared no constant nor memory block.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <array/mx_builtins.h>
#include <array/mx_errors.h>
#include <fl/except.h>
#include <ir/ir_term.h>

#include "frontend/text/text_utils.h"
#include "m2ir/driver.h"
#include "tests/m2ir/translation_world.h"
#include "tools/mfe/name_host.h"
#include "tools/mfe/path_functions.h"
#include "tools/mfe/source_file.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> m_files(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".m") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Translates the file at `path` in a translation world of its own; the
// world's end checks that nothing outlived the clearing of its contexts.
template <class T>
void translate_and_release(const fs::path& path) {
  SCOPED_TRACE(path.string() + (sizeof(T) == 1 ? " (UTF-8)" : " (UTF-16)"));
  mfe_tool::SourceFile source;
  std::string why;
  ASSERT_TRUE(mfe_tool::read_source_file(path.string(), &source, &why)) << why;
  std::basic_string<T> text;
  ASSERT_FALSE(mfe_tool::take_text(source, text).has_value());

  m2irtest::translation_world<T> w;
  _M_to_IR_T<T>* context = w.context;
  mps_set_M_to_IR_option(context, mir_option_compiler_pragmas, 1);
  mfe_tool::name_host host;
  host.folders = mfe_tool::host_folders(path.string(), {});
  host.type_io = context->type_io_context;
  host.builtins = context->builtin_context;
  const mfe_tool::host_scope current(host);
  const std::basic_string<T> file = mfe_tool::parser_file_name<T>(path.string());
  const std::string stem = path.stem().string();
  const T* code_name = w.name(stem);

  bool is_script = false;
  unsigned long position_count = 0, pragma_count = 0, called_count = 0;
  unsigned long* positions = nullptr;
  M_token_T<T>* pragmas = nullptr;
  _constant** called = nullptr;
  term_node* term = nullptr;
  try {
    term = convert_M_to_IR<T>(&is_script, nullptr, &position_count, &positions, &pragma_count, &pragmas,
                              &called_count, &called, nullptr, context, code_name, file.c_str(),
                              reinterpret_cast<const mir_source_unit<T>*>(text.c_str()), text.size(), kGoalFile, 0,
                              nullptr, nullptr, &mfe_tool::host_is_function<T>, &host, context,
                              &mfe_tool::host_find_class<T>, &mfe_tool::host_no_variable<T>, nullptr, 0, nullptr,
                              false);
  } catch (const fl::except::IMsgIDException& e) {
    ADD_FAILURE() << e.GetID() << ": " << e.what();
  }
  EXPECT_NE(term, nullptr);
  mir_release_translation(context, term, positions, pragmas, called_count, called);
  const mps_live_counts live = mps_ir_live_counts(w.ir());
  EXPECT_EQ(live.terms, 0) << "live terms once the outputs are released";
  EXPECT_EQ(live.variables, 0) << "live variables once the outputs are released";
}

TEST(RealCodeInProcess, EveryFileLeavesNoIrObjectAliveInEitherWidth) {
  const fs::path source = MFE_SOURCE_DIR;
  std::vector<fs::path> files = m_files(source / "tests/tools/real_code");
  const std::vector<fs::path> examples = m_files(source / "examples");
  files.insert(files.end(), examples.begin(), examples.end());
  ASSERT_GT(files.size(), 40u);
  mfehost::array::clear_recorded_warnings();
  for (const fs::path& f : files) {
    translate_and_release<char>(f);
    translate_and_release<char16_t>(f);
  }
  mfehost::array::clear_recorded_warnings();
}

}  // namespace
