#pragma once

// The road of the commands that translate one file: options, the host the
// translation asks about names, the translation itself and its messages.
// What a command does with the translated term is its own (mfe ir prints
// it, mfe fold folds it).

#include <functional>
#include <string>
#include <vector>

#include "frontend/parser/parser.h"
#include "m2ir/context.h"
#include "tools/mfe/source_file.h"

namespace mfe_tool {

struct translation_options {
  bool utf16 = false;
  ParserGoal goal = kGoalFile;
  std::vector<std::string> folders;  // where function files are looked up
  std::string path;
};

// Reads [--utf16] [--goal file|statement|expression] [--path DIR]... FILE;
// `extra` is offered every other argument first and returns whether it took
// it. Returns -1 when the options are complete, else the usage status.
int parse_translation_options(const char* command, const std::vector<std::string>& args,
                              translation_options* options, const std::function<bool(const std::string&)>& extra);

// A translated file: the context, the term (owned by the road; a command may
// replace it with what it made of it), the called functions, the pragmas
// and the text.
template <class T>
struct translated {
  _M_to_IR_T<T>* context;
  term_node* term;
  unsigned long called_count;
  _constant** called;
  unsigned long pragma_count;
  M_token_T<T>* pragmas;
  const std::basic_string<T>* text;
  bool pcode;
};
template <class T>
using translation_user = std::function<int(translated<T>&)>;

// Reads FILE, translates it (as UTF-16 with --utf16) and hands the result to
// the user, whose status is the command's. Errors and warnings print as mfe
// check prints them (report.h); exit status 1 for an error of the code, 2
// for a file that cannot be read.
int translate_file(const char* command, const translation_options& options, const translation_user<char>& narrow,
                   const translation_user<char16_t>& wide);
// The same for a file already read.
int translate_source(const char* command, const translation_options& options, SourceFile& source,
                     const translation_user<char>& narrow, const translation_user<char16_t>& wide);

}  // namespace mfe_tool
