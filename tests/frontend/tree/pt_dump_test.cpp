/*
 * Pins the exact text ptDump prints, one line for each node it visits, by capturing the output and
 * comparing whole strings. Four spaces stand for one level of indent; an interior node shows its
 * child count in brackets, a leaf its position and its length in parentheses. The cases cover cut
 * and missing texts, unknown codes, null input, 16-bit text and a deep chain.
 */
#include "frontend/tree/pt_dump.h"

#include <algorithm>
#include <string>

#include <utility/ut_print.h>

#include "tests/frontend/tree/tree_fixture.h"

namespace {

using Node = _M_parse_tree_T<char>;
using pttest::id;
using pttest::leaf;

template <class T>
std::string dump(const _M_parse_tree_T<T>* node, int indent, int count) {
  // The capture has to be open before ptDump runs, and closing it hands back what was printed in
  // between.
  mfehost::utility::begin_print_capture();
  ptDump(node, indent, count);
  return mfehost::utility::end_print_capture();
}

class PtDumpTest : public pttest::MemoryTest {};

TEST_F(PtDumpTest, PrintsKindsCountsTokensPositionsAndTexts) {
  // x = 'a string of forty characters .........'; at the last offsets a leaf holds.
  const char* source = "'0123456789012345678901234567890123456'";
  // Position 4294967294 is one below the largest 32-bit unsigned value, so a signed or narrower
  // conversion on the way to the output would show.
  Node assign_children[] = {id("x", 4294967290ull), leaf<char>(M_EQ, "=", 4294967292ull, 1),
                            leaf<char>(M_STRING, source, 4294967294ull, 40)};
  Node assign = pttest::empty(Assign);
  assign.node.count = 3;
  assign.node.children = assign_children;
  // The array takes assign by value, so its count and children must be set before this line.
  Node stmt_children[] = {assign, leaf<char>(M_NUMBER, "12", 7, 2), pttest::empty(NoElse)};
  Node stmt = pttest::empty(ExprStmt);
  stmt.node.count = 3;
  stmt.node.children = stmt_children;
  EXPECT_EQ(dump(&stmt, 0, 1),
            "* ExprStmt  [3]\n"
            "    * Assign  [3]\n"
            "        * M_ID  4294967290(1) x\n"
            "        * M_EQ  4294967292(1) ????\n"
            "        * M_STRING  4294967294(40) '0123456789012345678901234567\n"
            "    * M_NUMBER  7(2) ????\n"
            "    * NoElse  [0]\n");
}

TEST_F(PtDumpTest, SiblingsIndentNullAndMissingChildren) {
  Node siblings[] = {id("a", 1), pttest::empty(Stmts), id("b", 3)};
  siblings[1].node.count = 2;  // a count without a children array: skipped
  // An indent of 1 puts four spaces before each sibling.
  EXPECT_EQ(dump(siblings, 1, 3),
            "    * M_ID  1(1) a\n"
            "    * Stmts  [2]\n"
            "    * M_ID  3(1) b\n");
  // A null node prints without indent, although 3 is passed.
  EXPECT_EQ(dump<char>(nullptr, 3, 1), "* NULL\n");
  EXPECT_EQ(dump(siblings, 0, 0), "");
  // Generated leaves have no text; unknown codes and kinds still print.
  Node odd[] = {leaf<char>(M_ID, nullptr, 0, 1), leaf<char>(127, nullptr, 0, 1), pttest::empty(Spmd)};
  odd[2].node.kind = 255;  // the largest kind a node holds
  EXPECT_EQ(dump(odd, 0, 3),
            "* M_ID  0(1) \n"
            "* ?  0(1) ????\n"
            "* ?  [0]\n");
}

TEST_F(PtDumpTest, Utf16TextsAreConvertedAndShortStringsPrintWhole) {
  using Node16 = _M_parse_tree_T<char16_t>;
  Node16 leaves[] = {leaf<char16_t>(M_ID, u"caf\u00e9", 0, 4), leaf<char16_t>(M_STRING, u"'hi'", 5, 4)};
  EXPECT_EQ(dump(leaves, 0, 2),
            "* M_ID  0(4) caf\u00e9\n"
            "* M_STRING  5(4) 'hi'\n");
}

TEST_F(PtDumpTest, DeepTreeDumpsWithoutRecursion) {
  PTALLOC_T<char> alloc(memory);
  constexpr int kDepth = 2000;
  Node deep = pttest::chain(alloc, kDepth, ParenExpr, id("x", 9));
  std::string out;
  // 128 KiB shared by 2000 levels leaves about 65 bytes for each, too little for a call per level.
  pttest::run_on_small_stack([&] { out = dump(&deep, 0, 1); }, 128 * 1024);
  // The leaf lies 2000 levels down, so its line starts with 8000 spaces.
  std::string last = std::string(4 * kDepth, ' ') + "* M_ID  9(1) x\n";
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
  EXPECT_EQ(out.rfind("* ParenExpr  [1]\n", 0), 0u);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), kDepth + 1);
}

}  // namespace
