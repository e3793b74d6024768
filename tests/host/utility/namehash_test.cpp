// Name interning: one pointer per distinct name, stable for the table's life.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <utility/ut_namehash.h>

namespace {

struct Names : ::testing::Test {
  _namehash_context* names = ut_new_namehash_context();
  ~Names() override { ut_delete_namehash_context(names); }
};

TEST_F(Names, EqualNamesShareOnePointerAndDistinctNamesDoNot) {
  // Names of every length class the hash reads (under, at and past a word),
  // prefixes of one another, and names that differ in their last byte only.
  const std::vector<std::string> texts = {"",         "x",         "xy",        "abcdefg",  "abcdefgh",
                                          "abcdefghi", "abcdefghij", "abcdefgh1", "abcdefgh2", "a_long_name_of_many_words"};
  std::vector<const char*> first;
  for (const std::string& t : texts) {
    const char* p = ut_namehash_add(names, t.c_str());
    EXPECT_STREQ(p, t.c_str());
    EXPECT_NE(p, t.c_str());  // a copy the table owns
    first.push_back(p);
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string copy = texts[i];  // other characters, the same name
    EXPECT_EQ(ut_namehash_add(names, copy.c_str()), first[i]) << texts[i];
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(first[i], first[j]) << texts[i] << " / " << texts[j];
  }
}

TEST_F(Names, PointersStayValidWhileTheTableGrows) {
  // Enough names to grow the table many times and fill several character
  // blocks, with a few names longer than a block share.
  std::vector<std::string> texts;
  for (int i = 0; i < 50000; ++i) texts.push_back("name" + std::to_string(i));
  for (int i = 0; i < 4; ++i) texts.push_back(std::string(40000 + i, static_cast<char>('a' + i)));
  std::vector<const char*> interned;
  for (const std::string& t : texts) interned.push_back(ut_namehash_add(names, t.c_str()));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(std::strlen(interned[i]), texts[i].size());
    ASSERT_EQ(interned[i], texts[i]) << i;
    ASSERT_EQ(ut_namehash_add(names, texts[i].c_str()), interned[i]) << i;
  }
}

TEST_F(Names, CharactersOfAKnownLengthInternAsTheirTerminatedName) {
  // Unterminated runs of a longer text: each gets the pointer its
  // terminated form gets, a terminated copy of its own, and a run that is a
  // prefix of another stays apart from it.
  const std::string line = "alphabet_soup(alpha, alphabet)";
  const char* alphabet = ut_namehash_add_n(names, line.data(), 8);
  const char* alpha = ut_namehash_add_n(names, line.data() + 14, 5);
  EXPECT_STREQ(alphabet, "alphabet");
  EXPECT_STREQ(alpha, "alpha");
  EXPECT_NE(alphabet, alpha);
  EXPECT_EQ(ut_namehash_add(names, "alphabet"), alphabet);
  EXPECT_EQ(ut_namehash_add_n(names, line.data() + 21, 8), alphabet);
  EXPECT_EQ(ut_namehash_add(names, "alpha"), alpha);
  EXPECT_STREQ(ut_namehash_add_n(names, line.data(), 0), "");
  EXPECT_EQ(ut_namehash_add_n(names, line.data() + 5, 0), ut_namehash_add(names, ""));
}

TEST_F(Names, TablesAreSeparateAndTheProcessTableIsShared) {
  _namehash_context* other = ut_new_namehash_context();
  const char* mine = ut_namehash_add(names, "shared_name");
  const char* theirs = ut_namehash_add(other, "shared_name");
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(ut_namehash_add(other, "shared_name"), theirs);
  ut_delete_namehash_context(other);
  EXPECT_EQ(ut_namehash_add(names, "shared_name"), mine);

  const char* global = ut_namehash_add(nullptr, "shared_name");
  EXPECT_NE(global, mine);
  EXPECT_EQ(ut_namehash_add(nullptr, std::string("shared_name").c_str()), global);
}

TEST_F(Names, ThreadsInterningTheSameNamesGetTheSamePointers) {
  constexpr int kThreads = 4;
  constexpr int kNames = 5000;
  std::vector<std::vector<const char*>> got(kThreads, std::vector<const char*>(kNames));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread in its own order, so that they race to add each name.
      for (int k = 0; k < kNames; ++k) {
        const int i = t % 2 == 0 ? k : kNames - 1 - k;
        got[t][i] = ut_namehash_add(names, ("v" + std::to_string(i)).c_str());
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int i = 0; i < kNames; ++i) {
    for (int t = 1; t < kThreads; ++t) ASSERT_EQ(got[t][i], got[0][i]) << i;
    ASSERT_EQ(std::string(got[0][i]), "v" + std::to_string(i));
  }
}

}  // namespace
