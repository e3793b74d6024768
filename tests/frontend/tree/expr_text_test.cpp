/*
 * Checks the source text that expr_text rebuilds from parse trees. The fixture's leaf and node
 * makers build each tree, expr() or token() writes it into a fresh Stringer_T, and the result is
 * compared as a narrow string. Expected texts follow the rebuilder's own spacing, not that of any
 * source: a number, for example, carries a blank before it. The doubled flag writes quotes twice,
 * as text inside a quoted string needs. Deep trees are walked on a small stack, so a walk that
 * recurses per level would overflow.
 */
#include "frontend/tree/expr_text.h"

#include <string>
#include <vector>

#include "tests/frontend/tree/expr_text_fixture.h"

namespace {

template <class T>
class ExprTextTest : public extest::TreeTest<T> {
 protected:
  using Node = _M_parse_tree_T<T>;

  // The buffer is new for each call, so no text carries over between cases.
  std::string expr(const Node& n, bool doubled = false) {
    Stringer_T<T> out;
    expr_text::save_expr(&out, &n, doubled);
    // Reads size() units instead of stopping at a terminator, so a stray zero unit in the output
    // would show up in the comparison.
    return extest::narrow(out.text(), out.size());
  }
  std::string token(const Node& n, bool doubled = false) {
    Stringer_T<T> out;
    expr_text::save_token(&out, &n, doubled);
    return extest::narrow(out.text(), out.size());
  }
  // @(x) body, as the anonymous-function action builds it.
  Node anon(const Node& body) {
    // The parameter list keeps its parentheses as token leaves around an IdList, which is where
    // the "(x)" in the expected texts comes from.
    Node inputs = this->node(FcnInputs, {this->tok(M_LRB), this->node(IdList, {this->id("x")}), this->tok(M_RRB)});
    return this->node(AnonymousFunction, {this->tok(M_AT), inputs, body});
  }
};

using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(ExprTextTest, Widths);

TYPED_TEST(ExprTextTest, TokenTextsHoldOneTextPerCode) {
  // The position in this list is the token code: "#" is code 0 and "ARRDO" code 95, which makes 96
  // texts.
  const std::vector<std::string> expected = {
      "#", "#", "", "+", "-", "*", ".*", "/", "./", "\\", ".\\", "^", ".^", "'", ".'",
      "<", "<=", ">", ">=", "==", "~=", "!=", "&", "&&", "|", "||", "~",
      "[", "]", "(", ")", "{", "}", "=", ".", ",", ";", ":", "@", "!",
      "#ID", "#Number", "#String", "?", "#MIN",
      "break", "case", "catch", "else", "elseif", "end", "for", "parfor", "function", "global", "if",
      "otherwise", "persistent", "return", "switch", "try", "while", "spmd", "continue", "classdef",
      "properties", "methods", "events",
      "#MAX", "end", "function", "\n", "%", "...", "%{", "%%", "%#ok", "#DUAL",
      "#ERR", "#ERR", "#ERR", "#ERR", "#ERR", "#ERR", "#ERR", " ", "#ERR", "#ERR", "#ERR", "#ERR", "#ERR",
      "#ERR", "enumeration", "STMTDO", "EXPDO", "ARRDO"};
  // Fatal on a mismatch, because the loop below indexes expected up to the table's count.
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(expr_text::kTokenTextCount));
  for (int code = 0; code < expr_text::kTokenTextCount; ++code) {
    const TypeParam* t = expr_text::token_texts<TypeParam>[code];
    EXPECT_EQ(extest::narrow(t, std::char_traits<TypeParam>::length(t)), expected[code]) << "code " << code;
  }
}

