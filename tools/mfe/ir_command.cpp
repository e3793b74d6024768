// mfe ir [--utf16] [--goal file|statement|expression] [--path DIR]... [--parfor-dump] FILE
// Translates one file (or P-file) and prints its IR term, then "calls:" and
// the sorted names of the functions it calls, one a line, then one line per
// pragma:
//   pragma LINE:COL TEXT
// With --parfor-dump the lowering of each parfor loop prints its scanner's
// dump to the standard error stream: "classes" and the class of each
// variable of the loop ("NAME: loop", "sliced input", "broadcast", ...),
// then the scanner's lists and every recorded use of each variable.
// Errors and warnings print as mfe check prints them:
//   FILE:LINE:COL: error: MESSAGE [MESSAGE_ID]   (warning: for a warning)
// Exit status: 0 translated (with or without warnings), 1 an error, 2 a usage
// error or a file that could not be read. The translation's host is that of
// tools/mfe/translation.h.
#include <cstdio>
#include <string>
#include <vector>

#include <fl/i18n.h>
#include <ir/ir_term.h>

#include "parallel/parfor_transformer.h"
#include "tools/mfe/commands.h"
#include "tools/mfe/report.h"
#include "tools/mfe/translation.h"

namespace mfe_tool {

namespace {

template <class T>
void print_pragma(const M_token_T<T>& token, LinePlaces<T>& places, bool positions_are_lines) {
  const Place place = positions_are_lines ? Place{static_cast<std::size_t>(token.offset), 1}
                                          : places.at(token.offset);
  std::basic_string<T> comment(token.text, token.length);
  std::string narrow;
  if constexpr (std::is_same_v<T, char>) {
    narrow = comment;
  } else {
    narrow = fl::i18n::to_string(comment);
  }
  std::printf("pragma %zu:%zu %s\n", place.line, place.column, fold_message(narrow).c_str());
}

template <class T>
int print_translation(translated<T>& t) {
  std::printf("%s\ncalls:\n", mps_unparse_term_text(t.context->type_io_context, t.term).c_str());
  for (unsigned long i = 0; i < t.called_count; ++i) {
    std::printf("%s\n", mps_constant_to_name(t.context->type_io_context, t.called[i]));
  }
  LinePlaces<T> places(t.text->data(), t.text->size());
  for (unsigned long i = 0; i < t.pragma_count; ++i) print_pragma(t.pragmas[i], places, t.pcode);
  return 0;
}

}  // namespace

int run_ir(const std::vector<std::string>& args) {
  translation_options options;
  bool dump = false;
  const int usage = parse_translation_options("ir", args, &options, [&dump](const std::string& a) {
    if (a != "--parfor-dump") return false;
    dump = true;
    return true;
  });
  if (usage >= 0) return usage;
  parfor_dump_switch = dump ? 1 : 0;
  return translate_file("ir", options, print_translation<char>, print_translation<char16_t>);
}

}  // namespace mfe_tool
