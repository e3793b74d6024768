// The UTF-16 symbol table and the bidirectional position map of the IR stand-in.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <ir/uchar_bidi_map.h>
#include <ir/uchar_symbol_table.h>

namespace {

TEST(UcharSymbolTable, EqualNamesShareOnePointerAcrossThreads) {
  auto* table = m_ir::get_uchar_global_symbol_table();
  EXPECT_EQ(table, m_ir::get_uchar_global_symbol_table());
  const char16_t* first = table->insert_symbol(u"alpha");
  std::vector<const char16_t*> seen(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      for (int k = 0; k < 500; ++k) table->insert_symbol(u"n" + std::u16string(1, char16_t(u'a' + k % 26)));
      seen[i] = table->insert_symbol(u"alpha-beta", 5);
    });
  }
  for (auto& t : threads) t.join();
  for (const char16_t* p : seen) EXPECT_EQ(p, first);
  EXPECT_EQ(std::u16string(first), u"alpha");
  EXPECT_NE(table->insert_symbol(u"alphb"), first);
}

TEST(UcharBidiMap, LooksUpBothWaysInAndOutOfOrder) {
  char16_t wide[8] = {};
  char narrow[8] = {};
  m_ir::uchar_bidi_map map;
  map.insert(wide + 1, narrow + 1);
  map.insert(wide + 1, narrow + 1);  // recorded once
  map.insert(wide + 4, narrow + 4);
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(map.find_ascii(wide + 4), narrow + 4);
  EXPECT_EQ(map.find_utf16(narrow + 1), wide + 1);
  EXPECT_EQ(map.find_ascii(wide + 2), nullptr);
  map.insert(wide + 2, narrow + 2);  // out of order: lookups still work
  EXPECT_EQ(map.find_ascii(wide + 2), narrow + 2);
  EXPECT_EQ(map.find_utf16(narrow + 4), wide + 4);
  EXPECT_EQ(map.find_utf16(narrow + 3), nullptr);
  map.clear();
  EXPECT_EQ(map.find_ascii(wide + 1), nullptr);
}

// Pairs off the common offset (another text, a shifted copy, before the
// first pair) are kept as well as the ones on it, and clear forgets both.
TEST(UcharBidiMap, KeepsPairsOffTheCommonOffsetAndForgetsAllOnClear) {
  std::vector<char16_t> wide(200000);
  std::vector<char> narrow(200000);
  char16_t other_wide[4] = {};
  char other_narrow[4] = {};
  m_ir::uchar_bidi_map map;
  map.insert(wide.data() + 10, narrow.data() + 10);
  for (std::size_t i = 10; i < wide.size(); i += 3) map.insert(wide.data() + i, narrow.data() + i);
  map.insert(wide.data() + 5, narrow.data() + 5);            // before the first pair
  map.insert(wide.data() + 11, narrow.data() + 12);          // shifted
  map.insert(other_wide + 1, other_narrow + 2);              // elsewhere
  EXPECT_EQ(map.size(), (wide.size() - 10 + 2) / 3 + 3);
  EXPECT_EQ(map.find_ascii(wide.data() + 199999), narrow.data() + 199999);
  EXPECT_EQ(map.find_utf16(narrow.data() + 199999), wide.data() + 199999);
  EXPECT_EQ(map.find_ascii(wide.data() + 199998), nullptr);
  EXPECT_EQ(map.find_ascii(wide.data() + 5), narrow.data() + 5);
  EXPECT_EQ(map.find_ascii(wide.data() + 11), narrow.data() + 12);
  EXPECT_EQ(map.find_utf16(narrow.data() + 12), wide.data() + 11);
  EXPECT_EQ(map.find_utf16(other_narrow + 2), other_wide + 1);
  // Half a unit off a recorded position is no position.
  EXPECT_EQ(map.find_ascii(reinterpret_cast<const char16_t*>(reinterpret_cast<const char*>(wide.data() + 13) + 1)),
            nullptr);
  map.clear();
  EXPECT_EQ(map.size(), 0u);
  EXPECT_EQ(map.find_ascii(wide.data() + 199999), nullptr);
  EXPECT_EQ(map.find_utf16(other_narrow + 2), nullptr);
  // A new text takes its own first pair as the common offset.
  map.insert(wide.data() + 7, narrow.data() + 1);
  map.insert(wide.data() + 9, narrow.data() + 3);
  EXPECT_EQ(map.find_ascii(wide.data() + 9), narrow.data() + 3);
  EXPECT_EQ(map.find_ascii(wide.data() + 199999), nullptr);
  EXPECT_EQ(map.size(), 2u);
}

}  // namespace
