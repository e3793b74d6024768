// Running out of memory anywhere in the translation of statements and
// functions raises the out-of-memory error and leaves nothing alive.
#include <gtest/gtest.h>

#include <string>

#include "tests/m2ir/handlers/statement_fixture.h"

namespace {

using stmttest::translator;

template <class T>
class StatementMemoryTest : public ::testing::Test {};
TYPED_TEST_SUITE(StatementMemoryTest, stmttest::Widths);

// Every allocation of a translation, failed in turn, each in a set-up of its
// own: the error is nomem, and once the set-up is cleared no IR object and
// no block is left (the translation world checks as it goes).
template <class T>
void expect_every_failure_leaves_nothing(const std::string& source, const char* file,
                                         const m2irtest::host_names& names) {
  for (long n = 1;; ++n) {
    ASSERT_LT(n, 100000);
    translator<T> t;
    t.names = names;
    ut_mem_fail_nth(t.world.memory, n);
    const bool done = t.run(source, file);
    ut_mem_fail_nth(t.world.memory, 0);
    if (done) {
      // Each allocation of the translation failed once before it succeeded.
      EXPECT_GT(n, 10);
      break;
    }
    ASSERT_EQ(t.error.substr(0, 5), "nomem") << "allocation " << n;
  }
}

TYPED_TEST(StatementMemoryTest, AFunctionFileThatRunsOutOfMemoryLeavesNothing) {
  m2irtest::host_names names;
  names.classes = {{"tool", "pkg.tool"}};
  const std::string source =
      "function [a, b] = f(x, varargin)\n"
      "import pkg.*\n"
      "global g\n"
      "a = 0; b = 0;\n"
      "if x > 1 || x < 0, a = 1; elseif x, a = 2; else, a = 3; end\n"
      "switch x, case 1, b = 1; case {2, 3}, b = 2; otherwise, b = 3; end\n"
      "for i = 1:x, while a, a = a - 1; if a, break; end, end, end\n"
      "try, a = helper(x); catch err, b = err; end\n"
      "h = @helper; k = @(y) y + a; s.m = 1; m = @s.m;\n"
      "tool on\n"
      "  function r = helper(y)\n"
      "    persistent p\n"
      "    r = y + a;\n"
      "  end\n"
      "end\n"
      "function y = other(y)\n"
      "end\n";
  expect_every_failure_leaves_nothing<TypeParam>(source, "f.m", names);
}

// The lowerings of parfor and spmd: every class of loop variable, the
// reductions of each kind, an anonymous function made in the loop body, a
// second loop and a block with an argument.
TYPED_TEST(StatementMemoryTest, ParallelStatementsThatRunOutOfMemoryLeaveNothing) {
  const std::string source =
      "function [s, c, y] = f(x, n, m)\n"
      "s = 0; c = []; p = 1;\n"
      "parfor (i = 1:n, 4)\n"
      "  t = x(i) + m;\n"
      "  for j = 1:m\n"
      "    y(i, j) = t * j;\n"
      "  end\n"
      "  g = @(z) z + t;\n"
      "  s = s + g(i); p = p * t; c = [c, t];\n"
      "end\n"
      "parfor k = 1:n\n"
      "  x(k) = 2 * x(k);\n"
      "end\n"
      "spmd (2)\n"
      "  w = x + labindex;\n"
      "end\n"
      "end\n"
      "function r = helper(a)\n"
      "r = a;\n"
      "end\n";
  expect_every_failure_leaves_nothing<TypeParam>(source, "f.m", {});
}

TYPED_TEST(StatementMemoryTest, AScriptThatRunsOutOfMemoryLeavesNothing) {
  const std::string source =
      "x = 1;\n"
      "if x, y = @(t) t + x; end\n"
      "for k = 1:2, hold on, end\n"
      "try\n  z = x;\ncatch\nend\n";
  expect_every_failure_leaves_nothing<TypeParam>(source, "s.m", {});
}

}  // namespace
