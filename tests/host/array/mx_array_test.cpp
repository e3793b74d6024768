// Numeric, logical and character arrays: their classes, sizes and parts,
// copies, reshaping and sameness.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "tests/host/array/array_text.h"

namespace {

struct destroy {
  void operator()(mxArray_tag* a) const { mxDestroyArray(a); }
};
using owned = std::unique_ptr<mxArray_tag, destroy>;

TEST(NumericArray, ClassesSizesAndZeroedParts) {
  struct Case {
    mxClassID id;
    const char* name;
    std::size_t element_size;
  };
  const Case cases[] = {
      {mxDOUBLE_CLASS, "double", 8}, {mxSINGLE_CLASS, "single", 4}, {mxINT8_CLASS, "int8", 1},
      {mxUINT8_CLASS, "uint8", 1},   {mxINT16_CLASS, "int16", 2},   {mxUINT16_CLASS, "uint16", 2},
      {mxINT32_CLASS, "int32", 4},   {mxUINT32_CLASS, "uint32", 4}, {mxINT64_CLASS, "int64", 8},
      {mxUINT64_CLASS, "uint64", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owned a(mxCreateNumericMatrix(3, 2, c.id, mxCOMPLEX));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(mxGetClassID(a.get()), c.id);
    EXPECT_STREQ(mxGetClassName(a.get()), c.name);
    EXPECT_EQ(mfehost::array::class_of_name(c.name), c.id);
    EXPECT_EQ(mxGetElementSize(a.get()), c.element_size);
    EXPECT_EQ(mxGetM(a.get()), 3u);
    EXPECT_EQ(mxGetN(a.get()), 2u);
    EXPECT_EQ(mxGetNumberOfElements(a.get()), 6u);
    EXPECT_TRUE(mxIsNumeric(a.get()));
    EXPECT_TRUE(mxIsComplex(a.get()));
    // The imaginary parts follow the real ones; all start as zero.
    const auto* re = static_cast<const unsigned char*>(mxGetData(a.get()));
    const auto* im = static_cast<const unsigned char*>(mxGetImagData(a.get()));
    EXPECT_EQ(im, re + 6 * c.element_size);
    for (std::size_t k = 0; k < 12 * c.element_size; ++k) ASSERT_EQ(re[k], 0) << k;
  }
  EXPECT_EQ(mxCreateNumericMatrix(1, 1, mxCHAR_CLASS, mxREAL), nullptr);
  EXPECT_EQ(mxCreateNumericMatrix(1, 1, mxCELL_CLASS, mxREAL), nullptr);
  EXPECT_EQ(mfehost::array::class_of_name("cell"), mxUNKNOWN_CLASS);
}

TEST(NumericArray, ScalarsLogicalsTextsAndEmpties) {
  EXPECT_EQ(array_text(owned(mxCreateDoubleScalar(2.5)).get()), "double 1x1: 2.5");
  EXPECT_EQ(array_text(owned(mxCreateLogicalScalar(true)).get()), "logical 1x1: 1");
  EXPECT_EQ(array_text(owned(mxCreateString("ab")).get()), "char 1x2: 'ab'");
  EXPECT_EQ(array_text(owned(mxCreateString("")).get()), "char 0x0: ''");
  // Texts past the record's own room, ASCII, UTF-8 and UTF-16, and a copy of one.
  EXPECT_EQ(array_text(owned(mxCreateString("a longer text")).get()), "char 1x13: 'a longer text'");
  owned wide(mxCreateString("caf\xc3\xa9 au lait"));
  EXPECT_EQ(mxGetN(wide.get()), 12u);
  EXPECT_EQ(mxGetChars(wide.get())[3], u'\u00e9');
  EXPECT_EQ(mxGetChars(owned(mxDuplicateArray(wide.get())).get())[11], u't');
  const char16_t units[] = u"sixteen units ok";
  owned utf16(matrix::detail::noninlined::mx_array_api::mxCreateStringFromNChars_UTF16(units, 16));
  EXPECT_TRUE(mfehost::array::same_array(utf16.get(), owned(mxCreateString("sixteen units ok")).get()));
  EXPECT_EQ(array_text(owned(mxCreateDoubleMatrix(0, 3, mxREAL)).get()), "double 0x3:");
  EXPECT_EQ(array_text(owned(mxCreateLogicalMatrix(1, 2)).get()), "logical 1x2: 0 0");
  const std::size_t dims[] = {2, 1};
  EXPECT_EQ(array_text(owned(mxCreateCharArray(2, dims)).get()), std::string("char 2x1: '\0\0'", 14));
  const std::size_t three[] = {1, 1, 1};
  EXPECT_EQ(mxCreateCharArray(3, three), nullptr);
  owned empty(mxCreateDoubleMatrix(0, 0, mxREAL));
  EXPECT_TRUE(mxIsEmpty(empty.get()));
  EXPECT_EQ(mxGetScalar(empty.get()), 0.0);
  EXPECT_EQ(mxGetPr(owned(mxCreateString("x")).get()), nullptr);
  EXPECT_EQ(mxGetChars(empty.get()), nullptr);
  // Null answers no.
  EXPECT_EQ(mxGetClassID(nullptr), mxUNKNOWN_CLASS);
  EXPECT_EQ(mxGetNumberOfElements(nullptr), 0u);
  EXPECT_FALSE(mxIsComplex(nullptr));
  EXPECT_EQ(mxGetData(nullptr), nullptr);
  EXPECT_EQ(mxDuplicateArray(nullptr), nullptr);
}

TEST(NumericArray, CopiesReshapesAndSameness) {
  owned a(mxCreateDoubleMatrix(2, 3, mxCOMPLEX));
  for (std::size_t k = 0; k < 6; ++k) {
    mxGetPr(a.get())[k] = static_cast<double>(k);
    mxGetPi(a.get())[k] = -static_cast<double>(k);
  }
  owned b(mxDuplicateArray(a.get()));
  EXPECT_EQ(array_text(b.get()), "double 2x3: 0-0i 1-1i 2-2i 3-3i 4-4i 5-5i");
  EXPECT_TRUE(mfehost::array::same_array(a.get(), b.get()));
  const std::size_t column[] = {6, 1};
  EXPECT_EQ(mxSetDimensions(b.get(), column, 2), 0);
  EXPECT_EQ(mxGetM(b.get()), 6u);
  EXPECT_FALSE(mfehost::array::same_array(a.get(), b.get()));
  const std::size_t wrong[] = {4, 2};
  EXPECT_EQ(mxSetDimensions(b.get(), wrong, 2), 1);
  EXPECT_EQ(mxGetM(b.get()), 6u);
  // Zeros of both signs, and classes, tell arrays apart; equal NaNs do not.
  owned zero(mxCreateDoubleScalar(0.0));
  owned negative_zero(mxCreateDoubleScalar(-0.0));
  EXPECT_FALSE(mfehost::array::same_array(zero.get(), negative_zero.get()));
  owned nan1(mxCreateDoubleScalar(std::numeric_limits<double>::quiet_NaN()));
  owned nan2(mxCreateDoubleScalar(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(mfehost::array::same_array(nan1.get(), nan2.get()));
  owned int_zero(mxCreateNumericMatrix(1, 1, mxUINT64_CLASS, mxREAL));
  EXPECT_FALSE(mfehost::array::same_array(zero.get(), int_zero.get()));
  // A large array keeps its parts apart from the array record.
  owned large(mxCreateNumericMatrix(100, 100, mxINT16_CLASS, mxREAL));
  static_cast<std::int16_t*>(mxGetData(large.get()))[9999] = -7;
  EXPECT_EQ(mfehost::array::element_value(large.get(), 9999), -7.0);
  EXPECT_EQ(mxGetScalar(owned(mxCreateString("A")).get()), 65.0);
}

TEST(NumericArray, SizesPastWhatMemoryHoldsRaiseNomem) {
  const std::size_t huge = std::numeric_limits<std::size_t>::max() / 2;
  EXPECT_ANY_THROW(mxCreateDoubleMatrix(huge, 4, mxREAL));
  EXPECT_ANY_THROW(mxCreateNumericMatrix(huge, 2, mxINT8_CLASS, mxCOMPLEX));
}

}  // namespace
