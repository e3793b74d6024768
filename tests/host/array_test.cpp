#include <array/mx_array.h>

#include <gtest/gtest.h>

#include <string>

namespace api = matrix::detail::noninlined::mx_array_api;

namespace {

// Owns a string array for the test.
struct Array {
  mxArray_tag* a;
  ~Array() { mxDestroyArray(a); }
  std::u16string chars() const { return std::u16string(mxGetChars(a), mxGetNumberOfElements(a)); }
  std::string text() const {
    char* s = mxArray2String(a);
    std::string out = s != nullptr ? s : "<null>";
    mxFree(s);
    return out;
  }
};

TEST(StringArray, FromEightBitAndUtf16TextAndBack) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"", u""},
      {"plain", u"plain"},
      {"caf\xc3\xa9 \xe5\x90\x8d \xf0\x9f\x98\x80", u"caf\u00e9 \u540d \U0001F600"},
  };
  for (const Case& c : cases) {
    Array narrow{api::mxCreateStringFromNChars_UTF8(c.utf8.data(), c.utf8.size())};
    Array wide{api::mxCreateStringFromNChars_UTF16(c.utf16.data(), c.utf16.size())};
    ASSERT_TRUE(mxIsChar(narrow.a));
    EXPECT_EQ(narrow.chars(), c.utf16);
    EXPECT_EQ(wide.chars(), c.utf16);
    EXPECT_EQ(narrow.text(), c.utf8);
    EXPECT_EQ(wide.text(), c.utf8);
  }
}

TEST(StringArray, TakesExactlyNCharactersAndToleratesBadBytes) {
  Array part{api::mxCreateStringFromNChars_UTF8("abcdef", 3)};
  EXPECT_EQ(part.chars(), u"abc");
  const char with_nul[] = {'a', '\0', 'b'};
  Array nul{api::mxCreateStringFromNChars_UTF8(with_nul, 3)};
  EXPECT_EQ(mxGetNumberOfElements(nul.a), 3u);
  Array bad{api::mxCreateStringFromNChars_UTF8("a\xff" "b", 3)};
  EXPECT_EQ(bad.chars(), u"a\ufffdb");
  EXPECT_EQ(mxArray2String(nullptr), nullptr);
  EXPECT_FALSE(mxIsChar(nullptr));
  mxDestroyArray(nullptr);
}

}  // namespace
