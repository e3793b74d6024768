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

// Lookups find only what was inserted; every name has one narrow form, and
// the narrow form leads back to the name. Threads that intern the same
// names at once all see the same pointers.
TEST(UcharSymbolTable, LooksUpNamesAndTheirNarrowFormsFromManyThreads) {
  auto* table = m_ir::get_uchar_global_symbol_table();
  EXPECT_EQ(table->find_symbol(u"never-inserted-name"), nullptr);
  EXPECT_EQ(table->find_narrow(u"never-inserted-name"), nullptr);
  EXPECT_EQ(table->find_utf16("never-inserted-name"), nullptr);
  const char16_t* grusse = table->insert_symbol(u"gr\u00fc\u00dfe");
  EXPECT_EQ(table->find_symbol(u"gr\u00fc\u00dfe"), grusse);
  EXPECT_EQ(table->find_symbol(u"gr\u00fc\u00dfex", 5), grusse);
  const char* narrow = table->find_narrow(grusse);
  ASSERT_NE(narrow, nullptr);
  EXPECT_STREQ(narrow, "gr\xc3\xbc\xc3\x9f" "e");
  EXPECT_EQ(table->insert_narrow(u"gr\u00fc\u00dfe", 5), narrow);
  EXPECT_EQ(table->find_utf16("gr\xc3\xbc\xc3\x9f" "e"), grusse);

  constexpr int kThreads = 8;
  constexpr int kNames = 300;
  std::vector<std::vector<const char*>> narrow_seen(kThreads);
  std::vector<std::vector<const char16_t*>> wide_seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < kNames; ++k) {
        const int i = (k * 7 + t) % kNames;  // every thread in its own order
        std::u16string name = u"threaded_";
        for (char c : std::to_string(i)) name += static_cast<char16_t>(c);
        wide_seen[t].resize(kNames);
        narrow_seen[t].resize(kNames);
        wide_seen[t][i] = table->insert_symbol(name);
        narrow_seen[t][i] = table->insert_narrow(name.data(), name.size());
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int i = 0; i < kNames; ++i) {
    for (int t = 1; t < kThreads; ++t) {
      EXPECT_EQ(wide_seen[t][i], wide_seen[0][i]);
      EXPECT_EQ(narrow_seen[t][i], narrow_seen[0][i]);
    }
    EXPECT_EQ(table->find_utf16(narrow_seen[0][i]), wide_seen[0][i]);
    EXPECT_EQ(std::string(narrow_seen[0][i]), "threaded_" + std::to_string(i));
  }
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
