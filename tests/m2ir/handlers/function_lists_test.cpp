// Function files and the lists of functions in them: the recursive group
// around the main function, the names the functions take (the file's name
// for the first, numbers for repeated ones), the pragmas that mark a
// function external or event, where each function ends, nested functions
// and their name rules, and the import scopes of a function's body.
#include <gtest/gtest.h>

#include <string>

#include "tests/m2ir/handlers/statement_fixture.h"

namespace {

using stmttest::translator;

template <class T>
class FunctionListsTest : public ::testing::Test {
 protected:
  translator<T> t;

  // The names of the function variables the file binds around its body.
  std::vector<std::string> group_names() const {
    std::vector<std::string> out;
    const term_node* term = this->t.term;
    if (!mps_is_application(term) || !mps_is_abstraction(term->operands[0])) return out;
    const term_node* around = term->operands[0];
    for (std::uint32_t i = 0; i < around->count; ++i) out.push_back(around->variables[i]->name);
    return out;
  }
};
TYPED_TEST_SUITE(FunctionListsTest, stmttest::Widths);

TYPED_TEST(FunctionListsTest, AFileIsItsMainFunctionInItsGroup) {
  // The first function takes the file's name, whatever it declares.
  EXPECT_EQ(this->t.ir("function g\nend\n"),
            "((lambda (f#1) f#1) (letrec (lambda (f#2) (multiple-values (lambda () (; (call-with-exit "
            "(lambda (return%) (tvo-function-body (;)))) (;) (multiple-values)))))))");
  EXPECT_FALSE(this->t.is_script);
  // A nested function's group lies in its parent's body, which shares its
  // variables with it.
  EXPECT_EQ(this->t.body("function f\nb = 1;\n  function g\n    b = 2;\n  end\nend\n"), "(; (= b (int-to-mxarray 1)))");
  EXPECT_EQ(this->t.ir("function f\nb = 1;\n  function g\n    b = 2;\n  end\nend\n"),
            "((lambda (f#1) f#1) (letrec (lambda (f#2) (multiple-values (lambda () (; (call-with-exit (lambda "
            "(return%#1) ((lambda (b) ((lambda (f/g#1) (tvo-function-body (; (= b (int-to-mxarray 1))))) (letrec "
            "(lambda (f/g#2) (multiple-values (lambda () (; (call-with-exit (lambda (return%#2) (tvo-function-body "
            "(; (= b (int-to-mxarray 2)))))) (;) (multiple-values)))))))) (new UNASSIGNED_mxArray)))) (;) "
            "(multiple-values)))))))");
}

TYPED_TEST(FunctionListsTest, RepeatedNamesAreNumberedInOrderWithAWarningEach) {
  ASSERT_TRUE(this->t.run("function f\nend\nfunction h\nend\nfunction h\nend\nfunction f\nend\nfunction h\nend\n"))
      << this->t.error;
  EXPECT_EQ(this->group_names(), (std::vector<std::string>{"f", "h", "h#1", "f#1", "h#2"}));
  EXPECT_EQ(this->t.warnings(), (std::vector<std::string>{"mir_warning_duplicate_function_name 5:10",
                                                          "mir_warning_duplicate_function_name 7:10",
                                                          "mir_warning_duplicate_function_name 9:10"}));
}

TYPED_TEST(FunctionListsTest, RepeatedNamesAreNumberedInAFileOfManyFunctions) {
  // More functions than a list counts in its frame: the counts move to a map.
  std::string source = "function f\nend\n";
  std::vector<std::string> expected{"f"};
  for (int i = 0; i < 20; ++i) {
    source += "function g" + std::to_string(i) + "\nend\n";
    expected.push_back("g" + std::to_string(i));
  }
  source += "function g3\nend\nfunction f\nend\nfunction g3\nend\n";
  expected.insert(expected.end(), {"g3#1", "f#1", "g3#2"});
  ASSERT_TRUE(this->t.run(source)) << this->t.error;
  EXPECT_EQ(this->group_names(), expected);
  EXPECT_EQ(this->t.warnings().size(), 3u);
}

TYPED_TEST(FunctionListsTest, NestedFunctionsMayNotShareANameWithEachOtherOrTheEnclosingScope) {
  EXPECT_FALSE(this->t.run("function f\n  function g\n  end\n  function g\n  end\nend\n"));
  EXPECT_EQ(this->t.error, "mir_nested_functions_with_same_name 4:12");
  EXPECT_EQ(this->t.error_arguments, std::vector<std::string>{"g"});
  EXPECT_FALSE(this->t.run("function f(x)\n  function x\n  end\nend\n"));
  EXPECT_EQ(this->t.error, "mir_error_variable_and_nested_function 2:12");
}

TYPED_TEST(FunctionListsTest, EachFunctionRecordsWhereItsStretchOfTheFileEnds) {
  //                         0          1
  //                         01234567890 123456789012
  const std::string source = "function f\nend\nfunction g\n  function h\n  end\nend\n";
  ASSERT_TRUE(this->t.run(source)) << this->t.error;
  // f ends where g starts, g past the end of the text; h, nested in g,
  // where g's body list ends: past the text too.
  EXPECT_EQ(this->t.function_positions(),
            (std::vector<unsigned long>{source.find("function g"), source.size() + 1, source.size() + 1}));

  // More functions than the positions' first room holds, several times over.
  constexpr int many = 70;
  std::string file;
  std::vector<unsigned long> expected;
  for (int i = 0; i < many; ++i) {
    if (i != 0) expected.push_back(file.size());
    file += "function f" + std::to_string(i) + "\nend\n";
  }
  expected.push_back(file.size() + 1);
  ASSERT_TRUE(this->t.run(file)) << this->t.error;
  EXPECT_EQ(this->t.function_positions(), expected);
}

TYPED_TEST(FunctionListsTest, ImportsCoverTheWholeBodyAndCloseAtItsEnd) {
  using T = TypeParam;
  this->t.names.classes = {{"tool", "pkg.tool"}};
  const std::string source = "function f\ntool on\nimport pkg.*\nend\nfunction g\ntool on\nend\n";
  EXPECT_EQ(this->t.body(source), "(; (=print-ans ans ([M-ans-function pkg.tool] [mxArray 'on'])))");
  // The scope is closed before the next function: there the name is no longer resolved.
  EXPECT_EQ(this->t.called_names(), (std::vector<std::string>{"pkg.tool", "tool"}));
  const _M_to_IR_T<T>* context = this->t.world.context;
  ASSERT_EQ(context->import_scopes_count, 1u);
  EXPECT_EQ(context->import_scopes[0].link, static_cast<std::int64_t>(source.find("end")));
}

// Pragmas are collected from 8-bit text only.
class ExternalPragmasTest : public FunctionListsTest<char> {
 protected:
  // The function kind each function variable of the file's group carries.
  std::vector<unsigned> kinds() const {
    std::vector<unsigned> out;
    const term_node* around = this->t.term->operands[0];
    for (std::uint32_t i = 0; i < around->count; ++i) {
      const auto* a = static_cast<const _M_function_annotation*>(around->variables[i]->source_annotation);
      out.push_back(a != nullptr ? mps_function_kind(a) : 99u);
    }
    return out;
  }
};

TEST_F(ExternalPragmasTest, APragmaMarksTheFunctionWhoseStretchItLiesIn) {
  mps_set_M_to_IR_option(this->t.world.context, mir_option_compiler_pragmas, 1);
  struct kind_case {
    const char* source;
    std::vector<unsigned> kinds;
  };
  const kind_case cases[] = {
      {"%#external\nfunction f\nend\nfunction g\nend\n", {1, 0}},
      // Two in front of one function: the second marks the next function.
      {"%#event\n%#external\nfunction f\nend\nfunction g\nend\n", {2, 1}},
      // Inside a body, in front of a nested function: the enclosing function's.
      {"function f\n%#external\n  function n\n  end\nend\nfunction g\nend\n", {1, 0}},
      // A function's stretch reaches the next function's first token.
      {"function f\nend\n%#event\nfunction g\nend\n", {2, 0}},
  };
  for (const kind_case& c : cases) {
    ASSERT_TRUE(this->t.run(c.source)) << c.source << " " << this->t.error;
    EXPECT_EQ(this->kinds(), c.kinds) << c.source;
  }
}

}  // namespace
