// Literals, operators and arrays (the head of an operator call sits at the
// operator, the call at its first token): source text and the printed IR of its
// statements, in both widths.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "tests/m2ir/handlers/translate_fixture.h"

namespace {

using m2irtest::line_column;
using m2irtest::translator;

template <class T>
class ExpressionTest : public ::testing::Test {};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(ExpressionTest, Widths);

struct Case {
  const char* text;
  const char* ir;
};

TYPED_TEST(ExpressionTest, NumbersBecomeIntegerRealOrComplexLiterals) {
  translator<TypeParam> t;
  const Case cases[] = {
      {"y = 42;", "(= y (int-to-mxarray 42))"},
      {"y = 2147483647;", "(= y (int-to-mxarray 2147483647))"},
      // Nine digits and fewer, leading zeros among them, and ten.
      {"y = 0;", "(= y (int-to-mxarray 0))"},
      {"y = 007;", "(= y (int-to-mxarray 7))"},
      {"y = 999999999;", "(= y (int-to-mxarray 999999999))"},
      {"y = 1000000000;", "(= y (int-to-mxarray 1000000000))"},
      {"y = 000000000001;", "(= y (int-to-mxarray 1))"},
      // Values outside the 32-bit range, infinities and fractions stay doubles.
      {"y = 2147483648;", "(= y (double-to-mxarray 2147483648.0))"},
      {"y = 1e10;", "(= y (double-to-mxarray 1e+10))"},
      {"y = 1e400;", "(= y (double-to-mxarray Inf))"},
      {"y = 1.5;", "(= y (double-to-mxarray 1.5))"},
      {"y = 0.0;", "(= y (int-to-mxarray 0))"},
      {"y = .5;", "(= y (double-to-mxarray 0.5))"},
      {"y = 5.;", "(= y (int-to-mxarray 5))"},
      {"y = 2.675;", "(= y (double-to-mxarray 2.675))"},
      {"y = 123456789012345;", "(= y (double-to-mxarray 123456789012345.0))"},
      {"y = 0.1234567890123456;", "(= y (double-to-mxarray 0.1234567890123456))"},
      {"y = 3j;", "(= y (complex-to-mxarray 0+3i))"},
      {"y = 2.5i;", "(= y (complex-to-mxarray 0+2.5i))"},
      {"y = 0j;", "(= y (complex-to-mxarray 0+0i))"},
      {"y = 1e400i;", "(= y (complex-to-mxarray 0+Infi))"},
      {"y = 'it''s';", "(= y [mxArray 'it''s'])"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.ir(c.text), c.ir) << c.text;
}

TYPED_TEST(ExpressionTest, AShortDecimalLiteralHasTheValueTheGeneralReaderGives) {
  // Literals of up to 15 digits, with a point and an exponent or not, are
  // read without the general reader; the same literal with zeros appended
  // to its digits is past 15 of them and takes the general road. Both must
  // give the same double, which the printer writes in its shortest form:
  // digits around the point, exponents near and past 22, either exponent
  // letter, from a fixed seed. The same holds for their imaginary forms.
  translator<TypeParam> t;
  std::uint64_t state = 0x9e3779b97f4a7c15ULL;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int n = 0; n < 600; ++n) {
    const std::size_t count = 1 + next() % 15;
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + next() % 10);
    const std::size_t point = next() % (count + 1);
    std::string exponent;
    if (next() % 3 != 0) {
      exponent += "eE"[next() % 2];
      const std::uint64_t sign = next() % 3;
      if (sign != 0) exponent += sign == 1 ? "+" : "-";
      exponent += std::to_string(next() % 40);
    }
    const std::string literal = digits.substr(0, point) + "." + digits.substr(point) + exponent;
    const std::string padded = digits.substr(0, point) + "." + digits.substr(point) + "0000000000000000" + exponent;
    EXPECT_EQ(t.ir("y = " + literal + ";"), t.ir("y = " + padded + ";")) << literal;
    const char unit = "ij"[next() % 2];
    EXPECT_EQ(t.ir("y = " + literal + unit + ";"), t.ir("y = " + padded + unit + ";")) << literal << unit;
  }
}

