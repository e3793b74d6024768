// Constants from the text of number and string literals.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <array/mx_array.h>

#include "ir_fixture.h"

namespace {

class Literals : public IrTest {};

TEST_F(Literals, NumbersAreReadUpToTheirStop) {
  struct Case {
    const char* text;
    double value;
    const char* rest;  // where the read stopped
  };
  const Case cases[] = {
      {"42", 42, ""},          {"3i", 3, "i"},          {"2.5j", 2.5, "j"},      {"1.5e3", 1500, ""},
      {"1.5E-3", 0.0015, ""},  {"1d3", 1000, ""},       {"2D+2", 200, ""},       {"1.", 1, ""},
      {".5", 0.5, ""},         {"1.e2", 100, ""},       {"1e", 1, "e"},          {"1e+", 1, "e+"},
      {"4e2i", 400, "i"},      {"1..2", 1, ".2"},       {"1.*x", 1, "*x"},       {"0x1", 0, "x1"},
      {"abc", 0, "abc"},       {".", 0, "."},           {"", 0, ""},
      // Digits alone, up to the longest integer read without strtod and past it.
      {"007", 7, ""},          {"999999999999999", 999999999999999.0, ""},
      {"9007199254740993", 9007199254740992.0, ""},     {"123456789012345678901234567890", 1.2345678901234568e29, ""},
  };
  for (const Case& k : cases) {
    const char* p = k.text;
    _constant* c = mps_parse_orvant_real(&w.type_io, &p, w.common.real_type_code, nullptr);
    EXPECT_EQ(c->type, w.common.double_type);
    EXPECT_EQ(c->value.double_value, k.value) << k.text;
    EXPECT_STREQ(p, k.rest) << k.text;
    w.drop(c);
  }
  // Values past the doubles: infinity and the subnormals.
  struct Extreme {
    const char* text;
    double value;
  };
  const Extreme extremes[] = {{"1e999", std::numeric_limits<double>::infinity()},
                              {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
                              {"1e-999", 0.0}};
  for (const Extreme& k : extremes) {
    const char* p = k.text;
    _constant* c = mps_parse_orvant_real(&w.type_io, &p, w.common.real_type_code, nullptr);
    EXPECT_EQ(c->value.double_value, k.value) << k.text;
    w.drop(c);
  }
}

TEST_F(Literals, ANumberGivesTheTextItWasReadFrom) {
  const char* p = "1.50e1i";
  _constant_string_annotation* text = nullptr;
  _constant* c = mps_parse_orvant_real(&w.type_io, &p, w.common.real_type_code, &text);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->count, 1u);
  EXPECT_STREQ(mps_annotation_texts(text)[0], "1.50e1");
  EXPECT_EQ(c->value.double_value, 15.0);
  ut_mem_free(w.memory, text);
  w.drop(c);
  // Only the real type is read.
  p = "1";
  EXPECT_THROW(mps_parse_orvant_real(&w.type_io, &p, mps_code_int, nullptr), std::invalid_argument);
}

template <class T>
std::basic_string<T> widen(const char* s) {
  std::basic_string<T> out;
  for (; *s != 0; ++s) out += static_cast<T>(static_cast<unsigned char>(*s));
  return out;
}

template <class T>
class StringLiterals : public IrTest {};
using CharTypes = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(StringLiterals, CharTypes);

TYPED_TEST(StringLiterals, QuotesAreTakenOffAndDoubledOnesKept) {
  using T = TypeParam;
  struct Case {
    const char* text;
    const char16_t* chars;
  };
  const Case cases[] = {
      {"'it''s'", u"it's"}, {"''", u""},     {"''''", u"'"},        {"abc", u"abc"},
      {"a'b c'd", u"ab cd"}, {"'a,b;c'", u"a,b;c"}, {"-x", u"-x"}, {"'open", u"open"}, {"", u""}, {"'", u""},
  };
  for (const Case& k : cases) {
    const std::basic_string<T> text = widen<T>(k.text);
    _constant* c = mps_parse_orvant_string_to_array<T>(&this->w.builtins, text.data(), text.size());
    ASSERT_EQ(c->type, mps_builtin_type(&this->w.builtins, mps_builtin::array_type));
    EXPECT_TRUE(mxIsChar(c->value.array));
    EXPECT_EQ(std::u16string(mxGetChars(c->value.array), mxGetNumberOfElements(c->value.array)), k.chars) << k.text;
    // The same text makes the same constant.
    _constant* again = mps_parse_orvant_string_to_array<T>(&this->w.builtins, text.data(), text.size());
    EXPECT_EQ(again, c);
    this->w.drop(again, c);
  }
  // Texts whose rows fill the largest pooled block of text storage or
  // pass it, and texts around and past the length that is unquoted
  // without allocating.
  for (std::size_t length : {44u, 45u, 255u, 256u, 257u, 1000u}) {
    const std::string narrow = std::string(length - 6, 'a') + "'b''c'";
    const std::basic_string<T> text = widen<T>(narrow.c_str());
    const std::u16string chars = std::u16string(length - 6, u'a') + u"b'c";
    _constant* c = mps_parse_orvant_string_to_array<T>(&this->w.builtins, text.data(), text.size());
    EXPECT_EQ(std::u16string(mxGetChars(c->value.array), mxGetNumberOfElements(c->value.array)), chars) << length;
    this->w.drop(c);
    // Without quotes inside, a text is its own characters, between its
    // quotes if it has them, at any length.
    for (const char* quotes : {"'", ""}) {
      const std::basic_string<T> plain = widen<T>((quotes + std::string(length, 'a') + quotes).c_str());
      _constant* p = mps_parse_orvant_string_to_array<T>(&this->w.builtins, plain.data(), plain.size());
      EXPECT_EQ(std::u16string(mxGetChars(p->value.array), mxGetNumberOfElements(p->value.array)),
                std::u16string(length, u'a'))
          << length << quotes;
      this->w.drop(p);
    }
  }
}

// A literal is looked up by its characters before its array is made: both
// roads must meet on one constant whichever comes first, for every length
// around the hash's eight-byte words and in both widths.
TYPED_TEST(StringLiterals, TextsFoundByCharactersAreTheArraysConstants) {
  using T = TypeParam;
  namespace mx = matrix::detail::noninlined::mx_array_api;
  const std::string all = "abcdefghijk";
  for (std::size_t n = 0; n <= all.size(); ++n) {
    const std::string chars = all.substr(0, n);
    const std::basic_string<T> text = widen<T>(("'" + chars + "'").c_str());
    SCOPED_TRACE(chars);
    // The array first, then the text.
    _constant* made =
        mps_create_mxarray_constant(&this->w.builtins, mx::mxCreateStringFromNChars_UTF8(chars.data(), n));
    _constant* found = mps_parse_orvant_string_to_array<T>(&this->w.builtins, text.data(), text.size());
    EXPECT_EQ(found, made);
    this->w.drop(found, made);
    // The text first, then the array.
    _constant* parsed = mps_parse_orvant_string_to_array<T>(&this->w.builtins, text.data(), text.size());
    _constant* same =
        mps_create_mxarray_constant(&this->w.builtins, mx::mxCreateStringFromNChars_UTF8(chars.data(), n));
    EXPECT_EQ(same, parsed);
    this->w.drop(same, parsed);
  }
}

TEST_F(Literals, EightBitStringsAreUtf8) {
  const char text[] = "'gr\xc3\xbc\xc3\x9f" "e'";
  _constant* c = mps_parse_orvant_string_to_array<char>(&w.builtins, text, std::strlen(text));
  EXPECT_EQ(std::u16string(mxGetChars(c->value.array), mxGetNumberOfElements(c->value.array)), u"gr\u00fc\u00dfe");
  const char16_t wide[] = u"'gr\u00fc\u00dfe'";
  _constant* w16 = mps_parse_orvant_string_to_array<char16_t>(&w.builtins, wide, 7);
  EXPECT_EQ(w16, c);
  w.drop(w16, c);
  // One non-ASCII character anywhere in the row, in the whole words or
  // in the last few bytes, makes the text UTF-8.
  for (std::size_t before = 0; before <= 17; ++before) {
    for (std::size_t after : {0u, 1u, 6u}) {
      const std::string narrow = "'" + std::string(before, 'a') + "\xc3\xbc" + std::string(after, 'b') + "'";
      const std::u16string units = std::u16string(before, u'a') + u"\u00fc" + std::u16string(after, u'b');
      SCOPED_TRACE(narrow);
      _constant* eight = mps_parse_orvant_string_to_array<char>(&w.builtins, narrow.data(), narrow.size());
      EXPECT_EQ(std::u16string(mxGetChars(eight->value.array), mxGetNumberOfElements(eight->value.array)), units);
      const std::u16string quoted = u"'" + units + u"'";
      _constant* sixteen = mps_parse_orvant_string_to_array<char16_t>(&w.builtins, quoted.data(), quoted.size());
      EXPECT_EQ(sixteen, eight);
      w.drop(sixteen, eight);
    }
  }
}

}  // namespace
