#include "tools/mfe/class_properties.h"

#include <map>

#include <array/mx_errors.h>
#include <fl/scope_guard.h>

#include "frontend/lexer/lexer.h"
#include "tools/mfe/source_file.h"

namespace mfe_tool {

namespace {

// Reads the declarations from the tokens of `text`. The superclasses are
// the dotted names between `<` and the end of the classdef line, joined by
// `&`. In a properties block, after `properties` and its attributes, each
// line (or `,`/`;` separated statement) outside brackets starts with the
// property's name, up to the block's `end`.
ClassDeclarations declarations_of(const std::string& text, const std::string& file_name) {
  ClassDeclarations found;
  LEXER_T<char> lexer;
  lexer.set_buffer(reinterpret_cast<const unsigned char*>(text.data()), text.size(), file_name.c_str(), kGoalFile);
  enum class Place { outside, class_head, superclass_list, properties_block };
  Place place = Place::outside;
  bool at_statement_start = false;
  bool joins_name = false;  // the last token of the superclass list was a `.`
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
    const bool ends_statement = code == M_EOL || code == M_SEMI || code == M_COMMA;
    switch (place) {
      case Place::outside:
        if (code == M_CLASSDEF) place = Place::class_head;
        if (code == M_PROPERTIES) place = Place::properties_block;
        at_statement_start = false;
        break;
      case Place::class_head:
        if (code == M_LT) place = Place::superclass_list;
        if (ends_statement) place = Place::outside;
        break;
      case Place::superclass_list:
        if (code == M_ID) {
          const std::string name(token.text, token.length);
          if (joins_name && !found.superclasses.empty()) {
            found.superclasses.back() += "." + name;
          } else {
            found.superclasses.push_back(name);
          }
        }
        joins_name = code == M_DOT;
        if (ends_statement) place = Place::outside;
        break;
      case Place::properties_block:
        if (ends_statement) {
          at_statement_start = true;
        } else if (code == M_END) {
          place = Place::outside;
        } else {
          if (code == M_ID && at_statement_start) found.properties.emplace(token.text, token.length);
          at_statement_start = false;
        }
        break;
    }
  }
  return found;
}

}  // namespace

const ClassDeclarations& class_declarations(const std::filesystem::path& path) {
  static thread_local std::map<std::filesystem::path, ClassDeclarations> known;
  auto found = known.find(path);
  if (found == known.end()) {
    ClassDeclarations declarations;
    SourceFile file;
    std::string why, text;
    if (path.extension() == ".m" && read_source_file(path.string(), &file, &why, FileKind::source) &&
        !take_text(file, text)) {
      // The class file's own check reports what its text warns of (a name
      // cut to the longest length); here it would be placed in another file.
      const auto handler = mfehost::array::warning_handler();
      mfehost::array::set_warning_handler([](const resource_core::BaseMsgID&) {});
      fl::util::scope_guard restore([&handler] { mfehost::array::set_warning_handler(handler); });
      declarations = declarations_of(text, path.string());
    }
    found = known.emplace(path, std::move(declarations)).first;
  }
  return found->second;
}

}  // namespace mfe_tool
