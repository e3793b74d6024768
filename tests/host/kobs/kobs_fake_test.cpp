// The class-object-system stand-in: calls are logged in order, name ids are
// shared reference-counted records, and a planned failure hits exactly the
// call it names.

#include <gtest/gtest.h>

#include <kobs/parser_interface.h>

namespace {

class KobsFake : public ::testing::Test {
 protected:
  void SetUp() override { kobs::fake::reset(); }
  void TearDown() override { kobs::fake::reset(); }
};

TEST_F(KobsFake, LogsCallsAndSharesNameRecords) {
  kobs::ParserInterface* pi = kobs::ParserInterface::getParserInterface();
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi, kobs::ParserInterface::getParserInterface());
  kobs::COSNameID a = pi->makeNameID("Foo");
  kobs::COSNameID b = pi->makeNameID("Foo");
  kobs::COSNameID c = pi->makeNameID("Bar");
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a == c);
  EXPECT_EQ(a.use_count(), 2);
  b.clear();
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(a.use_count(), 1);
  EXPECT_EQ(a.name(), "Foo");
  EXPECT_TRUE(kobs::COSNameID().empty());
  EXPECT_EQ(kobs::fake::calls(), (std::vector<std::string>{"getParserInterface", "getParserInterface",
                                                          "makeNameID Foo", "makeNameID Foo", "makeNameID Bar"}));
}

TEST_F(KobsFake, PlannedFailureHitsTheNthCallOnly) {
  kobs::ParserInterface* pi = kobs::ParserInterface::getParserInterface();
  kobs::fake::fail_call("makeNameID", 2, "kobs:bad", u"bad name");
  EXPECT_NO_THROW(pi->makeNameID("A"));
  try {
    pi->makeNameID("B");
    FAIL() << "second call should fail";
  } catch (const fl::except::IUserException& e) {
    EXPECT_EQ(e.GetID(), "kobs:bad");
    EXPECT_EQ(e.GetUnicodeMessageTxt(), u"bad name");
  }
  EXPECT_NO_THROW(pi->makeNameID("C"));
  EXPECT_EQ(kobs::fake::calls().size(), 4u);  // the failed call is logged too
}

}  // namespace
