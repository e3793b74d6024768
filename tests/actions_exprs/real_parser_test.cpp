// The expression and class actions inside the parser object itself: the
// trees, errors and positions that parse gives back, in both widths.
#include <gtest/gtest.h>

#include <string>

#include "fl/except.h"
#include "frontend/parser.h"
#include "tests/actions_exprs/action_parser.h"
#include "utility/ut_memory.h"

namespace actest {
namespace {

// One parser over one memory context per test. memory is declared before parser because the
// parser's initializer uses it, and the destructor deletes them in the opposite order.
template <class T>
class RealParser : public ::testing::Test {
 protected:
  ~RealParser() override {
    delete parser;
    ut_delete_memory_context(memory);
  }
  _M_parse_tree_T<T>* parse(const std::string& source, ParserGoal goal) {
    // text is a member because the parser is given a pointer into it; the next call to parse
    // replaces it.
    text.assign(source.begin(), source.end());
    parser->set_buffer(text.c_str(), text.size(), nullptr, goal);
    return parser->parse(goal);
  }
  std::string first_child(const std::string& source, ParserGoal goal) {
    const auto* root = parse(source, goal);
    // Returning the error's name instead of a tree lets a failed comparison show why the parse
    // gave nothing.
    if (root == nullptr) return "error " + pending_name();
    return tree_text(root->node.children[0]);
  }
  std::string pending_name() const {
    if (!parser->in_error_mode()) return "";
    const std::string name = parser->pending()->get_error_msg_and_id("", "").second;
    // Keeps what follows the last colon, so a:b:m_x gives m_x. Without a colon rfind returns npos,
    // which wraps to 0 when 1 is added, and the whole name is kept.
    return name.substr(name.rfind(':') + 1);
  }

