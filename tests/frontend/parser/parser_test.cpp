// The parser object on real text: accepted texts and their root kinds, the
// error each faulty text records and where, for both character widths.

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fl/i18n.h>
#include <utility/ut_memory.h>
#include <utility/ut_print.h>

#include "frontend/parser/actions/grammar_actions.h"
#include "frontend/parser/automaton.h"
#include "frontend/parser/parser.h"
#include "frontend/tree/pt_dump.h"
#include "tests/frontend/widen.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

using mfetest::widen;

// One parser over its own memory context; the text is kept alive and
// NUL-terminated for as long as the parser may read it.
template <class T>
struct Fixture {
  // Initializers run in declaration order, so the context exists by the time the parser below is
  // built over it.
  _memory_context* memory = ut_new_memory_context();
  MPARSER_T<T>* parser = new MPARSER_T<T>(memory, utGetWarningContext());
  std::basic_string<T> text;

  // The parser goes first, because it was built over the context that is deleted after it.
  ~Fixture() {
    delete_parser();
    ut_delete_memory_context(memory);
  }
  // The pointer is nulled so that the destructor can call this again after a test has done so:
  // deleting a null pointer does nothing.
  void delete_parser() {
    delete parser;
    parser = nullptr;
  }
  // The widened text is kept in the member because set_buffer receives a bare pointer into it. The
  // next call overwrites it, so a test that needs an earlier tree has to copy that tree first.
  _M_parse_tree_T<T>* parse(const std::string& source, ParserGoal goal = 0, const char* file = nullptr) {
    text = widen<T>(source);
    using U = typename PARSER_T<T>::uchar_t;
    // Static, so that the characters handed to set_buffer outlive this call. There is one string
    // per character width, shared by every fixture of that width and overwritten by each parse.
    static std::basic_string<T> name;
    name = file ? widen<T>(file) : std::basic_string<T>();
    parser->set_buffer(reinterpret_cast<const U*>(text.c_str()), text.size(), file ? name.c_str() : nullptr,
                       goal);
    return parser->parse(goal);
  }
  // The pending error's ID name ("" when none) and the narrow error text.
  std::string pending_name() {
    if (!parser->in_error_mode()) return "";
    // Only the part after the last colon is kept: "ORVANT:legacy_two_part:m_missing_end" gives
    // "m_missing_end". A name without a colon comes back whole, since npos + 1 wraps to 0.
    std::string name = parser->pending()->get_error_msg_and_id("", "").second;
    return name.substr(name.rfind(':') + 1);
  }
};

template <class T>
class ParserTest : public ::testing::Test {};
using Widths = ::testing::Types<char, char16_t>;
// Each TYPED_TEST below runs twice, once for char and once for char16_t, with TypeParam as the
// parser's character type.
TYPED_TEST_SUITE(ParserTest, Widths);

// One faulty text, the goal it is parsed for and the error that must be pending afterwards.
struct ErrorCase {
  const char* source;
  ParserGoal goal;
  const char* id;        // the pending error
  long position;         // where it is reported (-1: not checked)
};

// Positions are zero-based character offsets into the whole text. In the second row "x = 1;\n"
// takes offsets 0 to 6, so the unclosed `if` is at 7. In "a = 1 2" the error is at 6, the second
// operand, and in "x = 1 +\n" at 7, the line end that arrives where an operand was due.
const ErrorCase kErrorCases[] = {
    {"for k = 1:3\n  x = k;\n", 0, "m_missing_end", 0},
    {"x = 1;\nif a\n  y = 2;\n", 0, "m_missing_end", 7},
    {"function f\n x = 1;\nend\nfunction g\n y = 2;\n", 0, "m_mixed_closed_and_open_function_defs", -1},
    {"function f\nend\nx = 1\n", 0, "m_statement_not_in_a_function", 15},
    {"x = 1;\nfunction f\n", 0, "m_illegal_function_definition", 7},
    {"function f\nif a\nfunction g\nend\nend\n", 0, "m_function_def", 16},
    {"x = while", 0, "m_illegal_reserved_keyword_usage", 4},
    {"x = else\n", 1, "m_illegal_reserved_keyword_usage", 4},
    {"a = 1 2", 0, "m_missing_operator", 6},
    {"1 = a", 0, "m_invalid_lhs_of_assignment", 2},
    {"x = 1 +\n", 0, "m_unexpected_sep", 7},
    {"x = )", 0, "m_improper_grouping", 4},
    {"(a)(1)", 2, "m_improper_grouping", 3},
    {"x = 1 +", 1, "m_incomplete_statement", 7},
    {"function y = a.b(x)\nend\n", 0, "m_no_dots", 14},
    {"function y = f(x@A)\nend\n", 0, "m_no_filter", 16},
    {"a{} = 1", 0, "m_improper_grouping", 2},
    {"f(1,,2)", 0, "m_unbalanced_parens", 4},
    {"x = 'abc\n", 0, "m_unterminated_string", -1},
    {"x = 1 # 2\n", 0, "m_illegal_character", -1},
};

TYPED_TEST(ParserTest, FaultyTextsRecordTheirErrorAtItsPlace) {
  for (const ErrorCase& c : kErrorCases) {
    // A new parser for each row keeps an error left by one text from satisfying the checks of the
    // next.
    Fixture<TypeParam> f;
    EXPECT_EQ(f.parse(c.source, c.goal), nullptr) << c.source;
    EXPECT_EQ(f.pending_name(), c.id) << c.source;
    // Rows with -1 check the error's name only.
    if (c.position >= 0) {
      EXPECT_EQ(f.parser->full_error_position(), static_cast<std::uint64_t>(c.position)) << c.source;
    }
  }
}