TYPED_TEST(ExprTextTest, LeavesRebuildByTokenCode) {
  // A string leaf that has its quotes is copied; one without them is a command word and gets a
  // blank and quotes around it. Doubling applies to delimiters and inner quotes alike: 'it''s' has
  // four quotes and comes out with eight. Quotes that belong to operators, as in .', are doubled
  // too.
  struct Case {
    _M_parse_tree_T<TypeParam> leaf;
    const char* plain;
    const char* doubled;
  } cases[] = {
      {this->str("'it''s'"), "'it''s'", "''it''''s''"},
      {this->str("''"), "''", "''''"},
      {this->str("word"), " 'word'", " ''word''"},   // a command word gets its quotes
      {this->str("it's"), " 'it's'", " ''it''s''"},
      {this->num("1.5e3"), " 1.5e3", " 1.5e3"},
      {this->id("alpha"), "alpha", "alpha"},
      {this->tok(M_SQ), "'", "''"},
      {this->tok(M_DOTSQ), ".'", ".''"},
      {this->tok(M_DOTSLASH), ".\\", ".\\"},
      {this->tok(M_NOTEQ), "~=", "~="},
      {this->tok(M_END), "end", "end"},
      {this->tok(M_MTOK_WHITE), " ", " "},
      {this->tok(M_EMPTYTOKEN), "", ""},
      {this->tok(95), "ARRDO", "ARRDO"},
      {this->tok(96), "", ""},   // no fixed text: nothing, not a read past the table
      {this->tok(500), "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(this->token(c.leaf), c.plain);
    EXPECT_EQ(this->token(c.leaf, true), c.doubled);
  }
}

TYPED_TEST(ExprTextTest, OnlyTheTokenItselfIsCopied) {
  // A leaf's text points into its source line: just `length` units count.
  auto s = this->str("'ab' + rest of line");
  // Covers 'ab' with both quotes; the rest of the line must not appear.
  s.leaf.length = 4;
  auto n = this->num("42;");
  n.leaf.length = 2;
  auto x = this->id("xyz");
  // Identifiers obey the length as well, although their text is NUL-terminated: only "x" of "xyz"
  // is written.
  x.leaf.length = 1;
  // The Row supplies the commas and the number its leading blank, hence ", 42".
  EXPECT_EQ(this->expr(this->node(Row, {s, n, x})), "'ab', 42,x");
}

TYPED_TEST(ExprTextTest, InteriorNodesRebuildByKind) {
  auto a = this->id("a"), b = this->id("b"), one = this->num("1"), two = this->num("2");
  // A Row puts commas between its children, so two numbers give blank, 1, comma, blank, 2.
  auto row12 = this->node(Row, {one, two});
  // Rows are separated by semicolons, with none after the last.
  auto body = this->node(ArrayBody, {row12, this->node(Row, {a, b})});
  // Nested to the left, as (a.b).c; the text shows no trace of the nesting.
  auto dotted = this->node(Dot, {this->node(Dot, {a, this->tok(M_DOT), b}), this->tok(M_DOT), this->id("c")});
  // The parentheses are written from their own leaves, while the ExprList adds just the commas
  // between arguments.
  auto call = this->node(Subsref, {this->id("f"), this->tok(M_LRB), this->node(ExprList, {a, one}), this->tok(M_RRB)});
  auto cell = this->node(CellArray,
                         {this->tok(M_LCB), this->node(ArrayBody, {this->node(Row, {this->str("'x'"), a})}),
                          this->tok(M_RCB)});
  // The same IdList reads differently by place: "(a,b)" inside FcnInputs, but " a b" on its own,
  // with a blank before each name. NoFcnInputs has no children and still writes "()", and
  // DualParameters writes nothing although it has two.
  struct Case {
    _M_parse_tree_T<TypeParam> tree;
    const char* text;
  } cases[] = {
      {row12, " 1, 2"},
      {body, " 1, 2;a,b"},
      {this->node(Matrix, {this->tok(M_LSB), body, this->tok(M_RSB)}), "[ 1, 2;a,b]"},
      {cell, "{'x',a}"},
      {this->node(Matrix, {this->tok(M_LSB), this->node(ArrayBody, {}), this->tok(M_RSB)}), "[]"},
      {this->node(ExprList, {a, b, one}), "a,b, 1"},
      {this->node(Add, {a, this->tok(M_ADD), one}), "a+ 1"},
      {this->node(Relational_1, {a, this->tok(M_LTEQ), b}), "a<=b"},
      {this->node(UnaryMinus, {this->tok(M_SUB), a}), "-a"},
      {this->node(Colon3, {one, this->tok(M_COLON), two, this->tok(M_COLON), this->tok(M_END)}), " 1: 2:end"},
      {dotted, "a.b.c"},
      {call, "f(a, 1)"},
      {this->node(Transpose, {call, this->tok(M_SQ)}), "f(a, 1)'"},
      {this->node(DotTranspose, {a, this->tok(M_DOTSQ)}), "a.'"},
      {this->node(At, {this->tok(M_AT), dotted}), "@a.b.c"},
      {this->node(NoFcnInputs, {}), "()"},
      {this->node(FcnInputs, {this->tok(M_LRB), this->node(IdList, {a, b}), this->tok(M_RRB)}), "(a,b)"},
      {this->node(FcnInputs, {this->tok(M_LRB), a, this->tok(M_RRB)}), "(a)"},
      {this->node(IdList, {a, b}), " a b"},
      {this->node(IdSeq, {a, b}), " a b"},
      {this->node(DualParameters, {a, b}), ""},
      {this->node(ParenExpr, {this->tok(M_LRB), this->node(Ne, {a, this->tok(M_NOTEQ), b}), this->tok(M_RRB)}),
       "(a~=b)"},
  };
  for (const auto& c : cases) EXPECT_EQ(this->expr(c.tree), c.text);
}

TYPED_TEST(ExprTextTest, MetaClassQueryRebuildsAsQuestionMark) {
  // The query has the shape of an ordinary call; only the callee's name and the argument make it
  // special.
  auto query = [&](const _M_parse_tree_T<TypeParam>& callee, const _M_parse_tree_T<TypeParam>& arguments) {
    return this->node(Subsref, {callee, this->tok(M_LRB), arguments, this->tok(M_RRB)});
  };
  // The whole name must match: the shorter _kobs_meta below is treated as any other function.
  auto kobs = this->id("_kobs_meta_class");
  // Has no quotes, so as an ordinary argument it would be written as a command word, with a blank
  // and quotes.
  auto name = this->str("pkg.Shape");
  // The callee, the parentheses and the added quotes all disappear; a question mark and the bare
  // name remain.
  EXPECT_EQ(this->expr(query(kobs, this->node(ExprList, {name}))), "?pkg.Shape");
  // The class name is copied as it stands, also under doubling.
  EXPECT_EQ(this->expr(query(kobs, this->node(ExprList, {name})), true), "?pkg.Shape");
  // Any other callee, or an argument that is not a name, is an ordinary call.
  EXPECT_EQ(this->expr(query(this->id("_kobs_meta"), this->node(ExprList, {name}))), "_kobs_meta( 'pkg.Shape')");
  // An interior node as the argument, so there is no single name to put after the question mark.
  auto sum = this->node(Add, {this->id("a"), this->tok(M_ADD), this->id("b")});
  EXPECT_EQ(this->expr(query(kobs, this->node(ExprList, {sum}))), "_kobs_meta_class(a+b)");
  // An empty argument list also falls back to the call form, which rules out reading a first child
  // that does not exist.
  EXPECT_EQ(this->expr(query(kobs, this->node(ExprList, {}))), "_kobs_meta_class()");
}

TYPED_TEST(ExprTextTest, AnonymousFunctionBecomesAQuotedCall) {
  auto x = this->id("x");
  // The quote of x' is doubled inside the call's string, and the closing quote follows directly.
  // That is why the expected text has three quotes in a row: two for the transpose and one that
  // ends the string.
  auto transposed = this->node(Transpose, {x, this->tok(M_SQ)});
  // The four quotes of this string become eight in the body, by the same rule as for a single
  // leaf.
  auto with_string = this->node(Subsref, {this->id("disp"), this->tok(M_LRB),
                                          this->node(ExprList, {this->str("'it''s'")}), this->tok(M_RRB)});
  auto plus_one = this->node(Add, {x, this->tok(M_ADD), this->num("1")});
  // The wrapper adds a fixed prefix up to the opening quote and a fixed suffix from the closing
  // one. Everything between, parameters and body, is rebuilt with doubling on, even when the
  // caller asked for plain text.
  struct Case {
    _M_parse_tree_T<TypeParam> tree;
    const char* text;
  } cases[] = {
      {this->anon(plus_one), "anonymousFunction( '@(x)x+ 1' )"},
      {this->anon(transposed), "anonymousFunction( '@(x)x''' )"},
      {this->anon(with_string), "anonymousFunction( '@(x)disp(''it''''s'')' )"},
      // Nested: the inner body is doubled once, like the outer one, and the
      // inner call's own quotes are written as they stand.
      {this->anon(this->anon(transposed)), "anonymousFunction( '@(x)anonymousFunction( '@(x)x''' )' )"},
      {this->anon(this->node(Row, {this->anon(with_string), this->str("'a'")})),
       "anonymousFunction( '@(x)anonymousFunction( '@(x)disp(''it''''s'')' ),''a''' )"},
      // A cell array of anonymous functions, as a property default.
      {this->node(CellArray, {this->tok(M_LCB),
                              this->node(ArrayBody, {this->node(Row, {this->anon(x), this->anon(plus_one)})}),
                              this->tok(M_RCB)}),
       "{anonymousFunction( '@(x)x' ),anonymousFunction( '@(x)x+ 1' )}"},
  };
  for (const auto& c : cases) EXPECT_EQ(this->expr(c.tree), c.text);
  // Already doubled outside: the body is doubled once, the call's quotes not.
  EXPECT_EQ(this->expr(this->anon(transposed), true), "anonymousFunction( '@(x)x''' )");
  // Children after the third (none in real trees) are not part of the text.
  auto four = this->node(AnonymousFunction, {this->tok(M_AT), this->node(NoFcnInputs, {}), x, this->id("extra")});
  // The text ends after x, the third child; the empty parentheses come from NoFcnInputs.
  EXPECT_EQ(this->expr(four), "anonymousFunction( '@()x' )");
}

TYPED_TEST(ExprTextTest, DeepNestingDoublesOnce) {
  // However deep the nesting, each quote of the innermost body is written
  // twice, so the text grows with the tree and no more.
  auto t = this->node(Transpose, {this->id("x"), this->tok(M_SQ)});
  // Doubling again at every level would turn the one quote into 2 to the 40th quotes.
  for (int i = 0; i < 40; ++i) t = this->anon(t);
  const std::string text = this->expr(t);
  // Each level adds the same 27 units, and the innermost body x'' adds 3, so the total is 40 * 27
  // + 3 = 1083.
  EXPECT_EQ(text.size(), 40 * std::string("anonymousFunction( '@(x)' )").size() + 3);
  EXPECT_NE(text.find("@(x)x''' )"), std::string::npos);
}

TYPED_TEST(ExprTextTest, SaveStringTakesLeavesAndInteriorNodes) {
  Stringer_T<TypeParam> out;
  auto s = this->str("'a'");
  auto list = this->node(ExprList, {this->id("p"), this->num("2")});
  // The three calls append to one buffer, and the flag holds for its own call only: the leaf is
  // doubled, the list after it is not.
  expr_text::save_string(&out, &s, true);
  expr_text::save_string(&out, &list, false);
  // A null node adds nothing. The template argument is spelled out because a bare nullptr gives
  // the compiler no type to deduce.
  expr_text::save_string<TypeParam>(&out, nullptr, false);
  EXPECT_EQ(extest::narrow(out.text(), out.size()), "''a''p, 2");
}

TYPED_TEST(ExprTextTest, StringContentsAreTheFirstChildsText) {
  auto contents = [&](const _M_parse_tree_T<TypeParam>& n) {
    Stringer_T<TypeParam> out;
    expr_text::save_string_contents(&out, &n);
    return extest::narrow(out.text(), out.size());
  };
  // Quotes and doubled quotes stay as they stand in the leaf, and the second child is ignored.
  EXPECT_EQ(contents(this->node(ExprList, {this->str("'it''s'"), this->id("b")})), "'it''s'");
  EXPECT_EQ(contents(this->node(ExprList, {this->id("name")})), "name");
  EXPECT_EQ(contents(this->node(ExprList, {})), "");
  // A first child that is not a leaf gives no text, and its own children are not searched.
  EXPECT_EQ(contents(this->node(ExprList, {this->node(Row, {this->id("a")})})), "");
}

TYPED_TEST(ExprTextTest, IdStringJoinsNameSequencesWithBlanks) {
  auto a = this->id("a"), b = this->id("b"), c = this->id("c");
  // Longer sequences are built by nesting to the left, two children at a time, so a b c is ((a b)
  // c).
  auto ab = this->node(IdSeq, {a, b});
  // Blanks go between names only, unlike the text expr() gives for the same IdSeq, which starts
  // with one.
  struct Case {
    _M_parse_tree_T<TypeParam> tree;
    const char* text;
  } cases[] = {
      {a, "a"},
      {ab, "a b"},
      {this->node(IdSeq, {ab, c}), "a b c"},
      {this->node(IdSeq, {this->node(IdSeq, {ab, c}), this->id("d")}), "a b c d"},
      {this->node(IdSeq, {a}), "a"},          // other counts: the first child
      {this->node(IdSeq, {a, b, c}), "a"},
      {this->node(IdSeq, {}), ""},
      {this->node(Row, {a}), ""},             // not a name
  };
  for (const auto& c : cases) {
    Stringer_T<TypeParam> out;
    expr_text::id_string(&out, &c.tree);
    EXPECT_EQ(extest::narrow(out.text(), out.size()), c.text);
  }
}

TYPED_TEST(ExprTextTest, DeepTreesRebuildWithoutRecursion) {
  // a+1+1+...: a left-leaning chain as deep as the expression is long.
  constexpr int kDepth = 20000;
  // Built before the small stack is entered, so that only the rebuilding runs there.
  auto t = this->id("a");
  for (int i = 0; i < kDepth; ++i) t = this->node(Add, {t, this->tok(M_ADD), this->id("b")});
  // id_string walks its trees separately from save_expr, so it needs a deep chain of its own.
  auto seq = this->id("w");
  for (int i = 0; i < kDepth; ++i) seq = this->node(IdSeq, {seq, this->id("w")});
  // Declared outside the lambda, which runs on another thread, so that the results can be checked
  // here afterwards.
  std::string text, names;
  extest::run_on_small_stack([&] {
    text = this->expr(t);
    Stringer_T<TypeParam> out;
    expr_text::id_string(&out, &seq);
    names = extest::narrow(out.text(), out.size());
  });
  // One unit for "a" and two for each "+b": 1 + 2 * 20000 = 40001.
  EXPECT_EQ(text.size(), 1u + 2u * kDepth);
  EXPECT_EQ(text.substr(0, 5), "a+b+b");
  // The same count, with a blank in place of the plus sign.
  EXPECT_EQ(names.size(), 1u + 2u * kDepth);
}

}  // namespace
