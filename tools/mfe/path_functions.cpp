#include "tools/mfe/path_functions.h"

#include <cctype>
#include <fstream>
#include <string_view>
#include <system_error>

#include "tools/mfe/class_properties.h"

namespace mfe_tool {

namespace {

// A plain M name: a letter, then letters, digits and underscores.
bool is_plain_name(std::string_view name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// Whether the source file at `path` defines a class: its first word of code
// (after blank lines and % comments) is `classdef`. A P-file is not read.
bool defines_class(const std::filesystem::path& path) {
  if (path.extension() != ".m") return false;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(" \t\r\xEF\xBB\xBF");
    if (start == std::string::npos || line[start] == '%') continue;
    const std::string_view code = std::string_view(line).substr(start);
    constexpr std::string_view keyword = "classdef";
    return code.substr(0, keyword.size()) == keyword &&
           (code.size() == keyword.size() || !std::isalnum(static_cast<unsigned char>(code[keyword.size()])));
  }
  return false;
}

// The code file of `name` in `folder`, or an empty path.
std::filesystem::path code_file(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  for (const char* extension : {".m", ".p"}) {
    std::filesystem::path file = folder / (name + extension);
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return {};
}

// The file that defines `name` (plain or dotted) in the folders: the
// constructor of its class folder, or its own file; empty when none does.
struct CodeFile {
  std::filesystem::path path;
  bool in_class_folder = false;
  bool found() const { return !path.empty(); }
  bool defines_a_class() const { return in_class_folder || (found() && defines_class(path)); }
};

CodeFile find_code(const std::vector<std::filesystem::path>& folders, std::string_view name) {
  std::filesystem::path package;
  for (std::size_t dot; (dot = name.find('.')) != std::string_view::npos; name.remove_prefix(dot + 1)) {
    const std::string_view part = name.substr(0, dot);
    if (!is_plain_name(part)) return {};
    package /= "+" + std::string(part);
  }
  if (!is_plain_name(name)) return {};
  const std::string last(name);
  for (const auto& folder : folders) {
    const std::filesystem::path scope = folder / package;
    if (std::filesystem::path file = code_file(scope / ("@" + last), last); !file.empty()) return {file, true};
    if (std::filesystem::path file = code_file(scope, last); !file.empty()) return {file, false};
  }
  return {};
}

// How many superclasses above a class are searched for a property: more
// than any real hierarchy has, few enough to stop one that loops.
constexpr int kSuperclassDepth = 32;

// Whether the class file `owner`, or the file of a superclass it names,
// declares the property `member`.
bool declares_property(const std::vector<std::filesystem::path>& folders, const CodeFile& owner,
                       const std::string& member, int depth) {
  const ClassDeclarations& declared = class_declarations(owner.path);
  if (declared.properties.count(member) != 0) return true;
  if (depth == 0) return false;
  for (const std::string& superclass : declared.superclasses) {
    const CodeFile parent = find_code(folders, superclass);
    if (parent.defines_a_class() && declares_property(folders, parent, member, depth - 1)) return true;
  }
  return false;
}

// Whether the dotted `name` is a function or class of the folders, or a
// member named through such a class that is not one of its properties
// (its own or inherited): a property (`Cls.LIMITS`) is a value, which may
// be indexed, even by braces, and is reached as a member of the class, not
// called.
bool names_code(const std::vector<std::filesystem::path>& folders, std::string_view name) {
  if (find_code(folders, name).found()) return true;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const CodeFile owner = find_code(folders, name.substr(0, dot));
  return owner.defines_a_class() &&
         !declares_property(folders, owner, std::string(name.substr(dot + 1)), kSuperclassDepth);
}

bool is_scope_folder(const std::string& component) {
  return component.size() > 1 && (component[0] == '+' || component[0] == '@');
}

}  // namespace

std::vector<std::filesystem::path> host_folders(const std::string& file, const std::vector<std::string>& extra) {
  std::vector<std::filesystem::path> folders;
  std::filesystem::path own = std::filesystem::path(file).parent_path();
  if (own.empty()) own = ".";
  folders.push_back(own);
  std::filesystem::path root = own;
  while (is_scope_folder(root.filename().string())) root = root.parent_path();
  if (root != own) folders.push_back(root.empty() ? std::filesystem::path(".") : root);
  for (const std::string& folder : extra) folders.emplace_back(folder);
  return folders;
}

bool is_path_function(const std::vector<std::filesystem::path>& folders, const std::string& name) {
  return find_code(folders, name).found();
}

bool is_path_class(const std::vector<std::filesystem::path>& folders, const std::string& name) {
  return find_code(folders, name).defines_a_class();
}

std::string resolve_imported_name(const std::vector<std::filesystem::path>& folders,
                                  const std::vector<std::string>& imports, const std::string& name) {
  if (name.find('.') != std::string::npos && names_code(folders, name)) return name;
  const std::string_view head = std::string_view(name).substr(0, name.find('.'));
  for (auto it = imports.rbegin(); it != imports.rend(); ++it) {
    const std::string& import = *it;
    std::string candidate;
    if (import.size() > 2 && import.compare(import.size() - 2, 2, ".*") == 0) {
      candidate = import.substr(0, import.size() - 1) + name;
    } else {
      const std::size_t dot = import.rfind('.');
      if (dot == std::string::npos || std::string_view(import).substr(dot + 1) != head) continue;
      candidate = import.substr(0, dot + 1) + name;
    }
    if (names_code(folders, candidate)) return candidate;
  }
  return {};
}

}  // namespace mfe_tool
