/*
 * Checks how Stringer_T collects text: appends, the extra zero unit of cap(), clearing, and the
 * move from 512 inline units to the heap. The capacities are compared exactly, so a change of
 * growth policy must be made here too.
 */
#include "frontend/text/stringer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Stringer, StartsEmptyOnInlineStorage) {
  Stringer_T<char> s;
  EXPECT_STREQ(s.text(), "");
  EXPECT_EQ(s.size(), 0u);
  EXPECT_EQ(s.capacity(), 512u);
  EXPECT_FALSE(s.on_heap());
}

TEST(Stringer, AppendsTextsAndCountedUnits) {
  Stringer_T<char> s;
  s.add("ab");
  // A null text adds nothing, so the size is 2 + 2 + 3 = 7.
  s.add(nullptr);
  s.add("cde", 2);
  s.add("x\0y", 3);  // the 0 unit is copied like any other
  ASSERT_EQ(s.size(), 7u);
  EXPECT_EQ(std::string(s.text(), 7), std::string("abcdx\0y", 7));
  EXPECT_EQ(s.text()[7], '\0');
}

TEST(Stringer, CapAddsAZeroUnitAndCountsIt) {
  Stringer_T<char> s;
  EXPECT_EQ(s.cap(), 1u);
  EXPECT_EQ(s.text()[0], '\0');
  // Unit 0 is the one cap() added and counted; unit 1 is the usual terminator behind it.
  EXPECT_EQ(s.text()[1], '\0');
  s.clear();
  s.add("name");
  EXPECT_EQ(s.cap(), 5u);
}

TEST(Stringer, LargeAppendGrowsOnceByItsSizePlus32) {
  Stringer_T<char> s;
  std::string text(600, 'q');
  s.add(text.c_str());
  EXPECT_TRUE(s.on_heap());
  EXPECT_EQ(s.capacity(), 512u + 600u + 32u);
  EXPECT_EQ(s.text(), text);
}

TEST(Stringer, SmallAppendsGrowByHalfAtTheLastFreeUnit) {
  Stringer_T<char16_t> s;
  std::vector<std::uint64_t> capacities{s.capacity()};
  std::u16string expected;
  for (int i = 0; i < 1200; ++i) {
    char16_t unit = static_cast<char16_t>(u'a' + i % 26);
    // The single unit has no terminator, so the count must be given.
    s.add(&unit, 1);
    expected += unit;
    if (s.capacity() != capacities.back()) {
      capacities.push_back(s.capacity());
      // Growth happens exactly when the text would reach limit - 1.
      EXPECT_EQ(s.size(), capacities[capacities.size() - 2] - 1) << s.capacity();
    }
  }
  // Each step adds half: 512 + 256 = 768, then 1152, then 1728. They happen at sizes 511, 767 and
  // 1151; the next would come at 1727, past the 1200 appends.
  EXPECT_EQ(capacities, (std::vector<std::uint64_t>{512, 768, 1152, 1728}));
  EXPECT_EQ(std::u16string(s.text()), expected);
}

TEST(Stringer, ClearKeepsTheStorage) {
  Stringer_T<char> s;
  s.add(std::string(2000, 'z').c_str());
  std::uint64_t capacity = s.capacity();
  s.clear();
  EXPECT_STREQ(s.text(), "");
  EXPECT_EQ(s.capacity(), capacity);
  EXPECT_TRUE(s.on_heap());
  s.add("again");
  EXPECT_STREQ(s.text(), "again");
}

}  // namespace
