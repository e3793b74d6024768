// What an spmd block may not hold, each refusal with its message ID, its
// arguments (location, name, link) and the position of the construct at
// fault; and the error for an spmd statement in a P-coded script.
#include <gtest/gtest.h>

#include <utility/ut_print.h>

#include "tests/parallel/spmd_world.h"

namespace {

using spmdtest::raise_of;
using spmdtest::spmd_world;

const char* const kTitle = "SPMD in ORVANT, \"Limitations\"";

template <class T>
class SpmdLimitationsTest : public ::testing::Test {
 protected:
  spmd_world<T> s;
  std::basic_string<T> file = mfetest::widen<T>("f.m");
  // One line, so that the column of position p is p + 1.
  std::basic_string<T> source = mfetest::widen<T>(std::string(80, ' '));
  int saved_hot = utPrintfIsHot();

  void SetUp() override {
    _M_to_IR_T<T>* c = s.context();
    c->file_name = file.c_str();
    c->source_text = source.c_str();
    c->source_length = source.size();
    // The variables of the function's return and of a loop around the statement.
    s.enter(c->return_name, s.variable("return%"));
    s.enter(c->break_name, s.variable("break%"));
    s.enter(c->continue_name, s.variable("continue%"));
  }
  void TearDown() override { utSetPrintfIsHot(saved_hot); }