TYPED_TEST(ParserTest, ErrorTextsNameTheKeywordOrTheClosedFunction) {
  // One parser serves the three texts in turn, so each report must also describe its own text and
  // not the one before.
  Fixture<TypeParam> f;
  std::u16string message;
  // A report fills this array up to its last element, as the buffer report test further down
  // checks, so a shorter one would be overrun.
  char id[2048];
  auto report = [&](const std::string& source) {
    f.parse(source);
    // The narrow parser reports into a _string_buffer and the wide one into a u16string. The
    // constexpr branch keeps the call that does not fit the width from being compiled.
    if constexpr (std::is_same_v<TypeParam, char>) {
      std::string storage(4096, '\0');
      _string_buffer b{storage.data(), storage.size()};
      f.parser->issue_error(&b, id);
      // Going through c_str() cuts the 4096 characters of storage at the message's terminator.
      return std::string(storage.c_str());
    } else {
      f.parser->issue_error(message, id);
      return fl::i18n::to_string(message);
    }
  };
  EXPECT_NE(report("x = while").find("\"while\""), std::string::npos);
  EXPECT_STREQ(id, "ORVANT:legacy_two_part:m_illegal_reserved_keyword_usage");
  // The error is the statement `x = 1` after the closed function, but the message has to name the
  // function, f.
  EXPECT_NE(report("function f\nend\nx = 1\n").find("\"f\""), std::string::npos);
  EXPECT_NE(report("function f\n x = 1;\nend\nfunction g\n y = 2;\n").find("\"f\""), std::string::npos);
}

TYPED_TEST(ParserTest, AcceptedTextsGiveTheGoalsRoot) {
  // `script` is the expected is_a_script() answer: false for the texts that begin with a function
  // or a classdef, true for the others, including the empty text and the goals other than 0.
  struct Case {
    const char* source;
    ParserGoal goal;
    unsigned root;
    bool script;
  } cases[] = {
      {"", 0, FileGoal, true},
      {"x = 1;\ny = x' * 2;\n", 0, FileGoal, true},
      {"function y = f(x)\n y = x;\nend\n", 0, FileGoal, false},
      {"x = 1", 1, StmtGoal, true},
      {"a + 1", 2, ExprGoal, true},
      {"1, 2; 3", 3, Tremlock, true},
      {"classdef A\n methods\n  function f(o)\n  end\n  function r = get.X(o)\n  end\n end\nend\n", 0, FileGoal,
       false},
  };
  for (const Case& c : cases) {
    Fixture<TypeParam> f;
    // The cases are all parsed under one file name, whose stem matches the class A of the last
    // case.
    const auto* root = f.parse(c.source, c.goal, "/work/A.m");
    ASSERT_NE(root, nullptr) << c.source << " " << f.pending_name();
    EXPECT_TRUE(root->is_list_of(c.root)) << c.source;
    EXPECT_EQ(f.parser->is_a_script(), c.script) << c.source;
    EXPECT_FALSE(f.parser->in_error_mode());
  }
}

TYPED_TEST(ParserTest, ListsComeFlatInSourceOrder) {
  Fixture<TypeParam> f;
  auto* root = f.parse("x = f(1, 2, 3);\ny = 2;\nz = 3;\n");
  ASSERT_NE(root, nullptr);
  // The file's root has a single child, the statement list; the end-of-input token is not a child
  // of it.
  ASSERT_EQ(root->node.count, 1);
  const auto& stmts = root->node.children[0];
  ASSERT_TRUE(stmts.is_list_of(Stmts));
  ASSERT_EQ(stmts.node.count, 6);  // three statements, each followed by its line end
  // Index 2 is the second statement, because index 1 is the line end after the first. "x = f(1, 2,
  // 3);\n" is 16 characters long, which puts `y` at offset 16.
  const auto& second = stmts.node.children[2].node.children[0];  // ExprStmt [Assign, ;]
  EXPECT_EQ(second.node.children[0].leaf.position, 16u);         // the `y`
  // The path is first statement, its Assign, then the Assign's third child, the right-hand side
  // `f(1, 2, 3)`.
  const auto& call = stmts.node.children[0].node.children[0].node.children[2];
  ASSERT_TRUE(call.is_list_of(Subsref));
  const auto& args = call.node.children[2];
  ASSERT_TRUE(args.is_list_of(ExprList));
  ASSERT_EQ(args.node.count, 3);  // 1 2 3: the commas are not kept
  // The `3` is at offset 12 of the text, so the third child is the third argument and not a comma.
  EXPECT_EQ(args.node.children[2].leaf.position, 12u);
}

// Real files of every shape parse without a false error.
TYPED_TEST(ParserTest, SampleFilesParse) {
  const std::string dir = std::string(MFE_SOURCE_DIR) + "/tests/frontend/data/";
  for (const char* name : {"function_file.m", "Account.m", "Colors.m", "script.m",
                           "nested_functions.m"}) {
    std::ifstream in(dir + name, std::ios::binary);
    // An unreadable file has to stop the test here: it would give an empty text, which the parser
    // accepts, and the missing file would pass unnoticed.
    ASSERT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    Fixture<TypeParam> f;
    EXPECT_NE(f.parse(text.str(), 0, (dir + name).c_str()), nullptr) << name << ": " << f.pending_name() << " at "
                                                       << f.parser->full_error_position();
  }
}

