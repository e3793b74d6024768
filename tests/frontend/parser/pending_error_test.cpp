// Pending parser errors: what throwit raises, the message and name reported
// without raising, type identity across widths, and the record's invariants.

#include <gtest/gtest.h>

#include <string>

#include <fl/i18n.h>

#include "frontend/parser/error_state.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

// Gives the tests a view of error_text, which they otherwise could not read. The `this->` is
// needed because the base class depends on T.
template <class T>
class Record : public ParserErrorState_T<T> {
 public:
  const T* text() const { return this->error_text; }
};

// boost::get throws if the argument holds another type, so a non-string argument fails the test.
std::string narrow_arg(const resource_core::MsgArg& a) { return boost::get<std::string>(a); }

// Returns the arguments of the raised exception. Only the exception for X is caught: one for
// another ID leaves the function and fails the test, and no exception at all is reported below.
template <class X>
std::vector<std::string> raised_args(const ParseErrors_T<char>::deferred_parse_error& e, const std::string& loc,
                                     const std::string& text) {
  try {
    e.throwit(loc, text);
  } catch (const fl::except::Exception<X>& ex) {
    std::vector<std::string> out;
    for (const auto& a : ex.GetBaseMsgIDObj().arguments()) out.push_back(narrow_arg(a));
    return out;
  }
  ADD_FAILURE() << "throwit did not raise its own ID";
  return {};
}

TEST(ParseError, ThrowitPassesTheLocationAndOnlyTwoArgumentIdsTakeTheText) {
  ParseErrors_T<char>::parse_error<lt::m_missing_end> one;
  EXPECT_EQ(raised_args<lt::m_missing_end>(one, "L: ", "first"), std::vector<std::string>{"L: "});
  // Another text gives the same single argument, so this ID ignores the text.
  EXPECT_EQ(raised_args<lt::m_missing_end>(one, "L: ", "second"), std::vector<std::string>{"L: "});

  ParseErrors_T<char>::parse_error<lt::m_illegal_reserved_keyword_usage> two;
  EXPECT_EQ(raised_args<lt::m_illegal_reserved_keyword_usage>(two, "L: ", "while"),
            (std::vector<std::string>{"L: ", "while"}));
}

TEST(ParseError, MessageAndIdMatchWhatThrowitRaises) {
  ParseErrors_T<char16_t>::parse_error<lt::m_mixed_closed_and_open_function_defs> e;
  // Built from the same location and text as the throw below, so message and name can be compared
  // one to one.
  auto [message, name] = e.get_error_msg_and_id("File: f.m Line: 3 Column: 1 ", "f");
  try {
    e.throwit("File: f.m Line: 3 Column: 1 ", "f");
  } catch (const fl::except::IMsgIDException& ex) {
    EXPECT_EQ(fl::i18n::to_string(message), ex.what());
    EXPECT_EQ(name, ex.GetBaseMsgIDObj().getName());
    EXPECT_NE(fl::i18n::to_string(message).find("\"f\""), std::string::npos);
    return;
  }
  // Reached only if nothing was thrown, since the handler returns.
  FAIL() << "throwit did not raise";
}

TEST(ParseError, TypeIdentityIsTheMessageIdsForBothWidths) {
  ParseErrors_T<char>::parse_error<lt::m_missing_end> narrow;
  ParseErrors_T<char16_t>::parse_error<lt::m_missing_end> wide;
  ParseErrors_T<char>::parse_error<lt::m_incomplete_statement> other;
  // The type reported is that of the message ID, not of the parse_error wrapper, whose type
  // differs between the widths.
  EXPECT_EQ(narrow.get_error_typeid(), typeid(lt::m_missing_end));
  EXPECT_EQ(wide.get_error_typeid(), typeid(lt::m_missing_end));
  EXPECT_NE(other.get_error_typeid(), typeid(lt::m_missing_end));
}

TEST(ParserErrorState, LastRecordedErrorWinsAndTextIsNeverNull) {
  Record<char> r;
  EXPECT_FALSE(r.in_error_mode());
  r.record_error<lt::m_illegal_reserved_keyword_usage>("else");
  EXPECT_STREQ(r.text(), "else");
  // A null text is stored as an empty string, so readers of the text need no null check.
  r.record_error<lt::m_function_def>(nullptr);  // replaces (and frees) the first
  EXPECT_TRUE(r.error_is<lt::m_function_def>());
  EXPECT_FALSE(r.error_is<lt::m_illegal_reserved_keyword_usage>());
  ASSERT_NE(r.text(), nullptr);
  EXPECT_STREQ(r.text(), "");
  EXPECT_THROW(r.pending()->throwit("x", r.text()), fl::except::Exception<lt::m_function_def>);
  EXPECT_TRUE(r.in_error_mode()) << "reporting keeps the error pending";
  r.clear_error_code();
  EXPECT_FALSE(r.in_error_mode());
  r.clear_error_code();  // nothing pending: no change
  EXPECT_FALSE(r.in_error_mode());
}

TEST(ParserErrorState, KeptTextOutlivesTheCallersCopy) {
  Record<char16_t> r;
  {
    std::u16string message = u"class system says no";
    // keep_error_text has to store a copy with the record, because `message` is destroyed at the
    // end of this block and the text is read after it.
    r.record_error<lt::m_bad_kobs>(r.keep_error_text(message));
  }
  EXPECT_EQ(std::u16string(r.text()), u"class system says no");
}

}  // namespace
