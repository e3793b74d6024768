#include "frontend/pfile/str_tbl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int enter(StrTbl& t, const std::string& s) {
  return t.enter(reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
}

TEST(StrTbl, InternsInFirstOccurrenceOrder) {
  StrTbl t;
  // Names that share their first bytes and length, a prefix of another, the empty text.
  const std::vector<std::string> texts = {"var1", "var2", "var", "var10", "", "x", "var1", "", "var2"};
  std::vector<int> got;
  for (const auto& s : texts) got.push_back(enter(t, s));
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 4, 1}));
  EXPECT_EQ(t.count, 6);
  EXPECT_EQ(std::string(t.text, t.text_length), std::string("var1\0var2\0var\0var10\0\0x\0", 23));
  EXPECT_STREQ(t.string(3), "var10");
}

TEST(StrTbl, ManyStringsGrowTheTable) {
  StrTbl t;
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(enter(t, "n" + std::to_string(i)), i);
  for (int i = 4999; i >= 0; --i) ASSERT_EQ(enter(t, "n" + std::to_string(i)), i);
  t.release();
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.text, nullptr);
  EXPECT_EQ(enter(t, "again"), 0);  // usable after release
}

}  // namespace
