// The analysis of an index chain's target: the base identifier, the usage
// kind the chain asks of it, the number of index arguments, the innermost
// level's operator token and the outermost level's closing token.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "m2ir/index_chains.h"
#include "m2ir/name_resolution.h"
#include "m2ir/term_support.h"
#include "tests/m2ir/handlers/translate_fixture.h"

namespace {

using m2irtest::translator;

template <class T>
class IndexTargetsTest : public ::testing::Test {};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(IndexTargetsTest, Widths);

template <class T>
using Tree = _M_parse_tree_T<T>;

bool is_chain_kind(std::uint32_t kind) {
  return kind == Dot || kind == DotParen || kind == CellIndex || kind == Subsref;
}

// The outermost index chain of the tree, met first in preorder.
template <class T>
Tree<T>* outermost_chain(Tree<T>* n) {
  if (n == nullptr || !n->is_interior()) return nullptr;
  if (is_chain_kind(n->node.kind)) return n;
  for (int i = 0; i < mir_child_count(n); ++i) {
    if (Tree<T>* found = outermost_chain(mir_child(n, i))) return found;
  }
  return nullptr;
}

template <class T>
std::string token_text(const Tree<T>* token) {
  if (token == nullptr) return "none";
  switch (token->leaf.code) {
    case M_LRB: return "(";
    case M_RRB: return ")";
    case M_LCB: return "{";
    case M_RCB: return "}";
    case M_DOT: return ".";
    case M_ID: return m2irtest::narrow_of(token->leaf.text);
    default: return "?";
  }
}

std::string kind_text(int kind) {
  switch (kind) {
    case mir_usage_variable: return "variable";
    case mir_usage_function: return "function";
    case mir_usage_prefix: return "prefix";
    case mir_usage_either: return "either";
    case mir_usage_dotted: return "dotted";
    default: return "?";
  }
}

template <class T>
std::string describe(const mir_index_target<T>& target) {
  return "base=" + token_text<T>(target.base) + " kind=" + kind_text(target.kind) +
         " arguments=" + std::to_string(target.arguments) + " first=" + token_text<T>(target.first) +
         " last=" + token_text<T>(target.last);
}

// Each level states the kind it asks of the base and the innermost one's
// stands, except that a level asking for a variable by itself (braces, or a
// lone colon) settles a base left as either; a dotted-name prefix keeps a
// lone colon undecided.
TYPED_TEST(IndexTargetsTest, TheChainIsAnalysedLevelByLevel) {
  using T = TypeParam;
  struct analysis_case {
    const char* expression;
    bool prefix;
    const char* expected;
  };
  const analysis_case cases[] = {
      {"a(1, 2)", false, "base=a kind=either arguments=2 first=( last=)"},
      {"a(:)", false, "base=a kind=variable arguments=1 first=( last=)"},
      {"a(:)", true, "base=a kind=either arguments=1 first=( last=)"},
      {"a{1}", false, "base=a kind=variable arguments=1 first={ last=}"},
      {"a.b", false, "base=a kind=dotted arguments=0 first=. last=b"},
      {"a.b", true, "base=a kind=prefix arguments=0 first=. last=b"},
      {"a.(n)", false, "base=a kind=dotted arguments=1 first=. last=)"},
      {"a{1}(2)", false, "base=a kind=variable arguments=2 first={ last=)"},
      {"a(1).b{2}", false, "base=a kind=variable arguments=2 first=( last=}"},
      {"a(1).b{2}", true, "base=a kind=either arguments=2 first=( last=}"},
      {"a(1).b", false, "base=a kind=either arguments=1 first=( last=b"},
      {"a.b{1}", false, "base=a kind=dotted arguments=1 first=. last=}"},
      {"a{1}.b(2, 3)", false, "base=a kind=variable arguments=3 first={ last=)"},
      {"a.b.c(1)", false, "base=a kind=dotted arguments=1 first=. last=)"},
  };
  for (const analysis_case& c : cases) {
    SCOPED_TRACE(c.expression);
    translator<T> t;
    t.run(std::string("x = ") + c.expression + ";");
    Tree<T>* chain = outermost_chain(t.tree);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(describe(mir_analyse_target(t.world.context, chain, c.prefix)), c.expected);
  }
}

// A level may not index the value of a parenthesised index, with
// parentheses or braces: the analysis raises at the inner index, wherever it
// stands in the chain.
TYPED_TEST(IndexTargetsTest, AParenIndexOfAParenIndexIsRefused) {
  using T = TypeParam;
  translator<T> t;
  for (const char* text : {"x = a(1)(2);", "x = a.b(1)(2);", "x = a{1}(2)(3);", "x = a(1){2};"}) {
    SCOPED_TRACE(text);
    const auto r = t.run(text);
    EXPECT_EQ(r.error, "mir_paren_index_must_be_last");
  }
}

}  // namespace
