// Name ids are counted handles on interned items: copies add a reference,
// overwriting or dropping a handle releases one, and the last release frees
// the item; string records are counted copies that the caller releases.

#include <gtest/gtest.h>

#include <functional>
#include <kobs/cos_dictionary.h>
#include <thread>
#include <vector>

namespace {

using kobs::COSDictionary;
using kobs::COSNameID;

class CosDictionary : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(COSDictionary::live_items(), items_before);
    EXPECT_EQ(COSDictionary::live_strings(), strings_before);
  }
  const long items_before = COSDictionary::live_items();
  const long strings_before = COSDictionary::live_strings();
};

TEST_F(CosDictionary, EqualTextsShareOneItemWhileAHandleLives) {
  COSNameID a = COSDictionary::getNameID("pkg.Foo");
  COSNameID b = COSDictionary::getNameID("pkg.Foo");
  const COSNameID c = COSDictionary::getNameID("pkg.Bar");
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a == c);
  EXPECT_EQ(a.item()->text(), "pkg.Foo");
  EXPECT_EQ(COSDictionary::live_items(), items_before + 2);
  a = COSNameID();
  b = COSNameID();
  EXPECT_EQ(COSDictionary::live_items(), items_before + 1);
  // Interned anew once the old item is gone.
  const COSNameID again = COSDictionary::getNameID("pkg.Foo");
  EXPECT_EQ(again.use_count(), 1);
}

TEST_F(CosDictionary, CopiesAddAndOverwritesAndDropsRelease) {
  COSNameID a = COSDictionary::getNameID("x");
  const COSNameID y = COSDictionary::getNameID("y");
  struct Step {
    const char* what;
    std::function<void(COSNameID&)> run;
    long x_count;
  };
  std::vector<COSNameID> held;
  const Step steps[] = {
      {"copy-construct", [&](COSNameID& id) { held.push_back(id); }, 2},
      {"copy-assign over empty", [&](COSNameID& id) { held.emplace_back() = id; }, 3},
      {"self-assign", [&](COSNameID& id) { id = *&id; }, 3},
      {"move keeps the count",
       [&](COSNameID&) {
         COSNameID moved(std::move(held.back()));
         held.back() = std::move(moved);
       },
       3},
      {"copy-assign another name over it", [&](COSNameID&) { held[0] = y; }, 2},
      {"drop", [&](COSNameID&) { held.clear(); }, 1},
  };
  for (const Step& s : steps) {
    s.run(a);
    EXPECT_EQ(a.use_count(), s.x_count) << s.what;
  }
  EXPECT_EQ(y.use_count(), 1);
  EXPECT_EQ(COSNameID().use_count(), 0);
  EXPECT_TRUE(COSNameID().empty());
}

TEST_F(CosDictionary, StringRecordIsACountedCopyTheCallerReleases) {
  EXPECT_EQ(COSDictionary::getString(COSNameID()), nullptr);
  kobs::COSStringRecord* s;
  {
    const COSNameID id = COSDictionary::getNameID("pkg.sub.Foo");
    s = COSDictionary::getString(id);
  }
  // The record outlives the id it came from.
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->c_str(), "pkg.sub.Foo");
  EXPECT_EQ(s->size(), 11u);
  EXPECT_EQ(COSDictionary::live_strings(), strings_before + 1);
  s->incr();
  s->decr();
  EXPECT_EQ(s->count(), 1);
  s->decr();
}

TEST_F(CosDictionary, CountsStayExactAcrossThreads) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  const char* names[] = {"a", "b", "c"};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        COSNameID id = COSDictionary::getNameID(names[(i + t) % 3]);
        COSNameID copy = id;
        id = COSNameID();
      }
    });
  }
  for (std::thread& t : threads) t.join();
}

}  // namespace
