/*
 * Turns parse trees and the logged calls of the class object system into text that tests can
 * compare with expected strings. shape walks a tree recursively, while call_lines and calls_of
 * read the same log and leave it unchanged.
 */
#include "tests/classdef/class_fixture.h"

#include "frontend/lexer/tokens.h"
#include "frontend/text/string_literals.h"

namespace cdtest {

template <class T>
std::string shape(const _M_parse_tree_T<T>& node) {
  if (node.is_interior()) {
    std::string s = M_non_terminal_names[node.node.kind];
    s += '(';
    for (std::int32_t i = 0; i < node.node.count && node.node.children; ++i) {
      if (i) s += ' ';
      s += shape(node.node.children[i]);
    }
    return s + ')';
  }
  const auto& leaf = node.leaf;
  // Cut by length, which suits numbers and strings; the M_ID case measures the text itself
  // instead.
  const std::string text = leaf.text ? actest::narrow(leaf.text, leaf.length) : "";
  switch (leaf.code) {
    case M_ID:  // interned and NUL-terminated: the length may be a `~`'s
      return leaf.text ? actest::narrow(leaf.text, std::char_traits<T>::length(leaf.text)) : "<null>";
    case M_NUMBER:
      return text;
    case M_STRING:
      // Only a leading single quote counts as already quoted, so Alpha becomes 'Alpha', 'a' stays
      // as it is, and an empty text becomes ''.
      return !text.empty() && text[0] == '\'' ? text : "'" + text + "'";
    case M_EOL:
      return "$";
    default: {
      const char* source = string_literals::token_source_text<char>[leaf.code];
      return source && *source ? source : pt_token_names[leaf.code];
    }
  }
}

template std::string shape<char>(const _M_parse_tree_T<char>&);
template std::string shape<char16_t>(const _M_parse_tree_T<char16_t>&);

std::vector<std::string> call_lines() {
  std::vector<std::string> lines;
  for (const kobs::Call& c : kobs::fake::calls()) lines.push_back(c.line());
  return lines;
}

std::vector<std::string> calls_of(const std::string& operation) {
  std::vector<std::string> lines;
  for (const kobs::Call& c : kobs::fake::calls()) {
    // An empty operation skips this filter, so each logged call is kept.
    if (!operation.empty() && c.operation != operation) continue;
    std::string line = c.operation;
    for (const std::string& a : c.arguments) line += " | " + a;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace cdtest
