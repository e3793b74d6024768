#include "tools/mfe/class_properties.h"

#include <map>
#include <set>

#include "frontend/lexer/lexer.h"
#include "tools/mfe/source_file.h"

namespace mfe_tool {

namespace {

// The first name of every statement of the properties blocks of `text`:
// after `properties` and its attributes, each line (or `,`/`;` separated
// statement) outside brackets starts with the property's name, up to the
// block's `end`.
std::set<std::string> property_names(const std::string& text, const std::string& file_name) {
  std::set<std::string> names;
  LEXER_T<char> lexer;
  lexer.set_buffer(reinterpret_cast<const unsigned char*>(text.data()), text.size(), file_name.c_str(), kGoalFile);
  bool in_block = false;
  bool at_statement_start = false;
  int depth = 0;
  for (M_token_T<char> token{};;) {
    lexer.next_token(&token);
    const unsigned short code = token.code;
    if (code == M_EOI) break;
    switch (code) {
      case M_LRB: case M_LSB: case M_LCB:
        ++depth;
        at_statement_start = false;
        continue;
      case M_RRB: case M_RSB: case M_RCB:
        if (depth > 0) --depth;
        continue;
      default:
        break;
    }
    if (depth > 0) continue;
    if (!in_block) {
      if (code == M_PROPERTIES) in_block = true;
      at_statement_start = false;
    } else if (code == M_EOL || code == M_SEMI || code == M_COMMA) {
      at_statement_start = true;
    } else if (code == M_END) {
      in_block = false;
    } else {
      if (code == M_ID && at_statement_start) names.emplace(token.text, token.length);
      at_statement_start = false;
    }
  }
  return names;
}

}  // namespace

bool declares_property(const std::filesystem::path& path, const std::string& name) {
  static thread_local std::map<std::filesystem::path, std::set<std::string>> known;
  auto found = known.find(path);
  if (found == known.end()) {
    std::set<std::string> names;
    SourceFile file;
    std::string why, text;
    if (path.extension() == ".m" && read_source_file(path.string(), &file, &why, FileKind::source) &&
        !take_text(file, text)) {
      names = property_names(text, path.string());
    }
    found = known.emplace(path, std::move(names)).first;
  }
  return found->second.count(name) != 0;
}

}  // namespace mfe_tool
