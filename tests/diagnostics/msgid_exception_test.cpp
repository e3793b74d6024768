/*
 * Raises errors and warnings through mxErrMsgId and mxWarningMsgId and checks what a caller can
 * observe: the text, the identifier and the type under which an error can be caught. The host
 * keeps an error hook, the last error identifier and a list of warnings between calls, so the
 * fixture removes the hook after each test and the warning test empties the list before it counts.
 * Static assertions fix at compile time which message may carry an identifier other than its own.
 */
#include "diagnostics/msgid_exception.h"

#include <gtest/gtest.h>

#include <memory>

namespace lt = ORVANT::legacy_two_part;

namespace {

// A hook stays installed in the host until it is replaced. Without this reset, the throwing hook
// of one test would replace the errors raised by later ones.
class MsgIdExceptionTest : public ::testing::Test {
 protected:
  void TearDown() override { mfehost::array::set_error_hook({}); }
};

TEST_F(MsgIdExceptionTest, ThrownErrorIsCaughtThroughEveryView) {
  lt::m_parenthesis_depth id(std::string("File: a.m Line: 1 Column: 2\n"));
  std::string what_exact, what_msgid, what_user, what_std;
  try {
    mxErrMsgId(id);
  } catch (const fl::except::Exception<lt::m_parenthesis_depth>& e) {
    what_exact = e.what();
    EXPECT_EQ(e.GetID(), "ORVANT:legacy_two_part:m_parenthesis_depth");
    ASSERT_EQ(e.GetBaseMsgIDObj().arguments().size(), 1u);
  }
  // Each view needs a raise of its own, because a handler ends the exception it catches. Catching
  // by reference keeps the dynamic type, so what() gives the full message through every base.
  try { mxErrMsgId(id); } catch (const fl::except::IMsgIDException& e) { what_msgid = e.what(); }
  try { mxErrMsgId(id); } catch (const fl::except::IUserException& e) { what_user = e.what(); }
  try { mxErrMsgId(id); } catch (const std::exception& e) { what_std = e.what(); }
  EXPECT_EQ(what_exact,
            "File: a.m Line: 1 Column: 2\nNesting of {, [, and ( cannot exceed a depth of 32.");
  EXPECT_EQ(what_msgid, what_exact);
  EXPECT_EQ(what_user, what_exact);
  EXPECT_EQ(what_std, what_exact);
  // The host still reports the identifier after the exceptions have been handled.
  EXPECT_EQ(mfehost::array::last_error_id(), "ORVANT:legacy_two_part:m_parenthesis_depth");
}

TEST_F(MsgIdExceptionTest, HostHookThatThrowsReplacesTheError) {
  // The hook runs within mxErrMsgId, so what it throws reaches the caller in place of the
  // message's own exception.
  mfehost::array::set_error_hook([](const fl::except::IUserException&) { throw std::runtime_error("host"); });
  EXPECT_THROW(mxErrMsgId(lt::m_parenthesis_depth(std::string("x"))), std::runtime_error);
}

TEST_F(MsgIdExceptionTest, CloneOutlivesItsOriginal) {
  std::unique_ptr<const boost::exception_detail::clone_base> copy;
  try {
    mxErrMsgId(lt::m_parenthesis_depth(std::u16string(u"loc ")));
  } catch (const fl::except::Exception<lt::m_parenthesis_depth>& e) {
    // The original ends with this handler; the clone has to carry everything needed to throw
    // again.
    copy.reset(e.clone());
  }
  ASSERT_TRUE(copy);
  EXPECT_THROW(copy->rethrow(), fl::except::Exception<lt::m_parenthesis_depth>);
}

TEST_F(MsgIdExceptionTest, IdentifierOverloadCarriesTheGivenIdentifier) {
  try {
    // The first argument replaces only the identifier reported by GetID(). Raised without it, the
    // same message reports its own name, as the second half shows.
    mxErrMsgId(std::string("kobs:bad:thing"), lt::m_bad_kobs(std::string(""), std::string("text")));
    FAIL();
  } catch (const fl::except::IMsgIDException& e) {
    EXPECT_EQ(e.GetID(), "kobs:bad:thing");
  }
  try {
    mxErrMsgId(lt::m_bad_kobs(std::string(""), std::string("text")));
    FAIL();
  } catch (const fl::except::IMsgIDException& e) {
    EXPECT_EQ(e.GetID(), "ORVANT:legacy_two_part:m_bad_kobs");
  }
}

// Only m_bad_kobs may be raised under a foreign identifier.
template <class ID>
concept RaisableUnderIdentifier = requires(const std::string& s, const ID& id) { mxErrMsgId(s, id); };
// The concept looks only at declarations, so the restriction must be part of the overload's
// signature; a check inside the function body would leave the second assertion failing.
static_assert(RaisableUnderIdentifier<lt::m_bad_kobs>);
static_assert(!RaisableUnderIdentifier<lt::m_parenthesis_depth>);
// The exception's constructor refuses the pair as well, so the rule cannot be bypassed by building
// the exception directly.
static_assert(!std::is_constructible_v<fl::except::Exception<lt::m_parenthesis_depth>, std::string,
                                       lt::m_parenthesis_depth>);

TEST_F(MsgIdExceptionTest, WarningIsRecordedAndCallerContinues) {
  mfehost::array::clear_recorded_warnings();
  // There is no try block: a warning that threw would end the test as a failure.
  mxWarningMsgId(lt::namelengthmaxexceeded(std::string("L: "), std::string("abc"), 63, std::string("ab")));
  auto w = mfehost::array::recorded_warnings();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].name, "ORVANT:legacy_two_part:namelengthmaxexceeded");
  EXPECT_NE(w[0].text.find("maximum name length of 63 characters"), std::string::npos);
}

TEST_F(MsgIdExceptionTest, NomemIsRaisedByTheHost) {
  try {
    mxErrMsgId(lt::nomem());
    // Reached only if the call returns. The handler names the interface and not a concrete class,
    // so the test fixes the identifier but not the exact type thrown.
    FAIL();
  } catch (const fl::except::IMsgIDException& e) {
    EXPECT_EQ(e.GetID(), "ORVANT:legacy_two_part:nomem");
  }
}

}  // namespace
