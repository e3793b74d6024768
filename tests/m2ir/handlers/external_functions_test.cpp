// External and event functions: the form that asks the run time for an
// external implementation under a generated name and calls it with the
// function's inputs and outputs; and the hash in that name, over the
// function's name, the file's name and the special directories that hold it.
#include "m2ir/handlers/external_functions.h"

#include <gtest/gtest.h>
#include <path/mp_path.h>
#include <utility/ut_ghash.h>

#include <cstdio>

#include "tests/m2ir/handlers/statement_fixture.h"

namespace {

using stmttest::translator;

std::string hex(std::uint32_t h) {
  char text[9];
  std::snprintf(text, sizeof text, "%x", h);
  return text;
}

// Pragmas are collected from 8-bit text only.
class ExternalFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mfehost::path::set_directories({});
    mps_set_M_to_IR_option(t.world.context, mir_option_compiler_pragmas, 1);
  }
  translator<char> t;
  const std::string name = "_f_" + hex(mir_external_name_hash("f", "f.m"));
};

// The statements of the function's scope: the form, not its inner body.
std::string scope_statements(translator<char>& t, const std::string& source) {
  if (!t.run(source)) return "error " + t.error;
  const term_node* exit = t.find(mps_common::with_exit);
  if (exit == nullptr) return "no scope";
  const term_node* inner = exit->operands[1]->body;  // the locals block, or the form itself
  if (mps_is_application(inner) && mps_is_abstraction(inner->operands[0])) inner = inner->operands[0]->body;
  return t.world.print(inner);
}

TEST_F(ExternalFunctionsTest, TheFormCallsTheExternalImplementationWithTheFormals) {
  struct form_case {
    const char* source;
    std::string expected;
  };
  const std::string n = "'external" + name + "'";
  const std::string e = "'event" + name + "'";
  const form_case cases[] = {
      {"%#external\nfunction y = f(x)\ny = x;\n",
       "(; (global " + n +
           ") (if-elseif-else (convert-mxarray-to-bool ([M-function zyr_is_external_function_available] " + n +
           ")) (lambda () (= y ([M-function zyr_call_external_function] " + n +
           " (input-variable-value (@ x) 'x')))) (lambda () (tvo-function-body (; (= y (input-variable-value (@ x) "
           "'x')))))))"},
      {"%#external\nfunction [a, b] = f(x)\na = x; b = x;\n",
       "(; (global " + n +
           ") (if-elseif-else (convert-mxarray-to-bool ([M-function zyr_is_external_function_available] " + n +
           ")) (lambda () ([M-procedure zyr_call_external_function] (result-list a b) " + n +
           " (input-variable-value (@ x) 'x'))) (lambda () (tvo-function-body (; (= a (input-variable-value (@ x) "
           "'x')) (= b (input-variable-value (@ x) 'x')))))))"},
      // varargout receives the outputs with {:}, varargin passes its cells.
      {"%#event\nfunction varargout = f(varargin)\n",
       "(; (global " + e +
           ") (if-elseif-else (convert-mxarray-to-bool ([M-function zyr_is_external_function_available] " + e +
           ")) (lambda () ([M-procedure zyr_call_external_function] (result-list-indexed (result-list (lbrace "
           "varargout (:))) (result-list '{?}')) " +
           e +
           " (indexref '{?}' (rbrace (input-variable-value (@ varargin) 'varargin') (:))))) (lambda () "
           "(tvo-function-body (;)))))"},
      // Without outputs the call's value goes to ans, unseen.
      {"%#external\nfunction f\n",
       "(; (global " + n +
           ") (if-elseif-else (convert-mxarray-to-bool ([M-function zyr_is_external_function_available] " + n +
           ")) (lambda () (=ans ans ([M-ans-function zyr_call_external_function] " + n +
           "))) (lambda () (tvo-function-body (;)))))"},
      // No mark, no form.
      {"function f\nx = 1;\n", "(tvo-function-body (; (= x (int-to-mxarray 1))))"},
  };
  for (const form_case& c : cases) EXPECT_EQ(scope_statements(t, c.source), c.expected) << c.source;
  EXPECT_EQ(t.called_names(), std::vector<std::string>{});
  ASSERT_TRUE(t.run(cases[0].source));
  EXPECT_EQ(t.called_names(),
            (std::vector<std::string>{"zyr_call_external_function", "zyr_is_external_function_available"}));
}

TEST(ExternalNameHash, CoversTheSpecialDirectoriesUpToTheFirstOrdinaryOne) {
  mfehost::path::set_directories({});
  const std::uint32_t base = ut_hash_string("f.m", ut_hash_string("f", 0));
  EXPECT_EQ(mir_external_name_hash("f", "f.m"), base);
  EXPECT_EQ(mir_external_name_hash("f", "/w/tools/f.m"), base);
  EXPECT_EQ(mir_external_name_hash("f", "/w/+pkg/@cls/private/f.m"),
            ut_hash_string("+pkg", ut_hash_string("@cls", ut_hash_string("private", base))));
  // One function in two special directories: two names.
  EXPECT_NE(mir_external_name_hash("f", "/w/+a/f.m"), mir_external_name_hash("f", "/w/+b/f.m"));
  // The path decides a directory's kind where it lists the directory.
  mfehost::path::set_directories({{"/w/+pkg", mp_dir_ordinary}});
  EXPECT_EQ(mir_external_name_hash("f", "/w/+pkg/@cls/f.m"), ut_hash_string("@cls", base));
  mfehost::path::set_directories({});
  // A long directory text is split with room of its own size.
  const std::string deep = "/w/" + std::string(5000, 'd') + "/@c/f.m";
  EXPECT_EQ(mir_external_name_hash("f", deep.c_str()), ut_hash_string("@c", base));
}

}  // namespace
