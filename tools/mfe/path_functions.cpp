#include "tools/mfe/path_functions.h"

#include <cctype>
#include <string_view>
#include <system_error>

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

bool has_code_file(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  for (const char* extension : {".m", ".p"}) {
    if (std::filesystem::is_regular_file(folder / (name + extension), ec)) return true;
  }
  return false;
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
  std::filesystem::path package;
  std::string_view rest = name;
  for (std::size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest.remove_prefix(dot + 1)) {
    const std::string_view part = rest.substr(0, dot);
    if (!is_plain_name(part)) return false;
    package /= "+" + std::string(part);
  }
  if (!is_plain_name(rest)) return false;
  const std::string last(rest);
  for (const auto& folder : folders) {
    const std::filesystem::path scope = folder / package;
    if (has_code_file(scope, last) || has_code_file(scope / ("@" + last), last)) return true;
  }
  return false;
}

}  // namespace mfe_tool
