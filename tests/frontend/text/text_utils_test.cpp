/*
 * Exercises the m_parser text helpers: C-style string functions over both widths, comparisons that
 * accept null, conversion to narrow C strings, and the cache of shared strings. The conversions go
 * through a converter passed by the caller or one fetched by get_thread_local_cvt, which keeps one
 * for each thread, converter type and character set. Failures are part of the contract checked
 * here: a count too large for a signed 32-bit integer and text that cannot be converted both
 * throw.
 */
#include "frontend/text/text_utils.h"

#include <gtest/gtest.h>

#include <boost/numeric/conversion/cast.hpp>
#include <set>
#include <thread>
#include <vector>

#include <services/services.h>

namespace {

using fl::i18n::codecvt_string_to_ustring;
using fl::i18n::codecvt_ustring_to_string;

// The same operations give the same answers over both widths.
template <class T>
class TwinStringTest : public ::testing::Test {};
using CharTypes = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(TwinStringTest, CharTypes);

// Widens an ASCII literal into a T buffer.
template <class T>
std::basic_string<T> S(const char* s) {
  return std::basic_string<T>(s, s + ::strlen(s));
}

TYPED_TEST(TwinStringTest, CopyConcatenateAndMeasure) {
  using T = TypeParam;
  T buf[32] = {};
  auto abc = S<T>("abc"), de = S<T>("de");
  // Both functions return the destination, as their C namesakes do.
  EXPECT_EQ(m_parser::strcpy(buf, abc.c_str()), buf);
  EXPECT_EQ(m_parser::strcat(buf, de.c_str()), buf);
  EXPECT_EQ(std::basic_string<T>(buf), S<T>("abcde"));
  EXPECT_EQ(m_parser::strlen(buf), 5ul);
  T part[8];
  // The filler makes an unwanted terminator visible: with zeros in the buffer, part[2] could not
  // tell the two outcomes apart.
  std::fill(std::begin(part), std::end(part), T('x'));
  m_parser::strncpy(part, abc.c_str(), 2);
  EXPECT_EQ(part[0], T('a'));
  EXPECT_EQ(part[1], T('b'));
  EXPECT_EQ(part[2], T('x'));  // no terminator within n, as strncpy does
}

TYPED_TEST(TwinStringTest, CompareAndSearch) {
  using T = TypeParam;
  auto abc = S<T>("abc"), abd = S<T>("abd"), path = S<T>("a/b/c");
  EXPECT_EQ(m_parser::strcmp(abc.c_str(), abc.c_str()), 0);
  EXPECT_LT(m_parser::strcmp(abc.c_str(), abd.c_str()), 0);
  EXPECT_EQ(m_parser::strncmp(abc.c_str(), abd.c_str(), 2), 0);
  EXPECT_NE(m_parser::strncmp(abc.c_str(), abd.c_str(), 3), 0);
  const T* p = path.c_str();
  EXPECT_EQ(m_parser::strchr(p, T('/')), p + 1);
  EXPECT_EQ(m_parser::strrchr(p, T('/')), p + 3);
  EXPECT_EQ(m_parser::strchr(p, T('z')), nullptr);
  std::basic_string<T> mutable_path = path;
  // A pointer to mutable text must select an overload that returns a writable pointer, or the
  // assignment below would not compile.
  T* m = mutable_path.data();
  *m_parser::strrchr(m, T('/')) = T('|');
  EXPECT_EQ(mutable_path, S<T>("a/b|c"));
}

TYPED_TEST(TwinStringTest, TokenizeWithSavedState) {
  using T = TypeParam;
  auto text = S<T>(",a,,bc;d"), delims = S<T>(",;");
  std::vector<std::basic_string<T>> words;
  // The position between calls lives in save, not in hidden state. The first call gets the text,
  // later ones null, and the text is cut in place, so it must be a writable copy.
  T* save = nullptr;
  for (T* w = m_parser::strtok_r(text.data(), delims.c_str(), &save); w != nullptr;
       w = m_parser::strtok_r(nullptr, delims.c_str(), &save)) {
    words.emplace_back(w);
  }
  // Delimiters at the start or in a row yield no empty words: the five separated places of
  // ",a,,bc;d" give three words.
  EXPECT_EQ(words, (std::vector<std::basic_string<T>>{S<T>("a"), S<T>("bc"), S<T>("d")}));
}

TYPED_TEST(TwinStringTest, NullCountsAsEmpty) {
  using T = TypeParam;
  const T* null = nullptr;
  auto empty = S<T>(""), abc = S<T>("ABC"), abd = S<T>("abd");
  EXPECT_EQ(m_parser::utStrncmp(null, empty.c_str(), 5), 0);
  EXPECT_EQ(m_parser::utStrncmp(empty.c_str(), null, 5), 0);
  // A null text sorts before a non-empty one, just as "" would.
  EXPECT_LT(m_parser::utStrncmp(null, abc.c_str(), 5), 0);
  EXPECT_EQ(m_parser::utStrncmpi(null, null, 5), 0);
  // Case is ignored, so the first two letters match and only the third, C against d, differs.
  EXPECT_EQ(m_parser::utStrncmpi(abc.c_str(), abd.c_str(), 2), 0);
  EXPECT_NE(m_parser::utStrncmpi(abc.c_str(), abd.c_str(), 3), 0);
  // With a count of 0 nothing is compared, so differing texts, and even a null one, count as
  // equal.
  EXPECT_EQ(m_parser::utStrncmpi(abc.c_str(), abd.c_str(), 0), 0);
  EXPECT_EQ(m_parser::utStrncmpi(abc.c_str(), null, 0), 0);
}

TEST(LimitedCount, ACountAboveInt32ThrowsBeforeTouchingText) {
  const char16_t a[] = u"abc";
  const char16_t b[] = u"abc";
  // The largest signed 32-bit value is still accepted, and the comparison ends at the terminator
  // long before the count does.
  EXPECT_EQ(m_parser::strncmp(a, b, 2147483647ul), 0);
  // One more no longer fits, and the checked numeric conversion throws instead of wrapping to a
  // negative count.
  EXPECT_THROW(m_parser::strncmp(a, b, 2147483648ul), boost::numeric::positive_overflow);
  EXPECT_THROW(m_parser::utStrncmp(a, b, 2147483648ul), boost::numeric::positive_overflow);
  EXPECT_THROW(m_parser::utStrncmpi(a, b, 2147483648ul), boost::numeric::positive_overflow);
  EXPECT_THROW(m_parser::strncmp("abc", b, 2147483648ul), boost::numeric::positive_overflow);
  // A null destination shows that nothing is touched before the check.
  EXPECT_THROW(m_parser::strncpy(static_cast<char16_t*>(nullptr), b, 1ul << 40),
               boost::numeric::positive_overflow);
}

TEST(MixedWidthCompare, NarrowAgainstUtf16) {
  EXPECT_EQ(m_parser::strncmp("abc", u"abd", 2), 0);
  // Both widths order alike: the third unit, c against d, decides.
  EXPECT_LT(m_parser::strncmp("abc", u"abd", 3), 0);
  // Non-ASCII narrow text is read in the default character set (UTF-8).
  EXPECT_EQ(m_parser::strncmp("gr\xc3\xbc\xc3\x9f", u"gr\u00fc\u00df", 4), 0);
}

TEST(ToCString, NarrowKeepsThePointerUtf16Converts) {
  const char* narrow = "x.m";
  // Compares addresses: narrow text is passed through without a copy, so the caller's string must
  // outlive the use of the result.
  EXPECT_EQ(m_parser::to_cstring<char>(narrow).get(), narrow);
  codecvt_ustring_to_string utf8("UTF-8", true);
  // The last character is a surrogate pair in UTF-16 and must become one four-byte UTF-8 sequence,
  // not two separate ones.
  m_parser::to_cstring<char16_t> wide(u"\u00e9t\u00e9/\U0001F600", utf8);
  EXPECT_STREQ(wide.get(), "\xc3\xa9t\xc3\xa9/\xf0\x9f\x98\x80");
  // Null stays null and does not turn into an empty string, so callers can still tell the two
  // apart.
  EXPECT_EQ(m_parser::to_cstring<char16_t>(nullptr, utf8).get(), nullptr);
  // Without a converter, the thread's converter to the default set is used.
  EXPECT_STREQ(m_parser::to_cstring<char16_t>(u"\u00e9").get(), "\xc3\xa9");
}

TEST(ToCString, UnconvertibleTextThrowsTheConverterError) {
  codecvt_ustring_to_string latin1("ISO-8859-1", true);
  // This character has no place in ISO-8859-1; the call must throw, not substitute another
  // character.
  EXPECT_THROW(m_parser::to_cstring<char16_t>(u"\u4e2d", latin1), fl::i18n::conversion_error);
  // A high surrogate followed by the terminator instead of its low half.
  const char16_t lone_surrogate[] = {u'a', 0xd800, 0};
  codecvt_ustring_to_string utf8("UTF-8", true);
  EXPECT_THROW(m_parser::to_cstring<char16_t>(lone_surrogate, utf8), fl::i18n::conversion_error);
}

TEST(CStrArray, ConvertsEveryTextAndKeepsNulls) {
  const char* narrow[] = {"a", "b"};
  // Narrow input needs no conversion, so the caller's own array is handed back.
  EXPECT_EQ(m_parser::c_str_array<char>(narrow, 2).data(), narrow);
  // Long enough and short enough texts, so that no pointer may depend on a
  // string staying where it was first built.
  const char16_t* wide[] = {u"p", nullptr, u"a much longer name than fits inline \u00fc", u""};
  codecvt_ustring_to_string utf8("UTF-8", true);
  m_parser::c_str_array<char16_t> a(wide, 4, utf8);
  const char** p = a.data();
  // Fatal on failure, because p is dereferenced next.
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p[0], "p");
  EXPECT_EQ(p[1], nullptr);
  EXPECT_STREQ(p[2], "a much longer name than fits inline \xc3\xbc");
  EXPECT_STREQ(p[3], "");
  // A null array gives null even with a count of 3; no entry is read.
  EXPECT_EQ(m_parser::c_str_array<char16_t>(nullptr, 3, utf8).data(), nullptr);
}

