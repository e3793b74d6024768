// Command syntax and import commands: the call a command becomes, the
// warning of a bracketed load or save argument, a variable used as a
// command, and the import scopes a command opens and its list closes.
#include <gtest/gtest.h>
#include <services/services.h>

#include "tests/m2ir/handlers/statement_fixture.h"

namespace {

using stmttest::ir_case;
using stmttest::translator;

template <class T>
class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { svSetJavaEnabled(false); }
  void TearDown() override { svSetJavaEnabled(false); }
  translator<T> t;
};
TYPED_TEST_SUITE(CommandsTest, stmttest::Widths);

TYPED_TEST(CommandsTest, ACommandCallsItsNameWithItsWordsAsTexts) {
  const ir_case cases[] = {
      {"load data.mat x y",
       "(; (=print-ans ans ([M-ans-function load] [mxArray 'data.mat'] [mxArray 'x'] [mxArray 'y'])))"},
      {"hold on;", "(; (=ans ans ([M-ans-function hold] [mxArray 'on'])))"},
      {"save [ab];", "(; (=ans ans ([M-ans-function save] [mxArray '[ab]'])))"},
      {"load x[1]", "(; (=print-ans ans ([M-ans-function load] [mxArray 'x[1]'])))"},
  };
  for (const ir_case& c : cases) {
    EXPECT_EQ(this->t.body(std::string("function f\n") + c.source + "\n"), c.expected) << c.source;
  }
}

TYPED_TEST(CommandsTest, ABracketedLoadOrSaveArgumentWarnsOnceAtTheArgument) {
  ASSERT_TRUE(this->t.run("function f\nc = 1;\nsave [ab] c;\nload x[1]\nhold [on]\n"));
  EXPECT_EQ(this->t.warnings(), std::vector<std::string>{"mir_warning_evaluated_load_save_parameter 3:6"});
}

TYPED_TEST(CommandsTest, AVariableIsACommandInAScriptOnly) {
  EXPECT_FALSE(this->t.run("function f\nx = 1;\nx on\n"));
  EXPECT_EQ(this->t.error, "mir_error_variable_used_as_command 3:1");
  EXPECT_EQ(this->t.body("x = 1;\nx on\n", "s.m"),
            "(; (= x (int-to-mxarray 1)) (=print-ans ans ([M-ans-function x] [mxArray 'on'])))");
}

// A script's command name that a later statement reads with a field gets a
// variable there: the called function's entry and the script's locals share
// it, and the translation releases it once (under ASan, no use after free).
TYPED_TEST(CommandsTest, AScriptsCommandNameLaterReadWithAFieldIsReleasedOnce) {
  const char* scripts[] = {"q x\nq.p\n", "q x;\nq.p;\nq y\n", "q x\nr = q.p(1);\n"};
  for (const char* source : scripts) {
    EXPECT_TRUE(this->t.run(source, "s.m")) << source << ' ' << this->t.error;
  }
}

// A function name (a known function, or a command's name) that a later use
// reads with a field gets a variable for that use, in the same scope or in
// a nested function's: the scope's locals and the called functions both
// hold its entry, and the translation frees it once (under ASan, no use
// after free).
TYPED_TEST(CommandsTest, AFunctionNameLaterReadWithAFieldIsReleasedOnce) {
  this->t.names.functions = {"disp"};
  struct release_case {
    const char* source;
    ParserGoal goal;
  };
  const release_case cases[] = {
      {"disp\ndisp.h\ndisp h\n", kGoalStatements},
      {"function f\ndisp\ndisp.h\ndisp h\n", kGoalFile},
      {"function g\nq x\n    function k\n        q.p\n    end\nend\n", kGoalFile},
      {"function g\nx = disp;\n    function k\n        disp.h\n        disp h\n    end\nend\n", kGoalFile},
      {"function g\nf = @disp;\n    function k\n        disp.h\n    end\nend\n", kGoalFile},
  };
  for (const release_case& c : cases) {
    EXPECT_TRUE(this->t.run(c.source, c.goal == kGoalFile ? "f.m" : nullptr, c.goal)) << c.source << this->t.error;
  }
}

