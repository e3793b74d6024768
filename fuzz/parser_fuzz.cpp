// Fuzz target for the parser: any text, any goal. A parse gives a tree, or
// no tree with exactly one pending error that can be reported.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <utility/ut_print.h>

#include "frontend/parser/automaton.h"
#include "frontend/parser/parser.h"
#include "frontend/tree/pt_dump.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "parser_fuzz: %s\n", what);
  std::abort();
}

// The dump with the numbers of `~` placeholders (%U0, %U1, ...) left out:
// the counter runs on from parse to parse.
std::string without_placeholder_numbers(const std::string& dump) {
  std::string out;
  for (std::size_t i = 0; i < dump.size(); ++i) {
    out += dump[i];
    if (dump[i] == '%' && i + 1 < dump.size() && dump[i + 1] == 'U') {
      out += 'U';
      for (i += 2; i < dump.size() && std::isxdigit(static_cast<unsigned char>(dump[i])); ++i) {
      }
      --i;
    }
  }
  return out;
}

// The tree dump of a parse, or "" when the text does not parse.
template <class T>
std::string dump_of(MPARSER_T<T>& parser, const std::basic_string<T>& text, ParserGoal goal) {
  using U = typename PARSER_T<T>::uchar_t;
  parser.set_buffer(reinterpret_cast<const U*>(text.c_str()), text.size(), nullptr, goal);
  _M_parse_tree_T<T>* tree = parser.parse(goal);
  if (!tree) return std::string();
  mfehost::utility::begin_print_capture();
  ptDump(tree, 0, 1);
  return without_placeholder_numbers(mfehost::utility::end_print_capture());
}

// An untraced parse runs on tables that fold away action-less unit
// reductions; a traced one takes every step on the packed tables. A text
// that parses must give the same tree both ways. (A text that fails is not
// traced: the trace reports syntax errors on stderr.)
template <class T>
void compare_with_trace(const std::basic_string<T>& text, ParserGoal goal) {
  static MPARSER_T<T>* parser = new MPARSER_T<T>(utGetMemoryContext(), utGetWarningContext());
  try {
    const std::string plain = dump_of(*parser, text, goal);
    if (plain.empty()) return;
    m_automaton::trace_switch = 1;
    mfehost::utility::begin_print_capture();
    std::string traced;
    try {
      traced = dump_of(*parser, text, goal);
    } catch (...) {
      m_automaton::trace_switch = 0;
      mfehost::utility::end_print_capture();
      throw;
    }
    m_automaton::trace_switch = 0;
    mfehost::utility::end_print_capture();
    if (traced != plain) fail("a traced parse built another tree");
  } catch (const fl::except::IUserException&) {
  }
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
    // Traced parses are slow; the short texts are enough to reach every state.
    if (text.size() <= 256) compare_with_trace<char>(text, goal);
  }
  return 0;
}