TEST(ThreadLocalConverter, OnePerThreadAndCharacterSet) {
  auto& a = m_parser::get_thread_local_cvt<codecvt_ustring_to_string>("UTF-8");
  auto& b = m_parser::get_thread_local_cvt<codecvt_ustring_to_string>("UTF-8");
  auto& latin1 = m_parser::get_thread_local_cvt<codecvt_ustring_to_string>("ISO-8859-1");
  // The opposite direction is another converter type, so it is kept apart even for the same
  // character set.
  auto& reverse = m_parser::get_thread_local_cvt<codecvt_string_to_ustring>("UTF-8");
  EXPECT_EQ(&a, &b);
  EXPECT_NE(&a, &latin1);
  EXPECT_EQ(latin1(u"\u00e9"), "\xe9");
  EXPECT_EQ(reverse("\xc3\xa9"), u"\u00e9");
  const void* other = nullptr;
  // The join makes the thread's write to other visible here. Since a is still alive while the
  // thread creates its converter, the two addresses cannot be equal through reuse.
  std::thread([&] { other = &m_parser::get_thread_local_cvt<codecvt_ustring_to_string>("UTF-8"); }).join();
  EXPECT_NE(other, &a);
}

TEST(ThreadLocalConverter, UnknownCharacterSetThrowsAndCachesNothing) {
  EXPECT_THROW(m_parser::get_thread_local_cvt<codecvt_ustring_to_string>("no-such-set"),
               fl::i18n::conversion_error);
  // The second call must throw as well: the failed first one may not leave an entry that would
  // then be returned.
  EXPECT_THROW(m_parser::get_thread_local_cvt<codecvt_ustring_to_string>("no-such-set"),
               fl::i18n::conversion_error);
}

