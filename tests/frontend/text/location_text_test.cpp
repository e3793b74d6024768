/*
 * Pins down the exact text that lex_file_line_column_specifier_fcn builds for a place in a source
 * file. The location() wrapper passes null for the first two arguments, so the tests see just the
 * returned string. It has a plain form, compared whole, and a hot form, searched for its link and
 * its visible text. Typed tests run each rule over char and char16_t, with S() widening the
 * literals.
 */
#include "frontend/text/location_text.h"

#include <gtest/gtest.h>

#include <fl/i18n.h>
#include <utility/ut_print.h>

namespace {

template <class T>
std::basic_string<T> S(const char* s) {
  // Each byte becomes one unit by value, so S() suits ASCII literals only.
  return std::basic_string<T>(s, s + ::strlen(s));
}

template <class T>
std::string location(bool hot, const T* file, const T* text, unsigned long position) {
  return lex_file_line_column_specifier_fcn<T>(nullptr, nullptr, hot, file, text, position);
}

template <class T>
class LocationTextTest : public ::testing::Test {
 protected:
  // Runs after a failed test as well, so a case that leaves hot links on cannot affect the next
  // test.
  void TearDown() override { utSetHotLinks(false); }
};
using CharTypes = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(LocationTextTest, CharTypes);

TYPED_TEST(LocationTextTest, NullFileNameGivesNothing) {
  using T = TypeParam;
  auto text = S<T>("x = 1");
  EXPECT_EQ(location<T>(false, nullptr, text.c_str(), 3), "");
  // A null file name settles the result before the form or the text matters.
  EXPECT_EQ(location<T>(true, nullptr, nullptr, 3), "");
}

TYPED_TEST(LocationTextTest, PlainFormFromTextOrLine) {
  using T = TypeParam;
  auto file = S<T>("dir/f.m");
  // Without text the position is itself the line number, and the column is reported as 0.
  EXPECT_EQ(location<T>(false, file.c_str(), nullptr, 12), "File: dir/f.m Line: 12 Column: 0\n");
  // 'd' of "cd" is on line 2, column 2: CR LF counts as one line end.
  auto text = S<T>("ab\r\ncd\nef");
  EXPECT_EQ(location<T>(false, file.c_str(), text.c_str(), 5), "File: dir/f.m Line: 2 Column: 2\n");
  EXPECT_EQ(location<T>(false, file.c_str(), text.c_str(), 0), "File: dir/f.m Line: 1 Column: 1\n");
  EXPECT_EQ(location<T>(false, file.c_str(), text.c_str(), 8), "File: dir/f.m Line: 3 Column: 2\n");
}

TYPED_TEST(LocationTextTest, HotFormShowsTheBaseNameAndLinksTheEscapedPath) {
  using T = TypeParam;
  auto file = S<T>("d/it's.m");
  struct Case {
    unsigned long line;
    bool hot_links;
  };
  // Quotes in the link are doubled in every case, line 0 and links off
  // included, so that the link's command always receives the whole name.
  for (Case c : {Case{3, true}, Case{0, true}, Case{3, false}}) {
    utSetHotLinks(c.hot_links);
    std::string hot = location<T>(true, file.c_str(), nullptr, c.line);
    std::string plain = "File: it's.m Line: " + std::to_string(c.line) + " Column: 0\n";
    EXPECT_NE(hot.find("d/it''s.m"), std::string::npos) << hot;
    EXPECT_NE(hot.find(plain), std::string::npos) << hot;
    // The visible text rightly holds the undoubled it's.m, so the search includes the directory,
    // which only the link shows.
    EXPECT_EQ(hot.find("d/it's.m"), std::string::npos) << hot;
  }
}

TYPED_TEST(LocationTextTest, HotFormEscapesMarkupInTheFileName) {
  using T = TypeParam;
  auto file = S<T>("d/\"x<y>&z.m");
  std::string hot = location<T>(true, file.c_str(), nullptr, 4);
  EXPECT_NE(hot.find("d/&quot;x&lt;y&gt;&amp;z.m"), std::string::npos) << hot;
  EXPECT_NE(hot.find("File: &quot;x&lt;y&gt;&amp;z.m Line: 4"), std::string::npos) << hot;
  // Would be found if either copy of the name, in the link or in the visible text, were left raw.
  EXPECT_EQ(hot.find("\"x<"), std::string::npos) << hot;
  // The plain form is not markup and keeps the name as it is.
  EXPECT_EQ(location<T>(false, file.c_str(), nullptr, 4), "File: d/\"x<y>&z.m Line: 4 Column: 0\n");
}

TYPED_TEST(LocationTextTest, HotFormCutsAtTheLastBackslashFirst) {
  using T = TypeParam;
  auto windows = S<T>("C:\\work\\g.m");
  auto mixed = S<T>("a\\b/c.m");
  auto bare = S<T>("h.m");
  EXPECT_NE(location<T>(true, windows.c_str(), nullptr, 1).find("File: g.m Line: 1"), std::string::npos);
  // The backslash wins although the slash comes later; cutting at the last separator of either
  // kind would give c.m.
  EXPECT_NE(location<T>(true, mixed.c_str(), nullptr, 1).find("File: b/c.m Line: 1"), std::string::npos);
  EXPECT_NE(location<T>(true, bare.c_str(), nullptr, 1).find("File: h.m Line: 1"), std::string::npos);
  // The plain form keeps the whole name.
  EXPECT_EQ(location<T>(false, mixed.c_str(), nullptr, 1), "File: a\\b/c.m Line: 1 Column: 0\n");
}

TEST(LocationTextUtf16, NonAsciiNamesAreNarrowedToTheDefaultSet) {
  EXPECT_EQ(location<char16_t>(false, u"caf\u00e9/\u540d.m", nullptr, 2),
            "File: caf\xc3\xa9/\xe5\x90\x8d.m Line: 2 Column: 0\n");
  // 0xdc00 is a low surrogate with no high one before it, so the name has no valid narrow form and
  // the call throws.
  const char16_t broken[] = {u'a', 0xdc00, u'.', u'm', 0};
  EXPECT_THROW(location<char16_t>(false, broken, nullptr, 1), fl::i18n::conversion_error);
}

TEST(LocationText, FileNameIsNeverAFormat) {
  // The percent sequences must come out unchanged, which fails if the name is ever used as a
  // format string.
  EXPECT_EQ(location<char>(false, "%1%%s%n.m", nullptr, 4), "File: %1%%s%n.m Line: 4 Column: 0\n");
}

}  // namespace