TYPED_TEST(ExpressionTest, OperatorsCallTheirBuiltinsWithOperandsInSourceOrder) {
  translator<TypeParam> t;
  const Case cases[] = {
      {"a = 1; y = a - 2;", "([M-function minus] (variable-value (@ a) 'a') (int-to-mxarray 2))"},
      // The slash is mrdivide and the backslash mldivide, each with a first.
      {"a = 1; y = a / 2;", "([M-function mrdivide] (variable-value (@ a) 'a') (int-to-mxarray 2))"},
      {"a = 1; y = a \\ 2;", "([M-function mldivide] (variable-value (@ a) 'a') (int-to-mxarray 2))"},
      {"a = 1; y = a ./ 2;", "([M-function rdivide] (variable-value (@ a) 'a') (int-to-mxarray 2))"},
      {"a = 1; y = a .\\ 2;", "([M-function ldivide] (variable-value (@ a) 'a') (int-to-mxarray 2))"},
      {"a = 1; y = -a;", "([M-function uminus] (variable-value (@ a) 'a'))"},
      {"a = 1; y = ~a;", "([M-function not] (variable-value (@ a) 'a'))"},
      {"a = 1; y = a';", "([M-function ctranspose] (variable-value (@ a) 'a'))"},
      {"a = 1; y = a.';", "([M-function transpose] (variable-value (@ a) 'a'))"},
      {"a = 1; y = 2^-1;", "([M-function mpower] (int-to-mxarray 2) ([M-function uminus] (int-to-mxarray 1)))"},
      {"a = 1; y = 1:2:9;", "([M-function colon] (int-to-mxarray 1) (int-to-mxarray 2) (int-to-mxarray 9))"},
      {"a = 1; y = 1:9;", "([M-function colon] (int-to-mxarray 1) (int-to-mxarray 9))"},
      {"a = 1; y = 1 + 2 * 3 == 7;",
       "([M-function eq] ([M-function plus] (int-to-mxarray 1) ([M-function mtimes] (int-to-mxarray 2) "
       "(int-to-mxarray 3))) (int-to-mxarray 7))"},
      {"a = 1; y = 1 < 2 & 3 >= 4 | 5 ~= 6;",
       "([M-function or] ([M-function and] ([M-function lt] (int-to-mxarray 1) (int-to-mxarray 2)) "
       "([M-function ge] (int-to-mxarray 3) (int-to-mxarray 4))) ([M-function ne] (int-to-mxarray 5) "
       "(int-to-mxarray 6)))"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.ir(c.text), std::string("(; (= a (int-to-mxarray 1)) (= y ") + c.ir + "))") << c.text;
  }
}

TYPED_TEST(ExpressionTest, AnOperatorCallStartsAtItsFirstTokenAndItsHeadAtTheOperator) {
  translator<TypeParam> t;
  const auto r = t.run("y = 1 + 2;", kGoalStatements, 0, mps_unparse_positions);
  EXPECT_EQ(r.ir,
            "(=:2 y:0 ([M-function plus]:6 (int-to-mxarray:4 1:4):4 (int-to-mxarray:8 2:8):8):4):0");
}

TYPED_TEST(ExpressionTest, ShortCircuitOperandsAreTestedAndTheRightOneIsDeferred) {
  translator<TypeParam> t;
  EXPECT_EQ(t.ir("a = 1; b = 2; y = a || b;"),
            "(; (= a (int-to-mxarray 1)) (= b (int-to-mxarray 2)) (= y (bool-to-mxarray (|| "
            "(convert-scalar-mxarray-to-bool (variable-value (@ a) 'a')) (lambda () (convert-scalar-mxarray-to-bool "
            "(variable-value (@ b) 'b')))))))");
  EXPECT_EQ(t.ir("a = 1; b = 2; y = a && b;"),
            "(; (= a (int-to-mxarray 1)) (= b (int-to-mxarray 2)) (= y (bool-to-mxarray (&& "
            "(convert-scalar-mxarray-to-bool (variable-value (@ a) 'a')) (lambda () (convert-scalar-mxarray-to-bool "
            "(variable-value (@ b) 'b')))))))");
  // With outputs pending the value goes through "_identity", which takes them.
  EXPECT_EQ(t.ir("a = 1; b = 2; [x, z] = (a || b);"),
            "(; (= a (int-to-mxarray 1)) (= b (int-to-mxarray 2)) ([M-procedure _identity] (result-list x z) "
            "(bool-to-mxarray (|| (convert-scalar-mxarray-to-bool (variable-value (@ a) 'a')) (lambda () "
            "(convert-scalar-mxarray-to-bool (variable-value (@ b) 'b')))))))");
}

