#pragma once

#include <string>
#include <vector>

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
// mfe fold: translates one file and folds its IR.
int run_fold(const std::vector<std::string>& args);
// Reads a whole file; false when it cannot be read. A leading UTF-8
// byte-order mark is dropped: it is no character of the source.
bool read_source_file(const std::string& path, std::string* bytes);
// Prints "mfe COMMAND: MESSAGE" and returns the usage exit status 2.
int usage_error(const char* command, const std::string& message);
// The text with its line ends turned into spaces.
std::string fold_newlines(std::string text);
// Hands a file's bytes to the parser as its text (converted to UTF-16 for a
// UTF-16 parser); `text` and `name` keep the text and file name, NUL-terminated,
// for as long as the parser reads them.
template <class T>
void give_parser_file(MPARSER_T<T>& parser, const std::string& path, const std::string& bytes, int goal,
                      std::basic_string<T>& text, std::basic_string<T>& name);
// Whether the file is read as a P-file (its name ends in .p or .P).
bool is_pfile_path(const std::string& path);
// Prints FILE:LINE:COL: error: MESSAGE [ID] for the parser's pending error
// at its error position; a message that starts with the location prefix of
// that position loses it.
template <class T>
void print_error_line(MPARSER_T<T>& parser, const std::string& path, const T* text, std::string message,
                      const std::string& id);
// mfe ir: prints the IR term of one file, its called functions and pragmas.
int run_ir(const std::vector<std::string>& args);
// Parses a file's bytes with `goal` (see give_parser_file); the tree, or null
// after printing the error as FILE:LINE:COL: error: MESSAGE [ID] on stdout.
template <class T>
const _M_parse_tree_T<T>* parse_or_report(MPARSER_T<T>& parser, const std::string& path, const std::string& bytes,
                                          int goal, std::basic_string<T>& text, std::basic_string<T>& name);
}  // namespace mfe_tool
