/*
 * Prints parse trees in preorder, each node's line before those of its children, using a heap-held
 * stack of sibling runs instead of recursion. ptDump sets up the character converter that 16-bit
 * text needs and passes the run to dump, which has print_node write each line; text_of supplies
 * the text of leaves. The tree is only read.
 */
#include "frontend/tree/pt_dump.h"

int pt_dump_switch = 0;

#include <algorithm>
#include <cinttypes>
#include <string>
#include <type_traits>
#include <vector>

#include <fl/i18n.h>
#include <utility/ut_print.h>

#include "frontend/lexer/tokens.h"

namespace {

// String tokens are cut to this many units in the dump.
constexpr std::uint64_t kStringUnits = 29;

// The printable text of a token's characters.
std::string leaf_text(const char* s, std::size_t n, const fl::i18n::codecvt_ustring_to_string*) {
  return std::string(s, n);
}

std::string leaf_text(const char16_t* s, std::size_t n, const fl::i18n::codecvt_ustring_to_string* cvt) {
  return (*cvt)(s, n);
}

template <class T>
std::string text_of(const typename _M_parse_tree_T<T>::Leaf& leaf,
                    const fl::i18n::codecvt_ustring_to_string* cvt) {
  if (leaf.code != M_STRING && leaf.code != M_ID) return "????";
  if (leaf.text == nullptr) return "";
  // A string's text may point into the source buffer with no terminator, so its length field
  // bounds the read: 40 units give 29, 5 give 5. An identifier is NUL-terminated and is measured
  // instead.
  std::size_t n = leaf.code == M_STRING ? static_cast<std::size_t>(std::min<std::uint64_t>(leaf.length, kStringUnits))
                                        : std::char_traits<T>::length(leaf.text);
  // A string cut at 29 units is printed up to its first 0 unit, if any.
  n = std::find(leaf.text, leaf.text + n, T(0)) - leaf.text;
  return leaf_text(leaf.text, n, cvt);
}

template <class T>
void print_node(const _M_parse_tree_T<T>& n, int indent, const fl::i18n::codecvt_ustring_to_string* cvt) {
  // Clamped because printf takes a negative `*` width as left-justify plus its absolute value,
  // which would still print spaces.
  int spaces = std::max(indent, 0) * 4;
  if (n.is_interior()) {
    const char* name = pt_non_terminal_name(static_cast<int>(n.node.kind));
    utPrintf("%*s* %s  [%d]\n", spaces, "", name != nullptr ? name : "?", n.node.count);
    return;
  }
  const char* name = mps_token_code_name(n.leaf.code);
  // The bit-field and 32-bit values are widened because PRIu64 needs 64-bit arguments.
  utPrintf("%*s* %s  %" PRIu64 "(%" PRIu64 ") %s\n", spaces, "", name != nullptr ? name : "?",
           std::uint64_t{n.leaf.position}, std::uint64_t{n.leaf.length}, text_of<T>(n.leaf, cvt).c_str());
}

// One run of siblings still to print.
template <class T>
struct DumpFrame {
  const _M_parse_tree_T<T>* next;
  int remaining;
  int indent;
};

template <class T>
void dump(const _M_parse_tree_T<T>* node, int indent, int count, const fl::i18n::codecvt_ustring_to_string* cvt) {
  if (node == nullptr) {
    utPrintf("* NULL\n");
    return;
  }
  if (count < 1) return;
  std::vector<DumpFrame<T>> frames{{node, count, indent}};
  while (!frames.empty()) {
    DumpFrame<T>& top = frames.back();
    if (top.remaining == 0) {
      frames.pop_back();
      continue;
    }
    // `n` refers to the tree, not the frame, so it outlives the push_back below, which may move
    // the frames and leave `top` dangling. That is why the level is copied and the frame advanced
    // first.
    const _M_parse_tree_T<T>& n = *top.next;
    int level = top.indent;
    ++top.next;
    --top.remaining;
    print_node(n, level, cvt);
    if (n.has_children()) frames.push_back({n.node.children, n.node.count, level + 1});
  }
}

}  // namespace

template <class T>
void ptDump(const _M_parse_tree_T<T>* node, int indent, int count) {
  if constexpr (std::is_same_v<T, char16_t>) {
    if (node != nullptr && count > 0) {
      fl::i18n::codecvt_ustring_to_string cvt("", false);
      dump(node, indent, count, &cvt);
      return;
    }
  }
  // A null converter is fine for char16_t here: dump returns before printing any node.
  dump(node, indent, count, nullptr);
}

template void ptDump<char>(const _M_parse_tree_T<char>*, int, int);
template void ptDump<char16_t>(const _M_parse_tree_T<char16_t>*, int, int);
