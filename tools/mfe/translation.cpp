// The translation road shared by mfe ir, mfe fold and mfe check; the host's
// answers about names are those of name_host.h.
#include "tools/mfe/translation.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <array/mx_errors.h>
#include <fl/except.h>
#include <fl/scope_guard.h>
#include <ir/ir_term.h>
#include <utility/ut_memory.h>
#include <utility/ut_warning.h>

#include "diagnostics/doclink.h"
#include "frontend/text/text_utils.h"
#include "m2ir/driver.h"
#include "m2ir/front_end_contexts.h"
#include "tools/mfe/commands.h"
#include "tools/mfe/name_host.h"
#include "tools/mfe/path_functions.h"
#include "tools/mfe/report.h"

namespace mfe_tool {

namespace {

// The line and column in a location text "File: F Line: L Column: C".
void parse_location(const std::string& location, unsigned long* line, unsigned long* column) {
  *line = 1;
  *column = 1;
  // The last match is used, so a file name that itself contains " Line: " does not mislead the
  // scan.
  const std::size_t at = location.rfind(" Line: ");
  if (at == std::string::npos) return;
  unsigned long l = 0, c = 0;
  // One converted number is enough: "File: a.m Line: 3" leaves c at 0 and gives 3:1, while "File:
  // a.m Line: 3 Column: 7" gives 3:7.
  if (std::sscanf(location.c_str() + at, " Line: %lu Column: %lu", &l, &c) >= 1) {
    *line = l != 0 ? l : 1;
    *column = c != 0 ? c : 1;
  }
}

// Prints a message of the translation, placed by its location argument, its
// column counted in characters of the text `places` indexes (null for a
// P-file, whose locations hold lines only).
template <class T>
void print_message(const std::string& path, const char* kind, const resource_core::BaseMsgID& id,
                   std::string message, LinePlaces<T>* places) {
  // Stays empty when the message has no arguments or its first is not a string; the message is
  // then placed at 1:1.
  std::string location;
  const auto& args = id.arguments();
  if (!args.empty()) {
    if (const auto* s = boost::get<std::string>(&args[0])) location = *s;
  }
  // The text may open with the same location, which the printed line already gives as path, line
  // and column.
  if (!location.empty() && message.compare(0, location.size(), location) == 0) message.erase(0, location.size());
  unsigned long line, column;
  parse_location(location, &line, &column);
  // The location counts units, the output characters. On a UTF-8 line "é = 1" the equals sign is
  // at byte column 4, since é takes two bytes, and is printed as column 3.
  const Place place = places != nullptr ? places->at_line_column(line, column) : Place{line, 1};
  std::printf("%s:%zu:%zu: %s: %s [%s]\n", path.c_str(), place.line, place.column, kind,
              fold_message(message).c_str(), id.getName().c_str());
}

// Carries one file through a fresh set of contexts: host, text, warning handler, conversion, then
// the command's function. The guards run in reverse order of declaration on every way out, so the
// translation's outputs go first and the contexts they depend on go last. Moving a declaration
// changes that order.
template <class T>
int translate(const translation_options& options, SourceFile& source, const translation_user<T>& use) {
  _memory_context* memory = utGetMemoryContext();
  _M_front_end_contexts_T<T>* contexts = mps_new_M_front_end_contexts<T>(memory, utGetWarningContext());
  fl::util::scope_guard release_contexts([contexts] { mps_delete_M_front_end_contexts(contexts); });
  _M_to_IR_T<T>* context = contexts->M_to_IR_ptr;
  context->warnings_enabled = true;
  mps_set_M_to_IR_option(context, mir_option_compiler_pragmas, 1);

  // Filled from the context, so it comes after it; being declared later, it is also destroyed
  // before the contexts are released.
  name_host host;
  host.folders = host_folders(options.path, options.folders);
  host.type_io = context->type_io_context;
  host.builtins = context->builtin_context;
  const host_scope current(host);

  // The text must outlive the conversion and the command's function: places indexes it and the
  // result carries a pointer to it.
  std::basic_string<T> text;
  if (const std::optional<std::size_t> bad = take_text(source, text)) {
    print_bad_text(source, *bad);
    return kFileError;
  }
  const std::basic_string<T> file = parser_file_name<T>(options.path);
  // The code is named after the file without folder and extension: "lib/foo.m" becomes "foo".
  const std::string stem = std::filesystem::path(options.path).stem().string();
  const T* code_name = context->intern_name(std::basic_string<T>(stem.begin(), stem.end()).c_str());
  const bool pcode = source.pfile;
  LinePlaces<T> text_places(text.data(), text.size());
  LinePlaces<T>* const places = pcode ? nullptr : &text_places;

  // The handler refers to locals of this call, so it must not stay installed after the return; the
  // guard below takes it off even when an exception passes.
  mfehost::array::set_warning_handler([&](const resource_core::BaseMsgID& id) {
    print_message(options.path, "warning", id, mps_stringFromMsgID(id), places);
  });
  fl::util::scope_guard restore_warnings([] { mfehost::array::set_warning_handler({}); });

  bool is_script = false;
  unsigned long position_count = 0, pragma_count = 0, called_count = 0;
  unsigned long* positions = nullptr;
  M_token_T<T>* pragmas = nullptr;
  _constant** called = nullptr;
  term_node* term = nullptr;
  // Captures by reference, so it releases what the variables hold at exit, not the nulls they hold
  // now. That covers outputs filled in before a throw as well as a term replaced by the command.
  fl::util::scope_guard release_outputs(
      [&] { mir_release_translation(context, term, positions, pragmas, called_count, called); });
  try {
    // The size is in units of T, not bytes. The host is handed over together with the callbacks
    // that answer questions about names.
    term = convert_M_to_IR<T>(&is_script, nullptr, &position_count, &positions, &pragma_count, &pragmas, &called_count,
                              &called, nullptr, context, code_name, file.c_str(),
                              reinterpret_cast<const mir_source_unit<T>*>(text.c_str()), text.size(), options.goal, 0,
                              nullptr, nullptr, &host_is_function<T>, &host, context, &host_find_class<T>, &host_no_variable<T>, nullptr, 0,
                              nullptr, pcode);
  } catch (const fl::except::IMsgIDException& e) {
    auto& parser = static_cast<MPARSER_T<T>&>(*context->parser);
    // Errors of the parser are placed from the parser's own state and the text; other errors carry
    // their location as an argument of the message, like warnings.
    if (parser.in_error_mode()) {
      print_parser_error(parser, options.path, text, e.what(), e.GetID());
    } else {
      print_message(options.path, "error", e.GetBaseMsgIDObj(), e.what(), places);
    }
    std::fflush(stdout);
    return kFileError;
  }
  translated<T> result{context, term, called_count, called, pragma_count, pragmas, &text, pcode};
  const int status = use(result);
  // The command may have put another term in the result. Copying it back makes release_outputs
  // free that one; other pointers changed in the result are not copied back.
  term = result.term;
  std::fflush(stdout);
  return status;
}

}  // namespace

// Goes through the arguments once, storing as it goes, so options may stand before or after FILE.
// Since -1 means complete, a caller goes on only on that value and otherwise returns the status.
int parse_translation_options(const char* command, const std::vector<std::string>& args,
                              translation_options* options, const std::function<bool(const std::string&)>& extra) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only arguments in option position are offered here; the values of --goal and --path are
    // consumed below and never reach extra.
    if (extra && extra(a)) continue;
    if (a == "--utf16") {
      options->utf16 = true;
    } else if (a == "--goal") {
      // Steps onto the value; when --goal is the last argument, i reaches the size and the value
      // is missing.
      if (++i == args.size()) return usage_error(command, "--goal needs file, statement or expression");
      const std::string& g = args[i];
      if (g == "file") {
        options->goal = kGoalFile;
      } else if (g == "statement") {
        options->goal = kGoalStatements;
      } else if (g == "expression") {
        options->goal = kGoalExpression;
      } else {
        return usage_error(command, "unknown goal '" + g + "' (file, statement or expression)");
      }
    } else if (a == "--path") {
      if (++i == args.size()) return usage_error(command, "--path needs a folder");
      // Repeated --path options add up, in the order given.
      options->folders.push_back(args[i]);
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is one character long, so it is not taken for an option but for the FILE.
      return usage_error(command, "unknown option '" + a + "'");
    } else if (!options->path.empty()) {
      return usage_error(command, "takes one FILE");
    } else {
      options->path = a;
    }
  }
  if (options->path.empty()) return usage_error(command, "missing FILE");
  return -1;
}

