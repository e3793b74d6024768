// The UTF-16 symbol table and the bidirectional position map of the IR stand-in.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ir/uchar_bidi_map.h"
#include "ir/uchar_symbol_table.h"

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

}  // namespace
