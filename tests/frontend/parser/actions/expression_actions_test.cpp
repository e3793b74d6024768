// Golden trees of the expression and array actions, in both widths.
#include <string>
#include <utility>
#include <vector>

#include "tests/frontend/parser/actions/fixture.h"

namespace actest {
namespace {

using Case = std::pair<const char*, const char*>;

// Runs tables of source and expected tree text through the single parser that the fixture creates
// for each test.
template <class T>
class ExpressionActions : public ActionTest<T> {
 protected:
  // Each source is parsed as an expression and the text of the root's first child is compared, so
  // the goal node and the end of input do not show in the tables. A mismatch does not stop the
  // loop, and the source is printed to tell the cases apart.
  void check(const std::vector<Case>& cases) {
    for (const auto& [source, tree] : cases) EXPECT_EQ(this->expr(source), tree) << source;
  }
};
TYPED_TEST_SUITE(ExpressionActions, Widths);

// The nesting shows precedence and the order of grouping. Power groups to the left, so 2^3^2 is
// (2^3)^2 = 64 and not 2^9 = 512. Unary minus is looser than power but tighter than
// multiplication, and a transpose after a^2 applies to the whole power.
TYPED_TEST(ExpressionActions, OperatorsKeepTheirOperandsAndOperatorLeaves) {
  this->check({
      {"a - b - c", "Sub(Sub(a - b) - c)"},
      {"-2^2", "UnaryMinus(- Power(2 ^ 2))"},
      {"-a*b", "Mul(UnaryMinus(- a) * b)"},
      {"2^3^2", "Power(Power(2 ^ 3) ^ 2)"},
      {"a'*b", "Mul(Transpose(a ') * b)"},
      {"a.'", "DotTranspose(a .')"},
      {"a^2'", "Transpose(Power(a ^ 2) ')"},
      {"~a == b", "Eq(Not(~ a) == b)"},
      {"a ~= b", "Ne(a ~= b)"},
      {"+a <= b", "Le(UnaryPlus(+ a) <= b)"},
      {"a || b && c | d & e", "OrOr(a || AndAnd(b && Or(c | And(d & e))))"},
      {"a < 1:n", "Lt(a < Colon(1 : n))"},
      {"a./b.\\c/d\\e", "RDiv(Div(DotRDiv(DotDiv(a ./ b) .\\ c) / d) \\ e)"},
      {"a.*b > c >= d", "Ge(Gt(DotMul(a .* b) > c) >= d)"},
  });
}

// A sign after a power operator gets its own node kind and takes just the next operand with its
// postfix operators. So 2^-3^2 is (2^-3)^2 = 1/64, not 2^-9; parentheses are needed to put the
// second power inside the exponent.
TYPED_TEST(ExpressionActions, UnaryExponentsAreMarkedAndBindToTheLeft) {
  this->check({
      {"2^-3", "Power(2 ^ MinusExponent(- 3))"},
      {"2^+3", "Power(2 ^ PlusExponent(+ 3))"},
      {"2.^~x", "DotPower(2 .^ NotExponent(~ x))"},
      {"2^-3^2", "Power(Power(2 ^ MinusExponent(- 3)) ^ 2)"},
      {"2^-3.^2", "DotPower(Power(2 ^ MinusExponent(- 3)) .^ 2)"},
      {"2^-(3^2)", "Power(2 ^ MinusExponent(- ParenExpr(( Power(3 ^ 2) ))))"},
      {"2^-3'", "Power(2 ^ MinusExponent(- Transpose(3 ')))"},  // ' binds tighter than -
  });
}

// The first two colons of a chain merge into one Colon3, and a fourth operand wraps that node in a
// plain Colon. Parentheses prevent the merge: (1:2):3 stays a two-operand range whose left side is
// a range.
TYPED_TEST(ExpressionActions, RangesOfThreeOperandsAreOneNode) {
  this->check({
      {"1:2:3", "Colon3(1 : 2 : 3)"},
      {"1:2:3:4", "Colon(Colon3(1 : 2 : 3) : 4)"},
      {"(1:2):3", "Colon(ParenExpr(( Colon(1 : 2) )) : 3)"},
      {"1:n+1", "Colon(1 : Add(n + 1))"},
      {"a:-1:b", "Colon3(a : UnaryMinus(- 1) : b)"},
  });
}

// Punctuation stays in the tree as leaves, so a Subsref holds the callee, the opening bracket, the
// argument list and the closing bracket. Even f() has an empty ExprList, which keeps the list at
// child 2. Chained forms nest to the left, with the last access outermost.
TYPED_TEST(ExpressionActions, IndexingCallsAndFields) {
  this->check({
      {"f()", "Subsref(f ( ExprList() ))"},
      {"f(:)", "Subsref(f ( ExprList(:) ))"},
      {"f(1, :, x+1)", "Subsref(f ( ExprList(1 : Add(x + 1)) ))"},
      {"f(1,2)(3)", "Subsref(Subsref(f ( ExprList(1 2) )) ( ExprList(3) ))"},
      {"x(end-1)", "Subsref(x ( ExprList(Sub(end - 1)) ))"},
      {"x(end, :)'", "Transpose(Subsref(x ( ExprList(end :) )) ')"},
      {"c{1, end}", "CellIndex(c { ExprList(1 end) })"},
      {"s.f(1)", "Subsref(Dot(s . f) ( ExprList(1) ))"},
      {"s.(name)", "DotParen(s . ( name ))"},
      {"s.a.b{2}.c", "Dot(CellIndex(Dot(Dot(s . a) . b) { ExprList(2) }) . c)"},
  });
}

TYPED_TEST(ExpressionActions, EndInAnIndexIsAnOrdinaryEndLeaf) {
  const auto& root = this->parsed("x(end)", 2);
  // From the root, child 0 is the Subsref and its child 2 is the argument list, after x and the
  // bracket.
  const auto& args = root.node.children[0].node.children[2];
  ASSERT_EQ(args.node.count, 1);
  EXPECT_EQ(args.node.children[0].leaf.code, M_END);
}

// Both function forms keep an inputs node, FcnInputs or NoFcnInputs, so the body of an anonymous
// function is always its third child.
TYPED_TEST(ExpressionActions, HandlesAndAnonymousFunctions) {
  this->check({
      {"@sin", "At(@ sin)"},
      {"@(x) x + 1", "AnonymousFunction(@ FcnInputs(( IdList(x) )) Add(x + 1))"},
      {"@() disp(1)", "AnonymousFunction(@ NoFcnInputs() Subsref(disp ( ExprList(1) )))"},
      {"{@(x) x.^2, @cos}",
       "CellArray({ ArrayBody(Row(AnonymousFunction(@ FcnInputs(( IdList(x) )) DotPower(x .^ 2)) At(@ cos))) })"},
  });
}

// Blanks matter inside brackets: [1 -2] has two elements, but [1 - 2] has one. Leading semicolons
// add no rows, while a semicolon or line break before the closing bracket leaves one empty Row at
// the end. A trailing comma adds nothing, and a continuation keeps the next line in the same row.
TYPED_TEST(ExpressionActions, MatricesCellArraysAndRows) {
  this->check({
      {"[1, 2; 3, 4]", "Matrix([ ArrayBody(Row(1 2) Row(3 4)) ])"},
      {"[]", "Matrix([ ArrayBody(Row()) ])"},
      {"{}", "CellArray({ ArrayBody(Row()) })"},
      {"[1 2\n 3 4]", "Matrix([ ArrayBody(Row(1 2) Row(3 4)) ])"},
      {"[;;1;2;;]", "Matrix([ ArrayBody(Row(1) Row(2) Row()) ])"},
      {"[1, 2,]", "Matrix([ ArrayBody(Row(1 2)) ])"},
      {"[1 -2]", "Matrix([ ArrayBody(Row(1 UnaryMinus(- 2))) ])"},
      {"[1 - 2]", "Matrix([ ArrayBody(Row(Sub(1 - 2))) ])"},
      {"[a' b']", "Matrix([ ArrayBody(Row(Transpose(a ') Transpose(b '))) ])"},
      {"{'it''s', 'say \"x\"'; [1 2] {3}}",
       "CellArray({ ArrayBody(Row('it''s' 'say \"x\"') Row(Matrix([ ArrayBody(Row(1 2)) ]) CellArray({ "
       "ArrayBody(Row(3)) }))) })"},
      {"[1, ... comment\n 2]", "Matrix([ ArrayBody(Row(1 2)) ])"},
      {"[1 % first\n 2 % second\n]", "Matrix([ ArrayBody(Row(1) Row(2) Row()) ])"},
  });
}

TYPED_TEST(ExpressionActions, ArrayGoalYieldsTheRows) {
  // Goal 3 takes the inside of an array without its brackets; the # in the expected text is the
  // end of the input.
  const auto& root = this->parsed("1 2; 3", 3);
  EXPECT_EQ(tree_text(root), "Tremlock(ArrayBody(Row(1 2) Row(3)) #)");
}

TYPED_TEST(ExpressionActions, ATildeInARowBecomesAPlaceholderName) {
  const auto& root = this->parsed("[a, ~]", 2);
  // The path runs from the Matrix past its opening bracket to the ArrayBody, then to its first
  // Row.
  const auto& row = root.node.children[0].node.children[1].node.children[0];
  ASSERT_EQ(row.node.count, 2);
  const auto& placeholder = row.node.children[1];
  EXPECT_EQ(placeholder.leaf.code, M_ID);
  // Just the first two characters are compared, since the rest of the made-up name is a number.
  // The leaf keeps the offset of the tilde, 4 in this source.
  EXPECT_EQ(narrow(placeholder.leaf.text, 2), "%U");
  EXPECT_EQ(placeholder.leaf.position, 4u);
}

// A long literal is split so that each part fits a double exactly, which the whole may not. The
// last 14 digits form the low part: 123456789012345678 becomes 123400000000000000 +
// 56789012345678. The limits stay single literals, because 2^63 and 2^64 are exact doubles, so the
// largest int64 is written as 9223372036854775808. Leading zeros are dropped, and a negative
// uint64 literal becomes -0.
TYPED_TEST(ExpressionActions, LargeIntegerLiteralsOfInt64AndUint64) {
  this->check({
      {"int64(9223372036854775807)", "Subsref(int64 ( ExprList(9223372036854775808) ))"},
      {"int64(9223372036854775806)",
       "Add(Subsref(int64 ( ExprList(9223300000000000000) )) + Subsref(int64 ( ExprList(72036854775806) )))"},
      {"int64(-123456789012345678)",
       "UnaryMinus(- ParenExpr(( Add(Subsref(int64 ( ExprList(123400000000000000) )) + "
       "Subsref(int64 ( ExprList(56789012345678) ))) )))"},
      {"int64(-9223372036854775808)", "Subsref(int64 ( ExprList(UnaryMinus(- 9223372036854775808)) ))"},
      {"uint64(18446744073709551615)", "Subsref(uint64 ( ExprList(18446744073709551616) ))"},
      {"uint64(000123456789012345678)",
       "Add(Subsref(uint64 ( ExprList(123400000000000000) )) + Subsref(uint64 ( ExprList(56789012345678) )))"},
      {"uint64(-123456789012345678)", "Subsref(uint64 ( ExprList(UnaryMinus(- 0)) ))"},
      // Left alone: too few digits, not an integer, another name, two arguments.
      {"int64(12345678901234)", "Subsref(int64 ( ExprList(12345678901234) ))"},
      {"int64(1.5e20)", "Subsref(int64 ( ExprList(1.5e20) ))"},
      {"int64(123456789012345e3)", "Subsref(int64 ( ExprList(123456789012345e3) ))"},
      {"int64(123456789012345E3)", "Subsref(int64 ( ExprList(123456789012345E3) ))"},
      {"int64(123456789012345i)", "Subsref(int64 ( ExprList(123456789012345i) ))"},
      {"INT64(123456789012345678)", "Subsref(INT64 ( ExprList(123456789012345678) ))"},
      {"int64(123456789012345678, 1)", "Subsref(int64 ( ExprList(123456789012345678 1) ))"},
  });
}

TYPED_TEST(ExpressionActions, SplitLiteralKeepsItsPosition) {
  const auto& root = this->parsed("int64(123456789012345678)", 2);
  const auto& sum = root.node.children[0];
  ASSERT_EQ(sum.node.kind, Add);
  // Each operand of the sum is a call of its own, so the path goes through child 2, its argument
  // list, to the literal.
  const auto& high = sum.node.children[0].node.children[2].node.children[0];
  const auto& low = sum.node.children[2].node.children[2].node.children[0];
  EXPECT_EQ(high.leaf.position, 6u);
  EXPECT_EQ(high.leaf.length, 18u);
  // Both parts report offset 6, where the original literal begins, even though the low digits
  // start later. Their lengths are those of their own digits, 18 for 123400000000000000 and 14 for
  // 56789012345678.
  EXPECT_EQ(low.leaf.position, 6u);
  EXPECT_EQ(low.leaf.length, 14u);
}

TYPED_TEST(ExpressionActions, ClassQueryBecomesAMetaClassCall) {
  this->check({
      {"?Cls", "Subsref(_kobs_meta_class ( ExprList(Cls) ))"},
      {"?pkg.sub.Cls", "Subsref(_kobs_meta_class ( ExprList(pkg.sub.Cls) ))"},
  });
  // The query must also be accepted as the right side of an assignment; parsed() records the
  // failure itself if there is no tree.
  const auto& root = this->parsed("x = ?pkg.Cls;", 1);
  (void)root;
  const auto& call = this->parsed("?pkg.Cls", 2).node.children[0];
  EXPECT_EQ(call.node.children[0].leaf.position, 0u);  // at the `?`
  const auto& name = call.node.children[2].node.children[0];
  // Tree text prints this leaf without quotes, just like an identifier, so only the leaf code
  // shows that the name is passed as a string.
  EXPECT_EQ(name.leaf.code, M_STRING);
  // The collapsed name spans its whole text, from its first identifier.
  EXPECT_EQ(name.leaf.position, 1u);
  // The length counts the dot as well: pkg.Cls is 7 characters.
  EXPECT_EQ(name.leaf.length, 7u);
}

// The inner call looks up the parent's function from the two names, and _feval receives its result
// followed by the call's arguments. For obj.foo@Super(a) the object goes in front of a. Empty
// parentheses give the same tree as none.
TYPED_TEST(ExpressionActions, SuperclassFormsOutsideAClassCallTheParentFunction) {
  this->check({
      {"foo@Super", "Subsref(_feval ( ExprList(Subsref(_kobs_parent_function ( ExprList(foo Super) ))) ))"},
      {"foo@Super(1, 2)",
       "Subsref(_feval ( ExprList(Subsref(_kobs_parent_function ( ExprList(foo Super) )) 1 2) ))"},
      {"obj.foo@Super(a)",
       "Subsref(_feval ( ExprList(Subsref(_kobs_parent_function ( ExprList(foo Super) )) obj a) ))"},
      {"foo@pkg.Super()", "Subsref(_feval ( ExprList(Subsref(_kobs_parent_function ( ExprList(foo pkg.Super) ))) ))"},
  });
  // The names pass as strings; the made-up leaves stand at the method name.
  const auto& call = this->parsed("  foo@Super", 2).node.children[0];
  // Offset 2 is where foo starts after the two blanks.
  EXPECT_EQ(call.node.children[0].leaf.position, 2u);
  // This is the inner call, the first element of _feval's argument list; its own list holds the
  // method and superclass names.
  const auto& parent = call.node.children[2].node.children[0];
  EXPECT_EQ(parent.node.children[0].leaf.position, 2u);
  EXPECT_EQ(parent.node.children[2].node.children[0].leaf.code, M_STRING);
  EXPECT_EQ(parent.node.children[2].node.children[1].leaf.code, M_STRING);
}

TYPED_TEST(ExpressionActions, SuperclassFormWithoutAMethodNameIsRejected) {
  // The action throws, so parse() is called directly and raised() turns the exception into its ID.
  // The parser still holds a pending error afterwards, with a different name, and the next two
  // checks read it.
  EXPECT_EQ(this->raised([&] { this->parse("f(1)@Super", 2); }), "ORVANT:class:InvalidIdBeforeAt");
  EXPECT_EQ(this->pending_name(), "m_bad_kobs");
  EXPECT_EQ(this->p->full_error_position(), 3u);  // the last token of f(1)
}

}  // namespace
}  // namespace actest