// Of the two functions only one is called, narrow or wide, depending on --utf16 and on whether the
// file is a P-file; both must therefore do the same work.
int translate_file(const char* command, const translation_options& options, const translation_user<char>& narrow,
                   const translation_user<char16_t>& wide) {
  SourceFile source;
  if (!read_or_report(command, options.path, &source)) return kUsageError;
  return translate_source(command, options, source, narrow, wide);
}

int translate_source(const char* command, const translation_options& options, SourceFile& source,
                     const translation_user<char>& narrow, const translation_user<char16_t>& wide) {
  try {
    // P-files hold 8-bit text only.
    return options.utf16 && !source.pfile ? translate<char16_t>(options, source, wide)
                                                 : translate<char>(options, source, narrow);
  } catch (const fl::except::IMsgIDException& e) {
    // The contexts themselves could not be made.
    std::fprintf(stderr, "mfe %s: %s [%s]\n", command, fold_message(e.what()).c_str(), e.GetID().c_str());
    return kUsageError;
  } catch (const std::exception& e) {
    // Other standard exceptions that leave translate, such as a failed allocation or one thrown by
    // the command's function, end here.
    std::fprintf(stderr, "mfe %s: %s\n", command, e.what());
    return 1;
  }
}

}  // namespace mfe_tool
