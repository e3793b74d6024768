// Assignment targets, open blocks at the end of the input and names too
// long for the parser: the message ID and where it is reported.
#include <string>

#include "frontend/parser/actions/parser_fixups.h"
#include "tests/frontend/parser/actions/fixture.h"

namespace actest {
namespace {

namespace ids = ORVANT::legacy_two_part;

template <class T>
class FixupErrors : public ActionTest<T> {};
TYPED_TEST_SUITE(FixupErrors, Widths);

TYPED_TEST(FixupErrors, AssignmentTargetsOfSeveralRowsOrEmptyIndices) {
  // Positions: the last token of the first row, or the "(" of the element.
  EXPECT_TRUE(this->template fails_with<ids::m_col_array_on_lhs>("[a; b] = deal(1, 2);", 1, 1));
  EXPECT_TRUE(this->template fails_with<ids::m_col_array_on_lhs>("[a, s.f\n b] = deal(1, 2);", 1, 6));
  EXPECT_TRUE(this->template fails_with<ids::m_empty_indices>("x() = 1;", 1, 1));
  EXPECT_TRUE(this->template fails_with<ids::m_empty_indices>("[a, f()] = g;", 1, 5));
  EXPECT_TRUE(this->template fails_with<ids::m_empty_indices>("y = 1; [a, b{1}, f()] = g", 1, 18));
}

TYPED_TEST(FixupErrors, AcceptedAssignmentTargets) {
  EXPECT_EQ(this->stmts("[a, b] = deal(1, 2);"),
            "Stmts(ExprStmt(MultiAssign(Matrix([ ArrayBody(Row(a b)) ]) = Subsref(deal ( ExprList(1 2) ))) ;))");
  EXPECT_EQ(this->stmts("x(1) = 1;"), "Stmts(ExprStmt(Assign(Subsref(x ( ExprList(1) )) = 1) ;))");
  EXPECT_EQ(this->stmts("[] = f;"), "Stmts(ExprStmt(MultiAssign(Matrix([ ArrayBody(Row()) ]) = f) ;))");
}

TYPED_TEST(FixupErrors, PlaceholdersInATargetAreAssignedZeroInElementOrder) {
  EXPECT_EQ(this->stmts("[~, b] = f;"),
            "Stmts(ExprStmt(MultiAssign(Matrix([ ArrayBody(Row(%U0 b)) ]) = f) ;) ExprStmt(Assign(%U0 = 0) ;))");
  EXPECT_EQ(this->stmts("[~, b, ~] = f(x)\n"),
            "Stmts(ExprStmt(MultiAssign(Matrix([ ArrayBody(Row(%U1 b %U2)) ]) = Subsref(f ( ExprList(x) ))) \n) "
            "ExprStmt(Assign(%U1 = 0) ;) ExprStmt(Assign(%U2 = 0) ;))");
  // The made-up assignment stands where its placeholder stands.
  const auto& root = this->parsed("[a, ~] = f;", 1);
  const auto& init = root.node.children[0].node.children[1];
  const auto& assign = init.node.children[0];
  EXPECT_EQ(assign.node.children[0].leaf.position, 4u);
  EXPECT_EQ(assign.node.children[1].leaf.position, 4u);
  EXPECT_EQ(assign.node.children[2].leaf.position, 4u);
  EXPECT_EQ(init.node.children[1].leaf.position, 4u);
}

TYPED_TEST(FixupErrors, InputEndingInsideABlockNamesTheBlock) {
  EXPECT_TRUE(this->template fails_with<ids::m_missing_end>("if x", 1, 0));
  EXPECT_TRUE(this->template fails_with<ids::m_missing_end>("y = 1;\nwhile true\n for i = 1:3\n end\n", 1, 7));
  EXPECT_TRUE(this->template fails_with<ids::m_missing_end>("try\n x; catch e\n", 1, 0));
  EXPECT_TRUE(this->template fails_with<ids::m_missing_end>("switch k\n case 1\n", 1, 0));
  EXPECT_TRUE(this->template fails_with<ids::m_missing_end>("classdef A\n properties\n p\n", 0, 12));
  EXPECT_TRUE(this->template fails_with<ids::m_missing_end>("classdef A\n properties\n end\n", 0, 0));
  EXPECT_TRUE(this->template fails_with<ids::m_missing_end>("classdef A\n methods\n", 0, 12));
  EXPECT_TRUE(this->template fails_with<ids::m_missing_end>("classdef A\n events\n", 0, 12));
  EXPECT_TRUE(this->template fails_with<ids::m_missing_end>("classdef A\n enumeration\n", 0, 12));
  // The current token becomes the keyword, so the report quotes it.
  EXPECT_EQ(this->p->current().code, M_ENUMERATION);
}

TYPED_TEST(FixupErrors, InputEndingInAnOpenConstructThatIsNotABlock) {
  EXPECT_TRUE(this->template fails_with<ids::m_incomplete_statement>("x = (", 1, 5));
  EXPECT_TRUE(this->template fails_with<ids::m_incomplete_statement>("x = [1, 2", 1, 9));
  EXPECT_TRUE(this->template fails_with<ids::m_incomplete_statement>("a +", 2, 3));
}

// A dotted name of `parts` components of `width` characters each.
std::string dotted(int parts, int width) {
  std::string s;
  for (int i = 0; i < parts; ++i) {
    if (i) s += '.';
    s += 'a' + std::string(width - 1, static_cast<char>('b' + i % 20));
  }
  return s;
}

TYPED_TEST(FixupErrors, DottedNameTooLongEndsTheParse) {
  const std::string longest = dotted(17, 56) + '.' + std::string(57, 'z');  // 1026 units
  ASSERT_EQ(longest.size(), 1026u);
  const std::string too_long = longest + "z";
  // The class query collapses its name into one text.
  EXPECT_EQ(this->expr("?" + longest).size(), std::string("Subsref(_kobs_meta_class ( ExprList() ))").size() + 1026);
  EXPECT_TRUE(this->template fails_with<ids::m_complicated_parse>("?" + too_long, 2, 1 + 17 * 57));
  // So does a class name, which no tree then outlives.
  EXPECT_TRUE(this->template fails_with<ids::m_complicated_parse>("classdef " + too_long + "\nend\n", 0,
                                                                  9 + 17 * 57));
  EXPECT_EQ(this->p->class_name_text(), nullptr);
  // And a superclass method call outside a class, whose superclass name
  // the call collapses.
  EXPECT_TRUE(this->template fails_with<ids::m_complicated_parse>("foo@" + too_long + "(1)", 2, 4 + 17 * 57));
  EXPECT_EQ(this->stmts("x = 1;"), "Stmts(ExprStmt(Assign(x = 1) ;))");
}

TYPED_TEST(FixupErrors, FilterOutsideAClassIsAnError) {
  EXPECT_TRUE(this->template fails_with<ids::m_no_filter>("function f(x@double)\nend\n", 0, 12));
  EXPECT_TRUE(this->template fails_with<ids::m_no_filter>("function r@logical = f(x)\n", 0, 10));
}

}  // namespace
}  // namespace actest

