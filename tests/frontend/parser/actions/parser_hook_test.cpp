// The actions run inside the parser object itself: the parser's reduce calls
// them first, and their trees, flags and errors are what parse gives back.

#include <gtest/gtest.h>

#include <string>

#include <utility/ut_memory.h>

#include "frontend/parser/parser.h"
#include "tests/frontend/parser/actions/action_test_parser.h"

namespace {

using actions_test::Widths;
template <class T>
class ParserHook : public ::testing::Test {
 protected:
  ~ParserHook() override {
    delete parser;
    ut_delete_memory_context(memory);
  }
  _M_parse_tree_T<T>* parse(const std::string& source, ParserGoal goal = 0) {
    text.assign(source.begin(), source.end());
    parser->set_buffer(text.c_str(), text.size(), nullptr, goal);
    return parser->parse(goal);
  }
  std::string pending_name() const {
    if (!parser->in_error_mode()) return "";
    const std::string name = parser->pending()->get_error_msg_and_id("", "").second;
    return name.substr(name.rfind(':') + 1);
  }

  _memory_context* memory = ut_new_memory_context();
  MPARSER_T<T>* parser = new MPARSER_T<T>(memory, utGetWarningContext());
  std::basic_string<typename PARSER_T<T>::uchar_t> text;
};
TYPED_TEST_SUITE(ParserHook, Widths);

TYPED_TEST(ParserHook, FunctionFilesGetTheirTrees) {
  const auto* root = this->parse("function [a, b] = g(~, c)\nend\n");
  ASSERT_NE(root, nullptr) << this->pending_name();
  EXPECT_EQ(actions_test::tree_text(*root),
            "FileGoal[Stmts[NonExprStmt[ClosedFcnDef[FUNCTION_TOKEN FcnManyOutputs[LSB IdList[a b] RSB EQ] g "
            "FcnInputs[LRB IdList[%U0 c] RRB] EOL Stmts[] END]]]]");
  EXPECT_FALSE(this->parser->is_a_script());
  ASSERT_NE(this->parse("x = 1;\n"), nullptr);
  EXPECT_TRUE(this->parser->is_a_script());
}

// Each action error ends the parse with no tree, at the place its rule gives.
TYPED_TEST(ParserHook, ActionErrorsEndTheParse) {
  const struct {
    const char* source;
    const char* id;
    std::uint64_t position;
  } cases[] = {
      {"function r = a.b(x)\n", "m_no_dots", 14},
      {"for i = drange(), end\n", "m_drange_args", 8},
      {"function f\nend\nx = 1\n", "m_statement_not_in_a_function", 15},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(this->parse(c.source), nullptr) << c.source;
    EXPECT_EQ(this->pending_name(), c.id) << c.source;
    EXPECT_EQ(this->parser->full_error_position(), c.position) << c.source;
  }
}

// A failed class-file parse leaves no dotted-name permission behind: the
// next ordinary file is checked as if it came first.
TYPED_TEST(ParserHook, ClassContextDoesNotLeakIntoTheNextFile) {
  EXPECT_EQ(this->parse("classdef A\nmethods\nfunction v = get.P(o)\nv = (;\nend\nend\nend\n"), nullptr);
  EXPECT_EQ(this->parse("function r = a.b(x)\n"), nullptr);
  EXPECT_EQ(this->pending_name(), "m_no_dots");
}

}  // namespace
