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

// Runs `job` on a new thread whose stack is little more than the room the
// walk keeps free, and waits for it.
template <class Job>
void run_on_small_stack(Job& job) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 320 * 1024);
  pthread_t thread;
  const auto body = [](void* data) -> void* {
    (*static_cast<Job*>(data))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, body, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

const std::string deep_chain = "x = 1; y = " + std::string(990, '-') + "x;";

// A translation on a thread with a small stack: the walk stops before the
// stack's end instead of overflowing it.
TEST(DeepInput, ASmallStackGivesAnErrorAndNoOverflow) {
  std::string error;
  auto job = [&] {
    translator<char> t;
    error = t.run(deep_chain).error;
  };
  run_on_small_stack(job);
  EXPECT_EQ(error, "m_complicated_parse");
}

// One translator used on two threads in turn: each translation measures the
// room against the stack of the thread it runs on, not the one before.
TEST(DeepInput, EachTranslationChecksTheStackOfItsOwnThread) {
  translator<char> t;
  EXPECT_EQ(t.run(deep_chain).error, "");
  std::string shallow_error = "not run";
  std::string deep_error;
  auto job = [&] {
    shallow_error = t.run("x = 1; y = -x;").error;
    deep_error = t.run(deep_chain).error;
  };
  run_on_small_stack(job);
  EXPECT_EQ(shallow_error, "");
  EXPECT_EQ(deep_error, "m_complicated_parse");
  EXPECT_EQ(t.run(deep_chain).error, "");
}

}  // namespace