// The automaton skips the action call for the rules that the grammar marks
// as keeping their first value; no group of actions may handle one, or the
// skip would lose what it does.
TYPED_TEST(ParserTest, RulesThatKeepTheirFirstValueHaveNoOtherEffect) {
  using Node = _M_parse_tree_T<TypeParam>;
  Fixture<TypeParam> f;
  // A successful parse first brings the parser to an ordinary state with no error pending, against
  // which side effects of the actions can be seen.
  ASSERT_NE(f.parse("x = 1;\n"), nullptr);
  MPARSER_T<TypeParam>& p = *f.parser;
  int kept = 0;
  for (int rule = 1; rule < m_tables::kRuleCount; ++rule) {
    if (!MPARSER_T<TypeParam>::rule_keeps_first_value(rule)) continue;
    ++kept;
    // The number of values on the rule's right-hand side, which the action call takes along with
    // the values.
    const int n = m_tables::rule_length[rule];
    Node rhs[10];
    for (int i = 0; i < 10; ++i) {
      // The whole node is zeroed, padding and unused union bytes included, because the comparisons
      // below use memcmp and would otherwise see indeterminate bytes.
      std::memset(static_cast<void*>(&rhs[i]), 0, sizeof(Node));
      rhs[i].set_tag(kPtLeaf);
      // Each value gets its own position, so taking the wrong one shows: the first has 100, the
      // third 102.
      rhs[i].leaf.position = 100 + i;
      rhs[i].leaf.length = 1;
      rhs[i].leaf.code = M_STRING;
    }
    Node before[10];
    std::memcpy(static_cast<void*>(before), rhs, sizeof rhs);
    // The result starts as a copy of the first value, which is what the rule must yield when its
    // action call is skipped.
    Node result = rhs[0];
    // Parser state is noted before the call, to be compared afterwards: an action that allocates a
    // node or changes the script or class flags would have an effect that the skip loses.
    const int used = p.nodes().used_in_chunk();
    const bool script = p.is_a_script();
    const bool class_context = p.class_context();
    m_automaton::Step step = m_automaton::Step::stop;
    // False means that no group of actions handled the rule. The checks after it show that neither
    // the values nor the parser changed on the way.
    EXPECT_FALSE(m_actions::run_grammar_action(p, rule, rhs, n, result, step)) << rule;
    EXPECT_EQ(std::memcmp(&result, &before[0], sizeof(Node)), 0) << rule;
    EXPECT_EQ(std::memcmp(rhs, before, sizeof rhs), 0) << rule;
    EXPECT_EQ(p.nodes().used_in_chunk(), used) << rule;
    EXPECT_EQ(p.open_functions(), 0u) << rule;
    EXPECT_EQ(p.last_ended(), nullptr) << rule;
    EXPECT_EQ(p.is_a_script(), script) << rule;
    EXPECT_EQ(p.class_context(), class_context) << rule;
    EXPECT_FALSE(p.in_error_mode()) << rule;
  }
  // Without this the loop would pass without testing anything if no rule were marked as keeping
  // its first value.
  EXPECT_GT(kept, 40);
  // Rules with work of their own are not among them.
  using namespace m_grammar;
  for (int rule : {R_File_STMTDO_Stmts_EOI, R_GenStmtError_empty, R_Space_empty, R_Function_FUNCTION_TOKEN,
                   R_OpenFunction_Function_FormalOutputs_Empt_FormalInputs_Sep_Stmts, R_ClosedFunction_OpenFunction_END,
                   R_Id_or_end_EEND, R_Id_or_end_ID_DOT_FunctionName, R_Stmts_Stmts_Stmt, R_Expr_EEND, R_Row_Expr}) {
    EXPECT_FALSE(MPARSER_T<TypeParam>::rule_keeps_first_value(rule)) << rule;
  }
}