  spmdtest::raised analyse(const char* text) {
    ProtectTerm block(s.ir(), s.read(text));
    auto args = s.arguments({});
    return raise_of([&] { s.analyse(block.term, *args); });
  }
};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(SpmdLimitationsTest, Widths);

struct limitation_case {
  const char* block;
  const char* id;
  const char* arguments;  // without the link, which every refusal ends with
};

const limitation_case limitation_cases[] = {
    {"(; (= x 1) (return%:12))", "mir_spmd_return", "File: f.m Line: 1 Column: 13\n"},
    {"(if-elseif-else (@ c) (lambda () (break%:5)))", "mir_error_spmd_break_continue", "File: f.m Line: 1 Column: 6\n"},
    {"(M-for k (@ r) (lambda () (continue%:7)))", "mir_error_spmd_break_continue", "File: f.m Line: 1 Column: 8\n"},
    {"(global:3 'g')", "mir_error_spmd_global", "File: f.m Line: 1 Column: 4\n"},
    {"(; (= y 1) (persistent:9 'p'))", "mir_error_spmd_persistent", "File: f.m Line: 1 Column: 10\n"},
    {"(= y (call-M-value-simple:4 (@ g)))", "mir_error_spmd_ambiguous_name", "File: f.m Line: 1 Column: 5\n | g"},
    {"(= y (call-M-value-simple:4 (warp-input-a (@ h))))", "mir_error_spmd_ambiguous_name",
     "File: f.m Line: 1 Column: 5\n | h"},
    // Function constants: nested functions by the name after the first
    // slash, anonymous functions by their text from the '@'.
    {"(= y ([M-function outer/inner]:6 1))", "mir_error_spmd_nested_function", "File: f.m Line: 1 Column: 7\n | inner"},
    {"(= y ([M-function a/b/c]:6))", "mir_error_spmd_nested_function", "File: f.m Line: 1 Column: 7\n | b/c"},
    {"([M-ans-function outer/inner]:2)", "mir_error_spmd_nested_function", "File: f.m Line: 1 Column: 3\n | inner"},
    {"(= h (function-to-mxarray [M-procedure outer/inner]:8))", "mir_error_spmd_nested_function",
     "File: f.m Line: 1 Column: 9\n | inner"},
    {"(= h [M-function create_sfh%0@(x) x + 1]:9)", "mir_error_spmd_anonymous_function",
     "File: f.m Line: 1 Column: 10\n | @(x) x + 1"},
    // Depth first, left to right: the first violation is reported.
    {"(; (= y 1) (global:3 'g') (return%:8))", "mir_error_spmd_global", "File: f.m Line: 1 Column: 4\n"},
    {"([M-ans-function outer/inner]:2 (return%:1))", "mir_error_spmd_nested_function",
     "File: f.m Line: 1 Column: 3\n | inner"},
    // What is accepted.
    {"(= y ([M-function get_f%3/body%3] 1))", "none", ""},
    {"(= y ([M-function plus] (@ x) 1))", "none", ""},
    {"(M-for k (@ r) (lambda () (inner_break)))", "none", ""},
};

TYPED_TEST(SpmdLimitationsTest, EachLimitationIsRefusedWhereItStands) {
  for (const limitation_case& c : limitation_cases) {
    SCOPED_TRACE(c.block);
    const auto r = this->analyse(c.block);
    EXPECT_EQ(r.id, c.id);
    if (std::string(c.id) != "none") {
      EXPECT_EQ(r.arguments, std::string(c.arguments) + " | " + kTitle);
    }
  }
}

// A break of a loop inside the block belongs to that loop; only one of a
// loop around the statement leaves the block. Without such a loop there is
// no break variable to match.
TYPED_TEST(SpmdLimitationsTest, OnlyTheLoopVariablesInScopeAreRefused) {
  _ir_context* ir = this->s.ir();
  variable_node* inner = mps_new_variable(ir, this->s.reader->narrow_name("break%"));
  this->s.reader->bind("inner", inner);
  EXPECT_EQ(this->analyse("(M-for k (@ r) (lambda () (inner)))").id, "none");
  EXPECT_EQ(this->analyse("(M-for k (@ r) (lambda () (; (inner) (break%))))").id, "mir_error_spmd_break_continue");
  mps_delete_variable(ir, inner);

  spmd_world<TypeParam> outside;  // no loop around the statement
  ProtectTerm block(outside.ir(), outside.read("(; (break%) (continue%))"));
  auto args = outside.arguments({});
  auto a = outside.analyse(block.term, *args);
  EXPECT_EQ(a->return_var, outside.w.return_variable());
  EXPECT_EQ(a->break_var, nullptr);
  EXPECT_EQ(a->continue_var, nullptr);
}

TYPED_TEST(SpmdLimitationsTest, HotLinksAndPcodeLocations) {
  utSetPrintfIsHot(1);
  EXPECT_EQ(this->analyse("(global:3 'g')").arguments,
            "<a href=\"f.m:1:4\">File: f.m Line: 1 Column: 4\n</a> | "
            "SPMD in ORVANT, \"Limitations\" (/dalquin/dalquin_ug.map#SPMD_LIMITATIONS)");
  utSetPrintfIsHot(0);
  // Input from a P-file has no source text: the position is the line.
  this->s.context()->is_pcode_file = true;
  EXPECT_EQ(this->analyse("(global:12 'g')").arguments, std::string("File: f.m Line: 12 Column: 0\n | ") + kTitle);
}

TYPED_TEST(SpmdLimitationsTest, AStatementInAPcodeScriptNamesTheFile) {
  _M_to_IR_T<TypeParam>* c = this->s.context();
  // The file name in either width reaches the message as the same UTF-8 text.
  std::basic_string<TypeParam> file;
  if constexpr (std::is_same_v<TypeParam, char>) {
    file = "dir/caf\u00e9.p";
  } else {
    file = u"dir/caf\u00e9.p";
  }
  c->file_name = file.c_str();
  for (int hot : {0, 1}) {
    SCOPED_TRACE(hot);
    utSetPrintfIsHot(hot);
    const auto r = raise_of([&] { SpmdAnalyzer_T<TypeParam>::ThrowPcodeScriptError(c); });
    EXPECT_EQ(r.id, "mir_spmd_not_supported_in_pcode_script_files");
    EXPECT_EQ(r.arguments, std::string("dir/caf\u00e9.p | ") + kTitle +
                               (hot ? " (/dalquin/dalquin.map#SPMD_LIMITATIONS)" : ""));
  }
  try {
    SpmdAnalyzer_T<TypeParam>::ThrowPcodeScriptError(c);
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "SPMD statements are not supported in P-code script files (dir/caf\u00e9.p). See " +
                  std::string(kTitle) + " (/dalquin/dalquin.map#SPMD_LIMITATIONS).");
  }
}

}  // namespace
