// Fuzz target for the parser: any text, any goal. A parse gives a tree, or
// no tree with exactly one pending error that can be reported.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/parser.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "parser_fuzz: %s\n", what);
  std::abort();
}

template <class T>
void parse_one(const std::basic_string<T>& text, ParserGoal goal) {
  static MPARSER_T<T>* parser = new MPARSER_T<T>(utGetMemoryContext(), utGetWarningContext());
  using U = typename PARSER_T<T>::uchar_t;
  try {
    parser->set_buffer(reinterpret_cast<const U*>(text.c_str()), text.size(), nullptr, goal);
    _M_parse_tree_T<T>* tree = parser->parse(goal);
    if (tree) {
      // Every leaf stands at a place of the text. (Lengths are not checked:
      // a made-up name such as _feval has its own text's length.)
      std::vector<const _M_parse_tree_T<T>*> pending{tree};
      while (!pending.empty()) {
        const _M_parse_tree_T<T>* n = pending.back();
        pending.pop_back();
        if (n->is_leaf()) {
          if (n->leaf.position > text.size()) fail("a leaf stands past the end of the text");
        } else if (n->has_children()) {
          for (std::int32_t i = 0; i < n->node.count; ++i) pending.push_back(&n->node.children[i]);
        }
      }
      return;
    }
    if (!parser->in_error_mode()) fail("no tree and no pending error");
    if (parser->full_error_position() > text.size()) fail("error position past the text");
    char id[2048];
    if constexpr (std::is_same_v<T, char>) {
      char storage[4096];
      _string_buffer buffer{storage, sizeof storage - 1};
      parser->issue_error(&buffer, id);
    } else {
      std::u16string sink;
      parser->issue_error(sink, id);
    }
  } catch (const fl::except::IUserException&) {
    // The lexer's own errors (a P-file name, a bad conversion) are reports.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ParserGoal goal = data[0] & 3;
  const bool wide = (data[0] & 4) != 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (wide) {
    std::u16string w(text.begin(), text.end());
    parse_one<char16_t>(w, goal);
  } else {
    parse_one<char>(text, goal);
  }
  return 0;
}
