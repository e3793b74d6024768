// Inputs as deep as the parser accepts, or as long as real code gets: they
// translate, or stop with m_complicated_parse, and never overflow the stack.
// The terms are deleted, never cloned or compared (those recurse).
#include <gtest/gtest.h>

#include <pthread.h>

#include <string>

#include "tests/m2ir/handlers/translate_fixture.h"

namespace {

using m2irtest::translator;

std::string repeated(const std::string& part, std::size_t n, const std::string& separator = "") {
  std::string s;
  s.reserve(n * (part.size() + separator.size()));
  for (std::size_t i = 0; i < n; ++i) {
    if (i != 0) s += separator;
    s += part;
  }
  return s;
}

TEST(DeepInput, AHundredThousandTermSumAndRowTranslate) {
  translator<char> t;
  const auto sum = t.run("x = 1; y = " + repeated("x", 100000, " + ") + ";");
  EXPECT_EQ(sum.error, "");
  EXPECT_EQ(sum.ir.compare(0, 45, "(; (= x (int-to-mxarray 1)) (= y ([M-function"), 0) << sum.ir.substr(0, 60);
  const auto row = t.run("y = [" + repeated("1", 100000, " ") + "];");
  EXPECT_EQ(row.error, "");
  EXPECT_EQ(row.ir.compare(0, 30, "(= y (horzcat (int-to-mxarray "), 0);
}

TEST(DeepInput, TheDeepestPrefixChainThatParsesTranslates) {
  translator<char> t;
  const auto r = t.run("x = 1; y = " + std::string(990, '-') + "x;");
  EXPECT_EQ(r.error, "");
}

TEST(DeepInput, AHundredThousandLevelChainStopsWithAClearError) {
  translator<char> t;
  for (const std::string& chain : {repeated(".a", 100000), repeated("{1}", 100000)}) {
    const auto r = t.run("x = 1; y = x" + chain + ";");
    EXPECT_TRUE(r.error.empty() || r.error == "m_complicated_parse") << r.error;
  }
}

// A translation on a thread with a small stack: the walk stops before the
// stack's end instead of overflowing it.
TEST(DeepInput, ASmallStackGivesAnErrorAndNoOverflow) {
  struct job {
    std::string error;
    static void* run(void* data) {
      auto* self = static_cast<job*>(data);
      translator<char> t;
      self->error = t.run("x = 1; y = " + std::string(990, '-') + "x;").error;
      return nullptr;
    }
  } work;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // Little more than the room the walk keeps free: the deep chain cannot fit.
  pthread_attr_setstacksize(&attributes, 320 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, &job::run, &work), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(work.error, "m_complicated_parse");
}

}  // namespace
