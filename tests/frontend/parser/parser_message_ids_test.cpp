// Every message ID that the parser records from real text, for both widths:
// the source, the ID left pending, the line and column it is reported at,
// and the error text of the two-argument IDs; the report's location prefix
// names the same place. No faulty text gives a tree.

#include <gtest/gtest.h>

#include <string>

#include <fl/i18n.h>
#include <utility/ut_buffer.h>
#include <utility/ut_memory.h>

#include "frontend/parser/parser.h"
#include "tests/frontend/widen.h"

namespace {

using mfetest::widen;

// A count of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A dotted name a.a.a... of exactly `length` characters (odd).
std::string dotted_name(std::size_t length) {
  // The name starts at 1 character and grows by 2, so 1027 is reached exactly after 513 steps. An
  // even length would come out one longer: 4 gives 5.
  std::string name = "a";
  while (name.size() < length) name += ".a";
  return name;
}

// Column counts characters from 1, so it is one more than the offset within the line. raised
// defaults to false, and rows for errors that parse merely records leave it out.
struct IdCase {
  std::string source;
  ParserGoal goal;
  const char* id;        // the pending error, without its "ORVANT:legacy_two_part:"
  unsigned long line;    // where it is reported, from 1
  unsigned long column;
  const char* text;      // the error text (two-argument IDs), or null
  bool raised = false;   // the parse leaves by the exception of the error
};

const IdCase kCases[] = {
    {"for k = 1:3\n  x = k;\n", 0, "m_missing_end", 1, 1, nullptr},
    {"x = 1;\nwhile a\n  if b\n    y = 2;\n  end\n", 0, "m_missing_end", 2, 1, nullptr},
    {"classdef A\n properties\n  p\n end\n", 0, "m_missing_end", 1, 1, nullptr},
    {"classdef A\n methods\n  function f(o)\n  end\n", 0, "m_missing_end", 2, 2, nullptr},
    {"function f\n x = 1;\nend\nfunction g\n y = 2;\n", 0, "m_mixed_closed_and_open_function_defs", 6, 1, "f"},
    {"function f\nend\nx = 1\n", 0, "m_statement_not_in_a_function", 3, 1, "f"},
    {"x = 1;\nfunction f\n", 0, "m_illegal_function_definition", 2, 1, nullptr},
    {"function f\nif a\nfunction g\nend\nend\n", 0, "m_function_def", 3, 1, nullptr},
    {"x = while", 0, "m_illegal_reserved_keyword_usage", 1, 5, "while"},
    {"y = 1;\nx = else\n", 1, "m_illegal_reserved_keyword_usage", 2, 5, "else"},
    {"a = 1 2", 0, "m_missing_operator", 1, 7, nullptr},
    {"1 = a", 0, "m_invalid_lhs_of_assignment", 1, 3, nullptr},
    {"x = 1 +\n", 0, "m_unexpected_sep", 1, 8, nullptr},
    {"f(1,,2)", 0, "m_unbalanced_parens", 1, 5, nullptr},
    {"x = (1\n", 0, "m_unbalanced_parens", 1, 7, nullptr},
    {"x = )", 0, "m_improper_grouping", 1, 5, nullptr},
    {"x = (1;2)", 0, "m_improper_grouping", 1, 7, nullptr},
    {"x = (1]", 0, "m_improper_grouping", 1, 7, nullptr},
    {"a{} = 1", 0, "m_improper_grouping", 1, 3, nullptr},
    {"x = *2", 0, "m_missing_variable_or_function", 1, 5, nullptr},
    {"x = 'abc\n", 0, "m_unterminated_string", 1, 5, nullptr},
    {"x = 1 # 2\n", 0, "m_illegal_character", 1, 7, nullptr},
    {"x = 1;\n%{\n hello\n", 0, "m_unterminated_block_comment", 4, 1, nullptr},
    {"x = 1;\n%{\n hello", 0, "m_unterminated_block_comment", 3, 7, nullptr},
    {"x = [1 2", 1, "m_incomplete_statement", 1, 9, nullptr},
    {"function y = a.b(x)\nend\n", 0, "m_no_dots", 1, 15, nullptr},
    {"function y = f(x@A)\nend\n", 0, "m_no_filter", 1, 17, nullptr},
    {"[a; b] = deal(1, 2)\n", 0, "m_col_array_on_lhs", 1, 2, nullptr},
    {"a() = 1\n", 0, "m_empty_indices", 1, 2, nullptr},
    {"[a(), b] = deal(1, 2)\n", 0, "m_empty_indices", 1, 3, nullptr},
    {"for k = drange(1, 2, 3, 4)\n x = k;\nend\n", 0, "m_drange_args", 1, 9, nullptr},
    {"for k = drange()\n x = k;\nend\n", 0, "m_drange_args", 1, 9, nullptr},
    {"x = " + repeat("(", 33) + "1" + repeat(")", 33), 0, "m_parenthesis_depth", 1, 37, nullptr},
    {repeat("if a\n", 32) + repeat("end\n", 32), 0, "m_deep_statements", 32, 1, nullptr},
    {"function a\nend\n" + repeat("function f\n", 8) + repeat("end\n", 8), 0, "m_deep_nest_fcns", 10, 1,
     nullptr},
    {repeat("%{\n", 8) + repeat("%}\n", 8), 0, "m_deep_block_comments", 8, 1, nullptr},
    {repeat("-", 1000) + "a", 2, "m_complicated_parse", 1, 998, nullptr},
    {"x = ?" + dotted_name(1027) + ";\n", 0, "m_complicated_parse", 1, 1032, nullptr},
    {"x = 1;\ny = a(1)@B;\n", 0, "m_bad_kobs", 2, 8, nullptr, true},
};

// The pending error's message as the buffer form of issue_error writes it.
template <class T>
std::string report(MPARSER_T<T>& parser) {
  // Reporting leaves the error pending, so this can be called repeatedly for one row. The
  // zero-filled storage lets c_str() end the text after the message.
  if constexpr (std::is_same_v<T, char>) {
    std::string storage(8192, '\0');
    _string_buffer b{storage.data(), storage.size()};
    parser.issue_error(&b, nullptr);
    return storage.c_str();
  } else {
    std::u16string sink;
    parser.issue_error(sink, nullptr);
    return fl::i18n::to_string(sink);
  }
}

template <class T>
class ParserMessageIds : public ::testing::Test {};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(ParserMessageIds, Widths);

TYPED_TEST(ParserMessageIds, EachIdAtItsLineAndColumn) {
  using T = TypeParam;
  using U = typename PARSER_T<T>::uchar_t;
  _memory_context* memory = ut_new_memory_context();
  {
    // One parser serves all rows, so each row starts with the error of the row before it still
    // pending and passes only if parse replaces it. The enclosing block destroys the parser before
    // the live blocks are counted.
    MPARSER_T<T> parser(memory, utGetWarningContext());
    const std::basic_string<T> file = widen<T>("t.m");
    for (const IdCase& c : kCases) {
      // A failure names its row by the start of its source; the cut at 60 characters keeps rows
      // such as the one with 1000 dashes readable.
      SCOPED_TRACE(c.source.substr(0, 60));
      const std::basic_string<T> text = widen<T>(c.source);
      parser.set_buffer(reinterpret_cast<const U*>(text.c_str()), text.size(), file.c_str(), c.goal);
      bool raised = false;
      // tree stays null when parse leaves by an exception, so the check for no tree holds for both
      // ways of failing.
      const _M_parse_tree_T<T>* tree = nullptr;
      try {
        tree = parser.parse(c.goal);
      } catch (const fl::except::IMsgIDException&) {
        raised = true;
      }
      EXPECT_EQ(raised, c.raised);
      EXPECT_EQ(tree, nullptr);
      // This has to be fatal for the test, because the next statement goes through pending().
      ASSERT_TRUE(parser.in_error_mode());
      const std::string name = parser.pending()->get_error_msg_and_id("", "").second;
      EXPECT_EQ(name, std::string("ORVANT:legacy_two_part:") + c.id);
      const std::uint64_t at = parser.full_error_position();
      // An error at the end of input may lie at text.size() itself: "x = [1 2" has 8 characters
      // and is reported at offset 8, column 9.
      EXPECT_LE(at, text.size());
      EXPECT_EQ(ut_buf_line(text.c_str(), at), c.line);
      EXPECT_EQ(ut_buf_column(text.c_str(), at), c.column);
      // The report's location prefix names the same place.
      const std::string where =
          "File: t.m Line: " + std::to_string(c.line) + " Column: " + std::to_string(c.column);
      EXPECT_NE(report(parser).find(where), std::string::npos) << report(parser);
      if (c.text) {
        try {
          // Without arguments issue_error throws the pending error, which gives access to its
          // arguments. Returning would mean that nothing was pending.
          parser.issue_error();
          ADD_FAILURE() << "issue_error returned";
        } catch (const fl::except::IMsgIDException& e) {
          const auto& args = e.GetBaseMsgIDObj().arguments();
          ASSERT_EQ(args.size(), 2u);
          // The error text is the second argument and is a narrow std::string for both widths.
          // boost::get throws if the argument holds another type.
          EXPECT_EQ(boost::get<std::string>(args[1]), c.text);
        }
      }
    }
  }
  // The count is taken after the parser is gone and covers every row, the one left by an exception
  // included.
  EXPECT_EQ(ut_mem_live_blocks(memory), 0);
  ut_delete_memory_context(memory);
}

}  // namespace
