#include "frontend/text/line_starts.h"

#include <gtest/gtest.h>

#include <string>

#include <utility/ut_buffer.h>

namespace {

template <class T>
std::basic_string<T> S(const std::string& s) {
  return std::basic_string<T>(s.begin(), s.end());
}

template <class T>
class LineStartsTest : public ::testing::Test {};
using CharTypes = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(LineStartsTest, CharTypes);

// Every position of texts with each kind of line end (and a NUL inside a
// line, which is a character like any other) gets the place the one-pass
// count of the host gives, whatever order the positions are asked in.
TYPED_TEST(LineStartsTest, PlacesAgreeWithTheOnePassCount) {
  using T = TypeParam;
  const std::string texts[] = {
      "",           "x",          "x = 1;\n",         "a\nb\r\nc\rd",    "\n\n\r\r\n",
      "end\r",      "a\r\n",      std::string("p\0q\nr", 5), "line one\nline two\n\nlast",
  };
  for (const std::string& narrow : texts) {
    const auto text = S<T>(narrow);
    LineStarts<T> lines;
    for (std::size_t k = 0; k <= text.size() + 2; ++k) {
      const std::size_t position = text.size() + 2 - k;  // from past the end backwards
      const auto place = lines.place(text.data(), text.size(), position);
      EXPECT_EQ(place.line, ut_buf_line(text.data(), text.size(), position)) << narrow << " @" << position;
      EXPECT_EQ(place.column, ut_buf_column(text.data(), text.size(), position)) << narrow << " @" << position;
    }
  }
}

TYPED_TEST(LineStartsTest, LineStartsAndTheEnd) {
  using T = TypeParam;
  const auto text = S<T>("ab\r\ncd\ref\n");
  LineStarts<T> lines;
  lines.build(text.data(), text.size());
  EXPECT_EQ(lines.line_start(1), 0u);
  EXPECT_EQ(lines.line_start(2), 4u);
  EXPECT_EQ(lines.line_start(3), 7u);
  EXPECT_EQ(lines.line_start(4), 10u);   // after the final LF
  EXPECT_EQ(lines.line_start(9), 10u);   // past the last line: the end
}

// The index follows the text it is asked about: another text, or the same
// buffer given a new text after reset(), is indexed again.
TYPED_TEST(LineStartsTest, AnotherTextIsIndexedAgain) {
  using T = TypeParam;
  auto first = S<T>("a\nb\nc");
  const auto second = S<T>("abc\ndef");
  LineStarts<T> lines;
  EXPECT_EQ(lines.place(first.data(), first.size(), 4).line, 3u);
  EXPECT_EQ(lines.place(second.data(), second.size(), 4).line, 2u);
  EXPECT_EQ(lines.place(second.data(), second.size(), 4).column, 1u);
  first.replace(0, first.size(), S<T>("abcde"));  // same buffer, same length, new text
  lines.reset();
  const auto place = lines.place(first.data(), first.size(), 4);
  EXPECT_EQ(place.line, 1u);
  EXPECT_EQ(place.column, 5u);
}

}  // namespace