namespace actest {
namespace {

// Operands the grammar cannot produce, handed to the fix-ups directly.
template <class T>
class FixupOperands : public ActionTest<T> {
 protected:
  using Node = _M_parse_tree_T<T>;
  Node name(const char* text, std::uint64_t position) {
    return this->p->make_id(widen<T>(text).c_str(), position);
  }
  Node call_of(const char* fcn) {
    return this->p->call(widen<T>(fcn).c_str(), 7, this->p->yred(ExprList, 0, nullptr));
  }
};
TYPED_TEST_SUITE(FixupOperands, Widths);

TYPED_TEST(FixupOperands, SuperclassCallRejectsOperandsThatAreNotNames) {
  auto& p = *this->p;
  this->parse("1", 2);
  EXPECT_EQ(this->raised([&] {
    auto m = this->name("m", 3);
    auto s = this->call_of("f");
    p.call_parent(&m, &s, nullptr);
  }), "ORVANT:class:InvalidSuperclassName");
  EXPECT_EQ(this->raised([&] {
    auto m = this->call_of("g");
    auto s = this->name("S", 3);
    p.call_parent(&m, &s, nullptr);
  }), "ORVANT:class:InvalidIdBeforeAt");
  EXPECT_EQ(this->raised([&] { m_actions::quest_fcn(p, this->call_of("h"), 0); }),
            "ORVANT:class:InvalidClassName");
  // A bracket form passes as it is; an empty argument list adds nothing.
  auto m = this->name("m", 3);
  auto s = p.yr1(Row, this->name("S", 5));
  auto none = p.yred(ExprList, 0, nullptr);
  const auto result = p.call_parent(&m, &s, &none);
  EXPECT_EQ(tree_text(result), "Subsref(_feval ( ExprList(Subsref(_kobs_parent_function ( ExprList(m Row(S)) ))) ))");
}

}  // namespace
}  // namespace actest