TYPED_TEST(ExpressionTest, ArraysJoinRowsAndStackThem) {
  translator<TypeParam> t;
  const Case cases[] = {
      {"y = [1 2; 3 4];",
       "(= y (vertcat (horzcat (int-to-mxarray 1) (int-to-mxarray 2)) (horzcat (int-to-mxarray 3) "
       "(int-to-mxarray 4))))"},
      {"y = [1 2];", "(= y (horzcat (int-to-mxarray 1) (int-to-mxarray 2)))"},
      {"y = [];", "(= y (M-empty))"},
      {"y = {};", "(= y (empty-cell))"},
      {"y = [1; ];", "(= y (vertcat (horzcat (int-to-mxarray 1))))"},
      {"y = [;;];", "(= y (M-empty))"},
      {"y = {1, [2 3]};",
       "(= y (cellhorzcat (int-to-mxarray 1) (horzcat (int-to-mxarray 2) (int-to-mxarray 3))))"},
      {"y = {1; 'a'};", "(= y (cellvertcat (cellhorzcat (int-to-mxarray 1)) (cellhorzcat [mxArray 'a'])))"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.ir(c.text), c.ir) << c.text;
  // An array whose value takes pending outputs is the argument of "_identity".
  EXPECT_EQ(t.ir("[a, b] = {1, 2};"),
            "([M-procedure _identity] (result-list a b) (cellhorzcat (int-to-mxarray 1) (int-to-mxarray 2)))");
}

TYPED_TEST(ExpressionTest, ArrayGoalIsAMatrixAtItsFirstToken) {
  translator<TypeParam> t;
  const auto r = t.run("1 2; 3 4", kGoalArray, 0, mps_unparse_positions, true);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.ir,
            "(vertcat:0 (horzcat:0 (int-to-mxarray:0 1:0):0 (int-to-mxarray:2 2:2):2):0 (horzcat:5 "
            "(int-to-mxarray:5 3:5):5 (int-to-mxarray:7 4:7):7):5):0");
}

TYPED_TEST(ExpressionTest, LoneColonAndEndOutsideAnIndexAreErrorsAtTheirToken) {
  translator<TypeParam> t;
  t.names.classes = {{"pkg.fn", "pkg.fn"}};
  struct ErrorCase {
    const char* text;
    const char* error;
    const char* where;
  };
  const ErrorCase cases[] = {
      {"y = end;", "mir_invalid_end_index", "Line: 1 Column: 5"},
      {"s = 1;\ny = s.(end);", "mir_invalid_end_index", "Line: 2 Column: 8"},
      // The arguments of a call of a package function are no index.
      {"pkg.fn(:)", "mir_invalid_colon_index", "Line: 1 Column: 8"},
      {"a = 1; y = (a || end);", "mir_invalid_end_index", "Line: 1 Column: 18"},
  };
  for (const ErrorCase& c : cases) {
    const auto r = t.run(c.text);
    EXPECT_EQ(r.error, c.error) << c.text;
    EXPECT_EQ(line_column(r.location), c.where) << c.text;
  }
}

// A NUL character in a comment or a string is text like any other: the
// places of later errors count the lines and columns past it.
TYPED_TEST(ExpressionTest, ErrorsAfterANulCharacterArePlacedPastIt) {
  using namespace std::string_literals;
  translator<TypeParam> t;
  const std::pair<std::string, const char*> cases[] = {
      {"x = 1; % a \0 note\ny = end;"s, "Line: 2 Column: 5"},
      {"x = 'a\0b';\nz = 2;\n  y = end;"s, "Line: 3 Column: 7"},
  };
  for (const auto& [text, where] : cases) {
    const auto r = t.run(text);
    EXPECT_EQ(r.error, "mir_invalid_end_index");
    EXPECT_EQ(line_column(r.location), where);
  }
}

}  // namespace
