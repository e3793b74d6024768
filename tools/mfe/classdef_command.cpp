// mfe classdef [--utf16] FILE
// Parses a class definition file and prints what the parser declared to the
// class object system, one call a line: the operation, then its arguments,
// tab-separated, texts as given ("<null>" for none, lists as [a,b]). Then,
// after a line "--", the functions of the class file as the parser hands
// them on (methods, generated constructor and forwarding function, local
// functions), one header a line. A syntax or class error is printed as
// `mfe check` prints it, followed by the calls made until then.
// Exit status: 0 the file parsed, 1 it had an error, 2 a usage error or a
// file that could not be read.
#include <cstdio>
#include <string>

#include <fl/i18n.h>
#include <kobs/call_log.h>

#include "frontend/parser/parser.h"
#include "frontend/text/text_utils.h"
#include "tools/mfe/commands.h"
#include "tools/mfe/report.h"

namespace mfe_tool {
namespace {

template <class T>
std::string narrow_text(const T* text) {
  if (text == nullptr) return {};
  const m_parser::to_cstring<T> n(text);
  return n.get() ? n.get() : "";
}

template <class T>
std::string leaf_name(const _M_parse_tree_T<T>& node) {
  return node.is_leaf() ? narrow_text(node.leaf.text) : "?";
}

// The names of an argument list (an IdList, or a lone name), comma-joined.
template <class T>
std::string names_of(const _M_parse_tree_T<T>& list) {
  if (list.is_leaf()) return leaf_name(list);
  std::string out;
  for (std::int32_t i = 0; list.has_children() && i < list.node.count; ++i) {
    if (i > 0) out += ", ";
    out += leaf_name(list.node.children[i]);
  }
  return out;
}

// "function [a, b] = name(x, y)" for a ClosedFcnDef of seven children.
template <class T>
std::string header_of(const _M_parse_tree_T<T>& definition) {
  const _M_parse_tree_T<T>* part = definition.node.children;
  std::string out = "function ";
  const auto& outputs = part[1];
  if (outputs.is_list_of(FcnManyOutputs) && outputs.node.count >= 2) {
    out += "[" + names_of(outputs.node.children[1]) + "] = ";
  } else if (!outputs.is_list_of(FcnNoOutputs) && outputs.has_children()) {
    out += leaf_name(outputs.node.children[0]) + " = ";
  }
  out += leaf_name(part[2]);
  const auto& inputs = part[3];
  if (inputs.is_list_of(FcnInputs) && inputs.node.count >= 2) out += "(" + names_of(inputs.node.children[1]) + ")";
  return out;
}

template <class T>
void print_functions(const _M_parse_tree_T<T>& root) {
  if (!root.has_children()) return;
  const auto& list = root.node.children[0];
  for (std::int32_t i = 0; list.has_children() && i < list.node.count; ++i) {
    const auto& statement = list.node.children[i];
    if (!statement.is_list_of(NonExprStmt) || !statement.has_children()) continue;
    const auto& definition = statement.node.children[0];
    if (definition.is_list_of(ClosedFcnDef) && definition.node.count == 7) {
      std::printf("%s\n", header_of(definition).c_str());
    }
  }
}

void print_calls() {
  for (const kobs::Call& call : kobs::fake::calls()) std::printf("%s\n", call.line().c_str());
}

template <class T>
int declare_class(SourceFile& file) {
  MPARSER_T<T> parser(utGetMemoryContext(), utGetWarningContext());
  std::basic_string<T> text, name;
  kobs::fake::reset();
  const _M_parse_tree_T<T>* tree = parse_or_report(parser, file, kGoalFile, text, name);
  print_calls();
  if (tree == nullptr) {
    std::fflush(stdout);
    return kFileError;
  }
  std::printf("--\n");
  print_functions(*tree);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int run_classdef(const std::vector<std::string>& args) {
  bool utf16 = false;
  std::string path;
  for (const std::string& a : args) {
    if (a == "--utf16") {
      utf16 = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return usage_error("classdef", "unknown option '" + a + "'");
    } else if (path.empty()) {
      path = a;
    } else {
      return usage_error("classdef", "one FILE only");
    }
  }
  if (path.empty()) return usage_error("classdef", "missing FILE");
  SourceFile file;
  if (!read_or_report("classdef", path, &file)) return kUsageError;
  // P-files hold 8-bit text only: the narrow parser reads them.
  const bool wide = utf16 && !file.pfile;
  try {
    return wide ? declare_class<char16_t>(file) : declare_class<char>(file);
  } catch (const fl::except::IUserException& e) {
    // The parser itself could not be made.
    std::fflush(stdout);
    std::fprintf(stderr, "mfe classdef: %s [%s]\n", fold_message(e.what()).c_str(), e.GetID().c_str());
    return kUsageError;
  }
}

}  // namespace mfe_tool