  _memory_context* memory = ut_new_memory_context();
  MPARSER_T<T>* parser = new MPARSER_T<T>(memory, utGetWarningContext());
  std::basic_string<typename PARSER_T<T>::uchar_t> text;
};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(RealParser, Widths);

TYPED_TEST(RealParser, ExpressionTrees) {
  // Power groups from the left even after a signed exponent: (2^-3)^2 is 1/64, while 2^-(3^2)
  // would be 1/512.
  EXPECT_EQ(this->first_child("2^-3^2", 2), "Power(Power(2 ^ MinusExponent(- 3)) ^ 2)");
  EXPECT_EQ(this->first_child("x(end, :)'", 2), "Transpose(Subsref(x ( ExprList(end :) )) ')");
  EXPECT_EQ(this->first_child("{1, 'a'; [2 3], @(t) t.^2}", 2),
            "CellArray({ ArrayBody(Row(1 'a') Row(Matrix([ ArrayBody(Row(2 3)) ]) "
            "AnonymousFunction(@ FcnInputs(( IdList(t) )) DotPower(t .^ 2)))) })");
  // The literal is above 2^53, so a double could not hold it exactly. It is split into
  // 123400000000000000 + 56789012345678, which both fit, and the minus applies to the sum.
  EXPECT_EQ(this->first_child("int64(-123456789012345678)", 2),
            "UnaryMinus(- ParenExpr(( Add(Subsref(int64 ( ExprList(123400000000000000) )) + "
            "Subsref(int64 ( ExprList(56789012345678) ))) )))");
  // The ~ output becomes the made-up name %U0, and a second statement sets it to 0 after the call.
  EXPECT_EQ(this->first_child("[~, i] = max(v);", 1),
            "Stmts(ExprStmt(MultiAssign(Matrix([ ArrayBody(Row(%U0 i)) ]) = Subsref(max ( ExprList(v) ))) ;) "
            "ExprStmt(Assign(%U0 = 0) ;))");
}

TYPED_TEST(RealParser, ErrorsAndTheirPositions) {
  // Positions are offsets from 0. In the third case the "(" of f() is at 5; an unclosed block is
  // reported at its opening keyword, so methods gives 12, but once properties is closed the error
  // falls back to classdef at 0.
  const struct {
    const char* source;
    ParserGoal goal;
    const char* id;
    std::uint64_t position;
  } cases[] = {
      {"[a; b] = deal(1, 2);", 1, "m_col_array_on_lhs", 1},
      {"x() = 1;", 1, "m_empty_indices", 1},
      {"[a, f()] = g;", 1, "m_empty_indices", 5},
      {"function f(x@double)\nend\n", 0, "m_no_filter", 12},
      {"if x\n y = 1;\n", 1, "m_missing_end", 0},
      {"classdef A\n methods\n", 0, "m_missing_end", 12},
      {"classdef A\n properties\n end\n", 0, "m_missing_end", 0},
      {"x = (", 1, "m_incomplete_statement", 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(this->parse(c.source, c.goal), nullptr) << c.source;
    EXPECT_EQ(this->pending_name(), c.id) << c.source;
    EXPECT_EQ(this->parser->full_error_position(), c.position) << c.source;
  }
}

TYPED_TEST(RealParser, DottedNameTooLongEndsTheParse) {
  std::string name;
  for (int i = 0; i < 17; ++i) name += std::string(56, static_cast<char>('a' + i)) + '.';
  name += std::string(58, 'z');  // 1027 units
  EXPECT_EQ(this->parse("?" + name, 2), nullptr);
  EXPECT_EQ(this->pending_name(), "m_complicated_parse");
  // The error points at the last part of the name: one unit for "?" plus 17 parts of 57 units,
  // dots included, is 970.
  EXPECT_EQ(this->parser->full_error_position(), 1u + 17 * 57);
  // The same parser is used again after its failure, now with the long name in a class header.
  EXPECT_EQ(this->parse("classdef " + name + "\nend\n", 0), nullptr);
  EXPECT_EQ(this->pending_name(), "m_complicated_parse");
}

TYPED_TEST(RealParser, ClassFilesKeepTheirRawTreeAndHandOverTheirMethods) {
  const auto* root = this->parse(
      "classdef (Sealed) A < B & C\n"
      " properties\n  p = 1\n end\n"
      " methods\n  function obj = A(x)\n   obj = obj@B(x);\n  end\n  r = ext(obj)\n end\n"
      "end\n",
      0);
  ASSERT_NE(root, nullptr) << this->pending_name();
  EXPECT_FALSE(this->parser->is_a_script());
  EXPECT_EQ(tree_text(this->parser->class_state.raw_head), "Colon(classdef AvPairs(Sealed) Lt(A And(B C)))");
  ASSERT_EQ(this->parser->class_state.nsupers, 2);
  // Superclasses are stored from the right, so C comes before B.
  EXPECT_EQ(tree_text(this->parser->class_state.supers[0]), "C");
  const auto& list = root->node.children[0];
  // Only the function with a body is handed over; the property and the bare signature of ext leave
  // no entry.
  ASSERT_EQ(list.node.count, 1);
  // The path goes from the list entry to its function node, then to child 5, the body, and its
  // first statement.
  EXPECT_EQ(tree_text(list.node.children[0].node.children[0].node.children[5].node.children[0]),
            "ExprStmt(Assign(obj = At(obj B ExprList(x))) ;)");
  // The class name must not stay set once the class file has been parsed.
  EXPECT_EQ(this->parser->class_name_text(), nullptr);
}

TYPED_TEST(RealParser, ClassStateDoesNotOutliveAFailedClassFile) {
  // The text ends inside a method, so the parse fails while the class is still open.
  EXPECT_EQ(this->parse("classdef A\n methods\n  function f(o)\n   y = o@B;\n", 0), nullptr);
  // Outside a class, x@B must become a call through _kobs_parent_function. An At node here would
  // mean that the failed file's class state was still in force.
  EXPECT_EQ(this->first_child("y = x@B;", 1),
            "Stmts(ExprStmt(Assign(y = Subsref(_feval ( ExprList(Subsref(_kobs_parent_function ( "
            "ExprList(x B) ))) ))) ;))");
  EXPECT_EQ(this->parser->class_state.nsupers, 0);
}

TYPED_TEST(RealParser, SuperclassFormOfANonNameRaisesTheClassSystemError) {
  try {
    // What stands before the @ is a call, not a plain name.
    this->parse("f(1)@Super", 2);
    FAIL() << "no exception";
  } catch (const fl::except::IMsgIDException& e) {
    EXPECT_EQ(e.GetID(), "ORVANT:class:InvalidIdBeforeAt");
  }
  // The exception leaves parse, yet the error stays pending in the parser.
  EXPECT_EQ(this->pending_name(), "m_bad_kobs");
}

}  // namespace
}  // namespace actest
