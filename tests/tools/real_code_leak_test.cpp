// Real code translated in this process, as `mfe check` translates it: the
// sample files of tests/tools/real_code and of examples/, in both widths,
// through the driver with the options and the host answers of the tool's
// translation road (tools/mfe/translation.cpp). IR terms, variables and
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
#include "tools/mfe/builtin_functions.h"
#include "tools/mfe/path_functions.h"
#include "tools/mfe/source_file.h"

namespace {

namespace fs = std::filesystem;

// The tool's answers about names: a function of the standard library, a
// builtin of the IR library or of the host's folding, a file of the
// folders or a name reached through the open imports; no variable.
struct name_host {
  std::vector<fs::path> folders;
  const _type_io_context* type_io = nullptr;
  const _common_context_M_builtin* builtins = nullptr;
};
thread_local const name_host* current_host = nullptr;

template <class T>
std::vector<std::string> open_imports(const _M_to_IR_T<T>* context) {
  std::vector<std::string> imports;
  for (std::uint64_t i = 0; i < context->import_names_count; ++i) {
    imports.emplace_back(m_parser::to_cstring<T>(context->import_names[i]).get());
  }
  return imports;
}

template <class T>
bool is_function(void* data, void* data2, const T* name) {
  const auto* host = static_cast<const name_host*>(data);
  const auto* context = static_cast<const _M_to_IR_T<T>*>(data2);
  const std::string narrow = m_parser::to_cstring<T>(name).get();
  if (mfe_tool::is_builtin_function(narrow)) return true;
  const _constant* c = mps_name_to_constant(host->type_io, narrow.c_str());
  if (c != nullptr && mps_builtin_signature_of(host->builtins, c) != nullptr) return true;
  if (mfehost::array::is_evaluated_builtin(narrow.c_str())) return true;
  if (mfe_tool::is_path_function(host->folders, narrow)) return true;
  return context->import_names_count != 0 &&
         !mfe_tool::resolve_imported_name(host->folders, open_imports(context), narrow).empty();
}

template <class T>
const T* find_class(unsigned long import_count, const T* const* imports, const T* name, int) {
  static thread_local std::basic_string<T> found;
  std::vector<std::string> names;
  for (unsigned long i = 0; i < import_count; ++i) names.emplace_back(m_parser::to_cstring<T>(imports[i]).get());
  const std::string full =
      mfe_tool::resolve_imported_name(current_host->folders, names, m_parser::to_cstring<T>(name).get());
  if (full.empty()) return nullptr;
  found.assign(full.begin(), full.end());
  return found.c_str();
}

template <class T>
bool no_variable(void*, const T*) {
  return false;
}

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
  name_host host;
  host.folders = mfe_tool::host_folders(path.string(), {});
  host.type_io = context->type_io_context;
  host.builtins = context->builtin_context;
  current_host = &host;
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
                              nullptr, nullptr, &is_function<T>, &host, context, &find_class<T>, &no_variable<T>,
                              nullptr, 0, nullptr, false);
  } catch (const fl::except::IMsgIDException& e) {
    ADD_FAILURE() << e.GetID() << ": " << e.what();
  }
  current_host = nullptr;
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
