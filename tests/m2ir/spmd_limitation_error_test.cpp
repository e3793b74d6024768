// The raisers of the spmd limitations: the location first, a name when the
// ID takes one, the link to the limitations page last, and the nesting
// error without a link.
#include <gtest/gtest.h>

#include <type_traits>

#include <utility/ut_print.h>

#include "m2ir/spmd_limitation_error.h"
#include "tests/m2ir/translation_world.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

using m2irtest::translation_world;

// Raises spmd limitation errors at known source offsets and compares the message key, the
// arguments and the final text, for char and char16_t source. The fixture gives the context a file
// name and a three-line source, from which the raisers work out line and column. `raised` runs a
// callable and flattens the exception it throws into one string, so a single comparison covers the
// order of the arguments as well as their wording.
template <class T>
class SpmdLimitationErrorTest : public ::testing::Test {
 protected:
  translation_world<T> w;
  std::basic_string<T> file = mfetest::widen<T>("g.m");
  std::basic_string<T> source = mfetest::widen<T>("for i = 1:2\n  spmd, end\nend\n");

  void SetUp() override {
    w.context->file_name = file.c_str();
    w.context->source_text = source.c_str();
    w.context->source_length = source.size();
  }

  // The identifier key, the arguments and the text of what `raise` throws.
  template <class F>
  std::string raised(F raise) {
    try {
      raise();
    } catch (const fl::except::IMsgIDException& e) {
      std::string out = e.GetBaseMsgIDObj().key();
      // Arguments are read as narrow strings, so one of another type would make `boost::get` throw
      // and fail the test.
      for (const auto& a : e.GetBaseMsgIDObj().arguments()) out += " | " + boost::get<std::string>(a);
      return out + " || " + e.what();
    }
    return "none";
  }
};
using Widths = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(SpmdLimitationErrorTest, Widths);

TYPED_TEST(SpmdLimitationErrorTest, LocationThenLinkAndTheNestingErrorWithoutOne) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  const std::string location = "File: g.m Line: 2 Column: 3\n";
  const std::string title = "SPMD in ORVANT, \"Limitations\"";
  // The variant without a link passes the location as its only argument; the others append the
  // title of the limitations page.
  EXPECT_EQ(this->raised([&] { mir_spmd_limitation_error_no_doc<lt::mir_spmd_nesting>(c, 14); }),
            "mir_spmd_nesting | " + location + " || " + location + "SPMD loops cannot be nested.\n");
  EXPECT_EQ(this->raised([&] { mir_spmd_limitation_error<lt::mir_parfor_spmd_nesting>(c, 14); }),
            "mir_parfor_spmd_nesting | " + location + " | " + title + " || " + location +
                "SPMD cannot be used inside a parfor block.\n See " + title + ".");
  EXPECT_EQ(this->raised([&] { mir_spmd_limitation_error<lt::mir_spmd_parfor_nesting>(c, 14); }),
            "mir_spmd_parfor_nesting | " + location + " | " + title + " || " + location +
                "Parfor cannot be used inside an SPMD block.\n See " + title + ".");
  // Offset 0 is the lower edge: line and column both count from 1.
  EXPECT_EQ(this->raised([&] { mir_spmd_limitation_error<lt::mir_error_spmd_break_continue>(c, 0); }),
            "mir_error_spmd_break_continue | File: g.m Line: 1 Column: 1\n | " + title +
                " || File: g.m Line: 1 Column: 1\nContinue or break is not allowed in an SPMD block.\n See " + title +
                ".");
}

TYPED_TEST(SpmdLimitationErrorTest, NamesReachTheMessageAsUtf8) {
  _M_to_IR_T<TypeParam>* c = this->w.context;
  // The location becomes an empty string but keeps its place, so the name is still the second
  // argument and the link the third.
  c->file_name = nullptr;  // eval input: no location
  std::basic_string<TypeParam> text;
  if constexpr (std::is_same_v<TypeParam, char>) {
    text = "@() r\u00e9sum\u00e9(1)";
  } else {
    text = u"@() r\u00e9sum\u00e9(1)";
  }
  const std::string title = "SPMD in ORVANT, \"Limitations\"";
  EXPECT_EQ(this->raised([&] {
    mir_spmd_limitation_error<lt::mir_error_spmd_anonymous_function>(c, 3, text.c_str());
  }),
            "mir_error_spmd_anonymous_function |  | @() r\u00e9sum\u00e9(1) | " + title +
                " || An anonymous function cannot be defined in an spmd block (@() r\u00e9sum\u00e9(1)).\n See " +
                title + ".");
  // A null name is allowed and becomes an empty argument, which leaves "()" in the message. The
  // pointer is a typed variable so that it carries the character type.
  const TypeParam* none = nullptr;
  EXPECT_EQ(this->raised([&] { mir_spmd_limitation_error<lt::mir_error_spmd_nested_function>(c, 3, none); }),
            "mir_error_spmd_nested_function |  |  | " + title + " || An spmd block cannot refer to a nested function ()."
                "\n See " + title + ".");
}

}  // namespace