TYPED_TEST(CommandsTest, AnImportScopeResolvesTheCommandsName) {
  this->t.names.classes = {{"tool", "pkg.tool"}};
  // In a function file the import yields no term and covers the whole list.
  EXPECT_EQ(this->t.body("function f\ntool on\nimport pkg.*\n"),
            "(; (=print-ans ans ([M-ans-function pkg.tool] [mxArray 'on'])))");
  // In a script it is also a call of import.
  EXPECT_EQ(this->t.body("import pkg.*\nx = 1;\n", "s.m"),
            "(; (=print-ans ans ([M-ans-function import] [mxArray 'pkg.*'])) (= x (int-to-mxarray 1)))");
}

TYPED_TEST(CommandsTest, EachImportedNameLeavesARecordOfItsScope) {
  using T = TypeParam;
  //                         0         1         2         3
  //                         0123456789012345678901234567890123456789
  const std::string source = "function f\nimport a.* b.c d.*\nx = 1;\n";
  ASSERT_TRUE(this->t.run(source)) << this->t.error;
  const _M_to_IR_T<T>* context = this->t.world.context;
  ASSERT_EQ(context->import_scopes_count, 3u);
  EXPECT_EQ(context->import_names_count, 0u);
  EXPECT_EQ(context->current_import_scope, -1);
  const char* names[] = {"a.*", "b.c", "d.*"};
  for (int i = 0; i < 3; ++i) {
    const _import_scope_T<T>& record = context->import_scopes[i];
    EXPECT_EQ(std::basic_string<T>(record.name), mfetest::widen<T>(names[i]));
    EXPECT_EQ(record.position, source.find(names[i]));
    // Closed: the link holds the end of the list.
    EXPECT_EQ(record.link, static_cast<std::int64_t>(source.size() - 1)) << names[i];
  }
  // A command without names opens nothing.
  ASSERT_TRUE(this->t.run("function f\nimport\n")) << this->t.error;
  EXPECT_EQ(context->import_scopes_count, 0u);
}

// An import inside a block covers that block only: its record closes at
// the block's end, and a later use outside it is not resolved through it.
TYPED_TEST(CommandsTest, AnImportInABlockClosesAtTheBlocksEnd) {
  using T = TypeParam;
  this->t.names.classes = {{"tool", "pkg.tool"}};
  const std::string source = "function f\nif 1\n  import pkg.*\n  tool on\nend\ntool off\n";
  ASSERT_TRUE(this->t.run(source)) << this->t.error;
  const _M_to_IR_T<T>* context = this->t.world.context;
  ASSERT_EQ(context->import_scopes_count, 1u);
  EXPECT_EQ(context->import_names_count, 0u);
  EXPECT_EQ(context->current_import_scope, -1);
  EXPECT_EQ(context->import_scopes[0].position, source.find("pkg.*"));
  EXPECT_EQ(context->import_scopes[0].link, static_cast<std::int64_t>(source.find("\nend")));
  const std::string ir = this->t.body(source);
  EXPECT_NE(ir.find("[M-ans-function pkg.tool] [mxArray 'on']"), std::string::npos) << ir;
  EXPECT_NE(ir.find("[M-ans-function tool] [mxArray 'off']"), std::string::npos) << ir;
}

TYPED_TEST(CommandsTest, WithTheJavaLayerImportedNamesMustBeKnown) {
  svSetJavaEnabled(true);
  this->t.names.functions = {"known.fn"};
  EXPECT_TRUE(this->t.run("function f\nimport pkg.* known.fn\n")) << this->t.error;
  EXPECT_FALSE(this->t.run("function f\nimport pkg.* unknown.fn\n"));
  EXPECT_EQ(this->t.error, "mir_illegal_import_argument 2:14");
  EXPECT_EQ(this->t.error_arguments, std::vector<std::string>{"unknown.fn"});
  svSetJavaEnabled(false);
  EXPECT_TRUE(this->t.run("function f\nimport unknown.fn\n")) << this->t.error;
}

}  // namespace
