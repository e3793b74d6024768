#pragma once

#include <string>
#include <vector>

#include "tools/mfe/source_file.h"

template <class T>
class MPARSER_T;
template <class T>
struct _M_parse_tree_T;

namespace mfe_tool {
// Prints the library's version and build date.
int print_version();
// mfe pcode FILE.m... [-o OUT]: writes P-files.
int run_pcode(const std::vector<std::string>& args);
// mfe tokens [--utf16] FILE...: the lexer's tokens of each file, one a line.
int run_tokens(const std::vector<std::string>& args);
// mfe parse: prints the tree of one file.
int run_parse(const std::vector<std::string>& args);
// mfe check: one line per syntax error of each file.
int run_check(const std::vector<std::string>& args);
// mfe classdef [--utf16] FILE: the class object system calls of a class file.
int run_classdef(const std::vector<std::string>& args);
// mfe ir: prints the IR term of one file, its called functions and pragmas.
int run_ir(const std::vector<std::string>& args);
// mfe fold: translates one file and folds its IR.
int run_fold(const std::vector<std::string>& args);


// Parses a file with `goal`. The file's text goes to `text` in the parser's
// width (see take_text) and its name to `name`; both stay, NUL-terminated,
// for as long as the parser reads them. Returns the tree, or null after
// printing the error (report.h): the parser's own error at its place, text
// that cannot be converted, or an error of the whole file.
template <class T>
const _M_parse_tree_T<T>* parse_or_report(MPARSER_T<T>& parser, SourceFile& file, int goal,
                                          std::basic_string<T>& text, std::basic_string<T>& name);

// Prints the parser's pending error (or an error it raised at once, with
// that exception's message and ID) at the parser's error position in
// `text`, the text it parsed. A message that starts with the location
// prefix of that position loses it: the line gives the place instead.
template <class T>
void print_parser_error(MPARSER_T<T>& parser, const std::string& path, const std::basic_string<T>& text,
                        std::string message, const std::string& id);
}  // namespace mfe_tool
