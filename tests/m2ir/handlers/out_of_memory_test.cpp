// Running out of memory at any allocation of a translation raises nomem and
// leaves no term, variable or constant reference behind.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include <utility/ut_memory.h>

#include "tests/m2ir/handlers/translate_fixture.h"

namespace {

using m2irtest::translator;

template <class T>
class OutOfMemoryTest : public ::testing::Test {};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(OutOfMemoryTest, Widths);

// Each attempt runs on fresh contexts, whose pools and tables are cold, so
// that every allocation of the translation is reached; the contexts check
// at their end, once cleared, that no term, variable, constant reference or
// block is left (what a failed statement kept in temporaries belongs to the
// context until its next translation or its clear). (A table may take a failed growth as
// it is, so not every failure ends the translation.)
struct goal_case {
  ParserGoal goal;
  int outputs;
};

// Translates `text` once to count its allocations, then once per allocation
// with that allocation failing. `whole`: the text is a function file, whose
// whole term is printed.
template <class T, class Host>
void expect_every_failure_clean(const std::string& text, Host host, std::initializer_list<goal_case> goals,
                                bool whole = false) {
  for (const goal_case g : goals) {
    long total = 0;
    {
      translator<T> counted;
      host(counted);
      const long before = ut_mem_allocation_count(counted.world.memory);
      ASSERT_EQ(counted.run(text, g.goal, g.outputs, 0, whole).error, "");
      total = ut_mem_allocation_count(counted.world.memory) - before;
    }
    int failed = 0;
    for (long n = 1; n <= total; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(total) + " fails");
      translator<T> t;
      host(t);
      t.fail_at = n;
      const auto r = t.run(text, g.goal, g.outputs, 0, whole);
      if (!r.error.empty()) {
        EXPECT_EQ(r.error, "nomem") << "allocation " << n;
        ++failed;
      }
    }
    EXPECT_GT(failed, total / 2);
  }
}

TYPED_TEST(OutOfMemoryTest, EveryAllocationOfATranslationMayFail) {
  const std::string text =
      "x = [1 2; 3 4]; y = x(end, :) + 2.5 * -x';\n"
      "[a, s.f] = f(x{1}, 'txt', 1:3);\n"
      "c = {x, y}; c{end}(2) = [];\n"
      "z = pkg.Cls.prop.m(3) || u(x(end));\n"
      "w = pkg.Cls.Const.x\n"
      "!ls\n";
  auto host = [](translator<TypeParam>& t) {
    t.names.functions = {"f"};
    t.names.classes = {{"pkg.Cls", "pkg.Cls"}};
  };
  expect_every_failure_clean<TypeParam>(
      text, host, {goal_case{kGoalStatements, 0}, goal_case{kGoalFile, 0}, goal_case{kGoalStatements, 2}});
}

// An anonymous function of a function file is built whole: its sf function,
// the output index of its values and the handle around it. More inputs and
// captured variables than the few kept in place take memory of their own;
// ten functions make the pools of terms take new slabs while one is built.
TYPED_TEST(OutOfMemoryTest, AnAnonymousFunctionOfAFunctionFileMayFailAnywhere) {
  const char* const texts[] = {
      "function r = g(a)\n"
      "h = @(x) x + a;\n"
      "r = h(2);\n"
      "end\n",
      "function r = g(a, b, c, d, e)\n"
      "h = @(p, q, s, t, u) p + u + e + d + c + b + a;\n"
      "r = h(1, 2, 3, 4, 5);\n"
      "end\n",
      "function r = g(a)\n"
      "h1 = @() a; h2 = @() a; h3 = @() a; h4 = @() a; h5 = @() a;\n"
      "h6 = @() a; h7 = @() a; h8 = @() a; h9 = @() a; r = @() a;\n"
      "end\n",
  };
  for (const char* text : texts) {
    expect_every_failure_clean<TypeParam>(text, [](translator<TypeParam>&) {}, {goal_case{kGoalFile, 0}}, true);
  }
}

}  // namespace