TEST(ThreadLocalConverter, ThreadsConvertAtOnce) {
  // Each thread converts non-ASCII text both ways through its own converters
  // many times; a shared converter would garble the results under load.
  constexpr int kThreads = 8;
  std::vector<std::thread> threads;
  // One slot per thread, sized before any thread starts, so the increments need no lock.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it; failures outlives the threads, which are
    // joined below.
    threads.emplace_back([t, &failures] {
      // Odd threads use UTF-8 and even ones ISO-8859-1. Both sets contain the accented letters of
      // the text, so the round trip must be exact in either.
      const std::string charset = t % 2 ? "UTF-8" : "ISO-8859-1";
      std::u16string text = u"caf\u00e9 \u00fcber ";
      // Threads 0 to 7 append the digits 0 to 7, so text leaking from another thread would be
      // noticed.
      text += static_cast<char16_t>(u'0' + t);
      for (int i = 0; i < 2000; ++i) {
        auto& to_narrow = m_parser::get_thread_local_cvt<codecvt_ustring_to_string>(charset);
        auto& to_wide = m_parser::get_thread_local_cvt<codecvt_string_to_ustring>(charset);
        if (to_wide(to_narrow(text)) != text) ++failures[t];
        // Two separate string objects with equal contents must give one pointer, also while other
        // threads are calling the cache.
        if (m_parser::get_cached_str(text) != m_parser::get_cached_str(std::u16string(text))) ++failures[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
}

TEST(CachedStr, EqualStringsShareOnePointer) {
  std::u16string a = u"some_name";
  const char16_t* p = m_parser::get_cached_str(a);
  a[0] = u'S';  // the cache keeps its own copy
  EXPECT_EQ(std::u16string(p), u"some_name");
  EXPECT_EQ(m_parser::get_cached_str(u"some_name"), p);
  // The lookup respects case, so this is a different entry.
  EXPECT_NE(m_parser::get_cached_str(u"Some_name"), p);
  // Many insertions (rehashing the set) do not move earlier elements.
  for (int i = 0; i < 5000; ++i) m_parser::get_cached_str(u"n" + std::u16string(1, char16_t(u'a' + i % 26)) +
                                                            std::u16string(static_cast<std::size_t>(i % 7), u'x') +
                                                            char16_t(0x100 + i));
  // The last unit of the names added above, 0x100 + i, differs for each i, so 5000 distinct
  // strings went in before this lookup.
  EXPECT_EQ(m_parser::get_cached_str(u"some_name"), p);
}

}  // namespace