// An untraced parse runs on tables that fold away the reductions of unit
// rules without actions; a traced one steps through every reduction. Both
// must build the same tree, or fail with the same error at the same place.
TYPED_TEST(ParserTest, TracedAndPlainParsesAgree) {
  std::vector<std::string> texts = {
      "x = [1, 2; 3 4]';\ny = {a(1:end), @(t) t.^2};\nif x, z = -y{1}; elseif ~x\n w(3).f = 1; end\n",
      "for k = 1:3\n  switch k\n    case {1, 2}\n      disp k\n    otherwise\n  end\nend\n",
      "x = (1 + \n", "a = 1 2", "x = while", "function f\nend\nx = 1\n", "y = [1 2\n", "a.b(",
      // Actions that keep their first value's parts, rewrite their own value
      // after building it, or check an assignment target.
      "[a, b] = size(x); c = a.^b^2; d = x.'; e = ~a & b | c && d || -e;\nglobal g h\npersistent p\n"
      "try, q = 1; catch err, q = 2; end\nwhile true, break; end\nparfor i = 1:2, s(i) = i; end\n"
      "f = @sin; g = @(x) x + 1; m = {1, 'a'; [2 3], \"s\"};\nx(end+1, :) = 3; hold on\n"
      "spmd, y = 1; end\n[a{1:2}] = deal(1, 2); s.(n) = 1;\n",
      "[a, 1] = f(x)\n",
  };
  // Texts of their own have no file; the files are parsed under their paths.
  std::vector<std::string> files(texts.size());
  const std::string dir = std::string(MFE_SOURCE_DIR) + "/tests/frontend/data/";
  for (const char* name : {"function_file.m", "Account.m", "Colors.m", "script.m",
                           "nested_functions.m"}) {
    std::ifstream in(dir + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
    files.push_back(dir + name);
  }
  // Gives one comparable string for either ending: the dump of the tree, or the error and its
  // place, such as "m_missing_operator at 6" for "a = 1 2".
  auto outcome = [](Fixture<TypeParam>& f, const std::string& source, const std::string& file, bool traced) {
    // The switch is global, so it is set for this one parse and cleared again below before either
    // return.
    m_automaton::trace_switch = traced ? 1 : 0;
    // This capture only swallows what a traced parse prints. Its text is dropped, and a second
    // capture takes the dump, so trace output cannot make the two outcomes differ.
    mfehost::utility::begin_print_capture();
    _M_parse_tree_T<TypeParam>* tree = f.parse(source, 0, file.empty() ? nullptr : file.c_str());
    mfehost::utility::end_print_capture();
    m_automaton::trace_switch = 0;
    if (tree == nullptr) return f.pending_name() + " at " + std::to_string(f.parser->full_error_position());
    mfehost::utility::begin_print_capture();
    ptDump(tree, 0, 1);
    return mfehost::utility::end_print_capture();
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Two parsers, so that the traced run cannot inherit state from the plain one.
    Fixture<TypeParam> plain, traced;
    const std::string expected = outcome(plain, texts[i], files[i], false);
    EXPECT_EQ(outcome(traced, texts[i], files[i], true), expected) << texts[i];
  }
}

TYPED_TEST(ParserTest, SeventeenOpenFunctionsAndMoreAllParse) {
  for (int count : {17, 18, 60}) {
    std::string source;
    // No function has an `end`, so none of them is closed explicitly before the next one starts.
    for (int i = 0; i < count; ++i) source += "function f" + std::to_string(i) + "\n x = 1;\n";
    Fixture<TypeParam> f;
    EXPECT_NE(f.parse(source), nullptr) << count << " " << f.pending_name();
  }
}

TYPED_TEST(ParserTest, StackLimitFailsWithinTheCurrentText) {
  Fixture<TypeParam> f;
  // An error far into an earlier text leaves its position behind.
  std::string earlier(5000, ' ');
  // The `)` is at offset 5004, far beyond the 1001 characters of the next text. A limit error that
  // kept the old position would fail the size check below.
  earlier += "x = )";
  EXPECT_EQ(f.parse(earlier), nullptr);
  std::string signs;
  // Each sign waits on the parser's stack for its operand, so nothing can be reduced until the `a`
  // is read and the stack grows with every sign.
  for (int i = 0; i < 1000; ++i) signs += "-";
  signs += "a";
  EXPECT_EQ(f.parse(signs, 2), nullptr);
  EXPECT_EQ(f.pending_name(), "m_complicated_parse");
  EXPECT_LE(f.parser->full_error_position(), signs.size());
  // With 900 signs the text still parses, which places the limit between 900 and 1000 nested signs
  // and shows that the parser works again after the failure.
  std::string fewer(900, '-');
  EXPECT_NE(f.parse(fewer + "a", 2), nullptr);
}

// A text longer than the tokenizer's 32-bit offsets reach is refused as too
// big, not cut short into a tree of its first part. (The narrow parser
// only: it reads the text where it lies, and the pages past the first are
// never touched.)
TEST(ParserLimits, TextBeyondThirtyTwoBitOffsetsIsTooBig) {
  // 2147483656 characters, just past 2147483647, the largest signed 32-bit value.
  const std::size_t size = (std::size_t{1} << 31) + 8;
  // Anonymous pages read as zero and take up memory only once touched, and MAP_NORESERVE asks for
  // no swap to be set aside, so the test does not need 2 GiB.
  void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  char* text = static_cast<char*>(pages);
  // The text opens with a complete statement, so a parser that cut the length short could return a
  // tree for it, and the null check below would catch that.
  std::memcpy(text, "x = 1;\n", 7);
  Fixture<char> f;
  // The buffer is set directly because Fixture::parse would make a widened copy of the whole text.
  f.parser->set_buffer(reinterpret_cast<const unsigned char*>(text), size, nullptr, 0);
  EXPECT_EQ(f.parser->parse(0), nullptr);
  EXPECT_EQ(f.pending_name(), "m_complicated_parse");
  EXPECT_EQ(f.parser->full_error_position(), 0u);
  // The pages go only after the last question about this text. The parser is next used through
  // Fixture::parse, which gives it a new buffer before it reads.
  munmap(pages, size);
  // The same parser reads an ordinary text afterwards.
  EXPECT_NE(f.parse("x = 1;\n"), nullptr);
}

// A leaf holds a token's length in 24 bits, and the tokenizer cuts a longer
// token into pieces of the longest length a leaf holds: a token of that
// length or more is refused as too big at its start, rather than read as
// pieces that fail further on with an error of the wrong kind. Text that
// never becomes a leaf (a comment, a lexer error token) is not bound.
TYPED_TEST(ParserTest, TokensLongerThanALeafHoldsAreTooBig) {
  // The quotes count towards a string's length. With most - 3 letters the token is most - 1 long
  // and fits; with most - 2 letters it is exactly most long and is refused. The error is placed
  // where the token starts: 4 for the quote after "x = ", and 11 for the number after "y = 1;\nx =
  // ".
  const std::size_t most = static_cast<std::size_t>(kPtMaxLeafLength);
  struct Case {
    std::string text;
    std::string error;  // "" when it parses
    std::size_t error_position;
  };
  // The string token is its characters and both quotes.
  const Case cases[] = {
      {"x = '" + std::string(most - 3, 'a') + "';\n", "", 0},
      {"x = '" + std::string(most - 2, 'a') + "';\n", "m_complicated_parse", 4},
      {"x = ['" + std::string(2 * most, 'a') + "'];\n", "m_complicated_parse", 5},
      {"y = 1;\nx = " + std::string(most + 1, '7') + ";\n", "m_complicated_parse", 11},
      {"x = 1; % " + std::string(most + 1, 'c') + "\n", "", 0},
      {"x = '" + std::string(most + 1, 'a') + "\n", "m_unterminated_string", 4},
  };
  for (const Case& c : cases) {
    Fixture<TypeParam> f;
    _M_parse_tree_T<TypeParam>* tree = f.parse(c.text);
    // Failure messages show the first 12 characters only, as the texts run to the length of the
    // longest leaf and beyond.
    const std::string what = c.text.substr(0, 12);
    EXPECT_EQ(f.pending_name(), c.error) << what;
    if (c.error.empty()) {
      EXPECT_NE(tree, nullptr) << what;
      continue;
    }
    EXPECT_EQ(tree, nullptr) << what;
    EXPECT_EQ(f.parser->full_error_position(), c.error_position) << what;
  }
  // The longest string leaf keeps its whole length.
  Fixture<TypeParam> f;
  // Goal 2 takes the string as a bare expression, so the tree's first leaf is the string itself.
  auto* tree = f.parse("'" + std::string(most - 3, 'a') + "'", 2);
  ASSERT_NE(tree, nullptr);
  const _M_parse_tree_T<TypeParam>* leaf = pt_first_leaf(tree);
  ASSERT_NE(leaf, nullptr);
  ASSERT_EQ(leaf->leaf.code, M_STRING);
  // most - 3 letters and two quotes.
  EXPECT_EQ(leaf->leaf.length, most - 1);
}

TYPED_TEST(ParserTest, GoalTokenLeafBelongsToTheCurrentText) {
  Fixture<TypeParam> f;
  // The first text leaves offsets above 3000 in the parser. The texts after it have 4 or 5
  // characters, so a leaf still carrying an old offset would push the end of the span far past the
  // text.
  ASSERT_NE(f.parse(std::string(3000, ' ') + "x = 1;\n"), nullptr);
  for (ParserGoal goal : {1, 2, 3}) {
    // Goal 2 accepts one expression, so it gets a text without a comma.
    auto* root = f.parse(goal == 2 ? "1 + 4" : "1, 4", goal);
    ASSERT_NE(root, nullptr) << goal;
    std::size_t start, end;
    PARSER_T<TypeParam>::tree_span(&start, &end, root);
    EXPECT_LE(end, f.text.size()) << goal;
  }
}

TYPED_TEST(ParserTest, DeepInputGivesTheLimitsErrorOrATree) {
  Fixture<TypeParam> f;
  // Nesting this deep has to end in a pending error and a null tree, not in a crash. Which error
  // it is stays open; the test only asks that there is one.
  EXPECT_EQ(f.parse(std::string(10000, '(') + "1" + std::string(10000, ')'), 2), nullptr);
  EXPECT_NE(f.pending_name(), "");
  std::string ifs;
  // The same for nested statements: 10,000 blocks are open before the first `end` arrives.
  for (int i = 0; i < 10000; ++i) ifs += "if a\n";
  for (int i = 0; i < 10000; ++i) ifs += "end\n";
  EXPECT_EQ(f.parse(ifs), nullptr);
  EXPECT_NE(f.pending_name(), "");
  std::string many;
  // Length alone is no obstacle: these statements follow one another without nesting, and the text
  // must parse.
  for (int i = 0; i < 100000; ++i) many += "x = x + 1;\n";
  auto* root = f.parse(many);
  ASSERT_NE(root, nullptr);
  auto* copy = f.parser->copy_parse_tree(root);
  f.parser->delete_parse_tree(copy);
  // A left-deep chain of 100,000 sums: a tree 100,000 levels deep.
  std::string sum = "x = a";
  // Addition groups to the left, so each sum can be reduced before the next `+` is read. The
  // parser's stack stays shallow while the tree gains a level with every term.
  for (int i = 0; i < 100000; ++i) sum += "+a";
  root = f.parse(sum + ";\n");
  ASSERT_NE(root, nullptr);
  std::size_t start, end;
  PARSER_T<TypeParam>::tree_span(&start, &end, root);
  // The span runs through the ";\n" appended for the parse. "x = a" and 100,000 times "+a" make
  // 200,005 characters, so the end is 200,007.
  EXPECT_EQ(end, sum.size() + 2);
  // Copying and deleting must cope with this depth too; a walk that used one call per level would
  // need 100,000 stack frames.
  copy = f.parser->copy_parse_tree(root);
  f.parser->delete_parse_tree(copy);
}

TYPED_TEST(ParserTest, IncompleteInputIsToldFromRealErrors) {
  // `more` tells whether further input could complete the text; `id` and `position` describe the
  // error that is pending either way.
  struct Case {
    const char* source;
    bool more;
    const char* id;
    long position;
  } cases[] = {
      {"x = [1 2", true, "m_incomplete_statement", 8},
      {"if a\n  b = 1;\n", true, "m_missing_end", 0},
      {"%{\n hello\n", true, "m_unterminated_block_comment", -1},
      {"x = )", false, "m_improper_grouping", 4},
  };
  for (const Case& c : cases) {
    Fixture<TypeParam> f;
    f.text = widen<TypeParam>(c.source);
    using U = typename PARSER_T<TypeParam>::uchar_t;
    // The outputs start with values the call must replace: the opposite of the expected flag, and
    // a position larger than any of these texts.
    bool more = !c.more;
    std::size_t position = 12345;
    char id[2048];
    int result;
    if constexpr (std::is_same_v<TypeParam, char>) {
      std::string storage(4096, '\0');
      _string_buffer b{storage.data(), storage.size()};
      result = f.parser->is_more_input_needed(&more, &position, &b, id,
                                              reinterpret_cast<const U*>(f.text.c_str()), f.text.size());
      EXPECT_FALSE(std::string(storage.c_str()).empty());
    } else {
      std::u16string sink = u"old";
      result = f.parser->is_more_input_needed(&more, &position, sink, id,
                                              reinterpret_cast<const U*>(f.text.c_str()), f.text.size());
      EXPECT_NE(sink, u"old");
    }
    // The return value is the same for unfinished and for faulty text; only `more` tells them
    // apart.
    EXPECT_EQ(result, 0x10005) << c.source;
    EXPECT_EQ(more, c.more) << c.source;
    EXPECT_EQ(f.pending_name(), c.id) << c.source;
    // The position may equal the size: "x = [1 2" has 8 characters and its error is at 8, the end
    // of the text.
    EXPECT_LE(position, f.text.size()) << c.source;
    if (c.position >= 0) {
      EXPECT_EQ(position, static_cast<std::size_t>(c.position)) << c.source;
    }
    EXPECT_EQ(std::string(id), std::string("ORVANT:legacy_two_part:") + c.id);
  }
  Fixture<TypeParam> ok;
  ok.text = widen<TypeParam>("x = 1");
  using U = typename PARSER_T<TypeParam>::uchar_t;
  // For a complete text the flag must be written as false, while the message sink and the ID array
  // keep what they held. The position pointer is null here, so the call has to manage without one.
  bool more = true;
  char id[2048] = "untouched";
  int result;
  if constexpr (std::is_same_v<TypeParam, char>) {
    char storage[64] = "same";
    _string_buffer b{storage, sizeof storage};
    result = ok.parser->is_more_input_needed(&more, nullptr, &b, id,
                                             reinterpret_cast<const U*>(ok.text.c_str()), ok.text.size());
    EXPECT_STREQ(storage, "same");
  } else {
    std::u16string sink = u"same";
    result = ok.parser->is_more_input_needed(&more, nullptr, sink, id,
                                             reinterpret_cast<const U*>(ok.text.c_str()), ok.text.size());
    EXPECT_EQ(sink, u"same");
  }
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(more);
  EXPECT_STREQ(id, "untouched");
}

TYPED_TEST(ParserTest, YaccParseThrowsThePendingErrorAndKeepsIt) {
  Fixture<TypeParam> f;
  f.text = widen<TypeParam>("x = (1");
  using U = typename PARSER_T<TypeParam>::uchar_t;
  // yacc_parse is called directly and not through Fixture::parse, so the buffer is set by hand
  // with the same goal.
  f.parser->set_buffer(reinterpret_cast<const U*>(f.text.c_str()), f.text.size(), nullptr, 1);
  EXPECT_THROW(f.parser->yacc_parse(1), fl::except::Exception<lt::m_incomplete_statement>);
  EXPECT_TRUE(f.parser->in_error_mode());
  // Throwing does not use the error up: issue_error raises the same type again until
  // clear_error_mode is called.
  EXPECT_THROW(f.parser->issue_error(), fl::except::Exception<lt::m_incomplete_statement>);
  f.parser->clear_error_mode();
  EXPECT_NO_THROW(f.parser->issue_error()) << "nothing pending: nothing to report";
}

TYPED_TEST(ParserTest, ErrorPositionOfNodes) {
  Fixture<TypeParam> f;
  using Node = _M_parse_tree_T<TypeParam>;
  // This gives the parser a current token, whose offset is the answer for nodes that hold no
  // position.
  f.parse("abc");
  Node leaf17{};
  leaf17.set_tag(kPtLeaf);
  leaf17.leaf.position = 17;
  Node leaf42 = leaf17;
  leaf42.leaf.position = 42;
  Node inner[2] = {leaf17, leaf42};
  Node mid{};
  mid.set_tag(kPtInterior);
  mid.node.count = 2;
  mid.node.children = inner;
  Node outer_children[2] = {leaf17, mid};
  // Copying mid brings along the interior tag and the count of 2; only the children are replaced.
  // The tree is then [17, [17, 42]].
  Node outer = mid;
  outer.node.children = outer_children;
  Node empty{};
  empty.set_tag(kPtInterior);
  const std::size_t current = f.parser->current().offset;
  EXPECT_EQ(f.parser->get_error_position(&leaf17), 17u);
  // The answer is 42, from the last leaf of the nested node, and not 17 from the first.
  EXPECT_EQ(f.parser->get_error_position(&outer), 42u);
  EXPECT_EQ(f.parser->get_error_position(nullptr), current);
  // A node without children has no leaf to take a position from, so it is treated like a null one.
  EXPECT_EQ(f.parser->get_error_position(&empty), current);
}

TYPED_TEST(ParserTest, SingleTargetWithEmptySubscriptsIsReportedAtItsParen) {
  Fixture<TypeParam> f;
  auto* root = f.parse("a() + b(1)", 2);
  ASSERT_NE(root, nullptr);
  // ExprGoal [Add [a(), +, b(1)], EOI]
  auto* add = &root->node.children[0];
  ASSERT_TRUE(add->is_list_of(Add));
  // True means that an error was recorded. For `a()` it is at offset 1, the opening parenthesis
  // and not the name.
  EXPECT_TRUE(f.parser->check_single_lhs(&add->node.children[0]));
  EXPECT_EQ(f.pending_name(), "m_empty_indices");
  EXPECT_EQ(f.parser->full_error_position(), 1u);
  // Cleared so that the final in_error_mode check speaks for the two calls that follow: `b(1)` has
  // a subscript, and the sum is no subscripted target at all.
  f.parser->clear_error_code();
  EXPECT_FALSE(f.parser->check_single_lhs(&add->node.children[2]));
  EXPECT_FALSE(f.parser->check_single_lhs(add));
  EXPECT_FALSE(f.parser->in_error_mode());
}

TYPED_TEST(ParserTest, BufferReportAppendsTerminatesAndFillsTheIdArray) {
  if constexpr (std::is_same_v<TypeParam, char>) {
    Fixture<char> f;
    f.parse("x = )");
    char storage[512] = "before:";
    // The buffer starts behind the 7 characters of "before:", which must survive the report.
    _string_buffer b{storage + 7, sizeof storage - 7};
    char id[2048];
    // Filled with a non-zero character, so the NULs checked below can only come from the report.
    std::memset(id, 'z', sizeof id);
    f.parser->issue_error(&b, id);
    const std::string text(storage);
    EXPECT_EQ(text.rfind("before:", 0), 0u);
    EXPECT_NE(text.find("Unbalanced or unexpected parenthesis"), std::string::npos);
    EXPECT_EQ(b.pos, storage + text.size() + 1) << "just past the NUL";
    EXPECT_EQ(id[2047], '\0');
    // The element after the terminator is NUL as well, so the rest of the array is padded and not
    // left as it was.
    EXPECT_EQ(id[std::strlen(id) + 1], '\0');
    // No room: nothing written, no terminator either.
    char tiny[4] = {'a', 'b', 'c', 'd'};
    _string_buffer none{tiny, 0};
    f.parser->issue_error(&none, nullptr);
    EXPECT_EQ(tiny[0], 'a');
  } else {
    Fixture<char16_t> f;
    f.parse("x = )");
    std::u16string sink = u"earlier text";
    f.parser->issue_error(sink, nullptr);
    // Unlike the narrow buffer, the wide sink is replaced and not appended to.
    EXPECT_EQ(sink.find(u"earlier"), std::u16string::npos);
    EXPECT_NE(sink.find(u"Unbalanced"), std::u16string::npos);
  }
}

TYPED_TEST(ParserTest, ClassSystemErrorsLeaveAsTheirOwnIdentifier) {
  Fixture<TypeParam> f;
  f.parse("abc");
  try {
    // The explicit length of 18 keeps the embedded NUL and "tail" in the string: 13 + 1 + 4. The
    // argument checked below ends at that NUL.
    f.parser->kobs_err("kobs:class:Rejected", std::u16string(u"no such class\0tail", 18), nullptr);
  } catch (const fl::except::Exception<lt::m_bad_kobs>& e) {
    EXPECT_NE(e.GetID().find("kobs:class:Rejected"), std::string::npos);
    const auto& args = e.GetBaseMsgIDObj().arguments();
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(boost::get<std::string>(args[1]), "no such class");
  }
  // The error was thrown and also stays pending, so issue_error can raise it again.
  EXPECT_TRUE(f.parser->in_error_mode());
  EXPECT_EQ(f.pending_name(), "m_bad_kobs");
  EXPECT_THROW(f.parser->issue_error(), fl::except::Exception<lt::m_bad_kobs>);
}

TYPED_TEST(ParserTest, TraceNamesTheTokensReadAndTheSyntaxError) {
  Fixture<TypeParam> f;
  m_automaton::trace_switch = 1;
  // The trace uses two channels: the tokens read go to the captured print output, the syntax error
  // to stderr.
  mfehost::utility::begin_print_capture();
  testing::internal::CaptureStderr();
  f.parse("alpha = )");
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = mfehost::utility::end_print_capture();
  // The switch is global; left on, it would trace the tests that run after this one.
  m_automaton::trace_switch = 0;
  // An ID token is traced with its text, while the `=` appears under its token name alone.
  EXPECT_NE(out.find("Reading token ID: alpha\n"), std::string::npos);
  EXPECT_NE(out.find("Reading token EQ\n"), std::string::npos);
  EXPECT_NE(err.find("Syntax error in state "), std::string::npos);
  EXPECT_NE(err.find(", symbol RRB\n"), std::string::npos);
}

TYPED_TEST(ParserTest, NamesOfNodeKindsAreRangeChecked) {
  Fixture<TypeParam> f;
  EXPECT_STREQ(f.parser->non_terminal_name(0), "Case");
  EXPECT_STREQ(f.parser->non_terminal_name(158), "Spmd");
  // The valid kinds are 0 to 158; a number on either side gives null and not a read outside the
  // table.
  EXPECT_EQ(f.parser->non_terminal_name(159), nullptr);
  EXPECT_EQ(f.parser->non_terminal_name(-1), nullptr);
}

TYPED_TEST(ParserTest, CopiedTreeOutlivesTheNextText) {
  Fixture<TypeParam> f;
  auto* root = f.parse("x = 1;\n");
  ASSERT_NE(root, nullptr);
  auto* copy = f.parser->copy_parse_tree(root);
  std::size_t s1, e1, s2, e2;
  PARSER_T<TypeParam>::tree_span(&s1, &e1, copy);
  // The second parse reuses the parser and overwrites the fixture's text, so the copy must not
  // depend on either.
  ASSERT_NE(f.parse("completely = different + text;\n"), nullptr);
  PARSER_T<TypeParam>::tree_span(&s2, &e2, copy);
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(e1, e2);
  EXPECT_EQ(s1, 0u);
  // "x = 1;\n" has 7 characters, and the span includes the line end.
  EXPECT_EQ(e1, 7u);
  f.parser->delete_parse_tree(copy);
  EXPECT_EQ(f.parser->copy_parse_tree(nullptr), nullptr);
  std::size_t s = 0, e = 0;
  PARSER_T<TypeParam>::tree_span(&s, &e, nullptr);
  // A null tree has no span; its start is the largest size_t value.
  EXPECT_EQ(s, static_cast<std::size_t>(-1));
}

TEST(ParserEntry, SyntacticallyLegalExpressions) {
  EXPECT_EQ(mps_is_syntactically_legal_M("a + 1"), 1);
  EXPECT_EQ(mps_is_syntactically_legal_M("a +"), 0);
  // An assignment is a legal statement but not an expression, so it is refused here.
  EXPECT_EQ(mps_is_syntactically_legal_M("x = 1"), 0);
  EXPECT_EQ(mps_is_syntactically_legal_M(u"a + 1"), 1);
  EXPECT_EQ(mps_is_syntactically_legal_M(u"a +"), 0);
}

// Fails each allocation of construction and of one parse in turn: each
// failure is nomem and leaves no block behind. Returns the blocks left.
template <class T>
long nomem_at_every_allocation(_memory_context* memory) {
  const std::basic_string<T> text = widen<T>("function y = f(x)\n y = [x, x'; 1 2] * g{3}(4);\nend\n");
  using U = typename PARSER_T<T>::uchar_t;
  int failures = 0;
  long left = 0;
  // Each round fails a later allocation. Once n exceeds the number of allocations made, the parse
  // completes and the loop ends; 400 is only a bound on the rounds.
  for (long n = 1; n < 400; ++n) {
    bool completed = false;
    try {
      // Set before the parser is built, so that the constructor's own allocations are counted too.
      ut_mem_fail_nth(memory, n);
      MPARSER_T<T> parser(memory, utGetWarningContext());
      parser.set_buffer(reinterpret_cast<const U*>(text.c_str()), text.size(), nullptr, 0);
      completed = parser.parse(0) != nullptr;
    } catch (const fl::except::IMsgIDException& e) {
      EXPECT_NE(e.GetID().find("nomem"), std::string::npos) << n;
      ++failures;
    }
    // Failing is switched off before the blocks are counted. The parser is already destroyed at
    // this point, since it lives inside the try block.
    ut_mem_fail_nth(memory, 0);
    left += ut_mem_live_blocks(memory);
    if (completed) break;
  }
  EXPECT_GE(failures, 4) << "construction and the parse allocate at several points";
  return left;
}

TEST(ParserEntry, FactoryAndAllocationFailuresLeakNothing) {
  _memory_context* memory = ut_new_memory_context();
  PARSER_T<char>* p = PARSER_T<char>::create(memory, utGetWarningContext());
  EXPECT_TRUE(p->is_a_script());
  // Deleted through the base type that the factory returns; the block count after it shows that
  // the derived parser's memory is released as well.
  delete p;
  EXPECT_EQ(ut_mem_live_blocks(memory), 0);

  EXPECT_EQ(nomem_at_every_allocation<char>(memory), 0);
  EXPECT_EQ(nomem_at_every_allocation<char16_t>(memory), 0);
  ut_delete_memory_context(memory);
}

TEST(ParserEntry, ClassSystemFailureAtConstructionLeaksNothing) {
  _memory_context* memory = ut_new_memory_context();
  // The fake's state is global, so it is reset both before and after the test.
  kobs::fake::reset();
  kobs::fake::fail_call("getParserInterface", 1, "kobs:down", u"class system unavailable");
  EXPECT_THROW(MPARSER_T<char>(memory, utGetWarningContext()), fl::except::IUserException);
  EXPECT_EQ(ut_mem_live_blocks(memory), 0);
  // Through the factory the object's own block goes back as well.
  const long before = ut_mem_live_blocks(utGetMemoryContext());
  // The failure is set up again for the second construction.
  kobs::fake::fail_call("getParserInterface", 1, "kobs:down", u"class system unavailable");
  EXPECT_THROW(PARSER_T<char16_t>::create(memory, utGetWarningContext()), fl::except::IUserException);
  // Compared with the count taken before, because this shared context may hold blocks of other
  // owners.
  EXPECT_EQ(ut_mem_live_blocks(utGetMemoryContext()), before);
  EXPECT_EQ(ut_mem_live_blocks(memory), 0);
  kobs::fake::reset();
  ut_delete_memory_context(memory);
}

}  // namespace
