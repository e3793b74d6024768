// What the exception family promises beyond the raise paths: clones and
// copies share the error information, message IDs copy their arguments by
// kind, and the host's what() stays usable through every view.
#include <gtest/gtest.h>

#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <memory>

#include <fl/i18n.h>

#include "diagnostics/msgid_exception.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

using Where = boost::error_info<struct where_tag, std::string>;

TEST(ExceptionFamily, CloneSharesErrorInformationAndOutlivesTheOriginal) {
  std::unique_ptr<const boost::exception_detail::clone_base> clone;
  {
    fl::except::Exception<lt::m_parenthesis_depth> e(lt::m_parenthesis_depth(std::string("L: ")));
    EXPECT_EQ(boost::get_error_info<boost::throw_line>(e), nullptr);  // starts empty
    e << Where("parser");
    clone.reset(e.clone());
  }
  try {
    clone->rethrow();
    FAIL() << "rethrow returned";
  } catch (const fl::except::Exception<lt::m_parenthesis_depth>& copy) {
    const std::string* where = boost::get_error_info<Where>(copy);
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(*where, "parser");
    EXPECT_EQ(copy.GetID(), "ORVANT:legacy_two_part:m_parenthesis_depth");
  }
}

TEST(ExceptionFamily, MessageIdCopiesEveryArgumentByItsKind) {
  lt::namelengthmaxexceeded id(std::string("loc"), std::u16string(u"n\u00e4me"), 63, std::string("cut"));
  resource_core::BaseMsgID copy(id);
  ASSERT_EQ(copy.arguments().size(), 4u);
  EXPECT_EQ(boost::get<std::string>(copy.arguments()[0]), "loc");
  EXPECT_EQ(boost::get<std::u16string>(copy.arguments()[1]), u"n\u00e4me");
  EXPECT_EQ(boost::get<long long>(copy.arguments()[2]), 63);
  EXPECT_EQ(copy.getName(), id.getName());
  // The copy's message reads the same as the original's.
  EXPECT_EQ(fl::i18n::MessageCatalog::get_message(copy, fl::i18n::QvLocale::global()),
            fl::i18n::MessageCatalog::get_message(id, fl::i18n::QvLocale::global()));
}

TEST(ExceptionFamily, ArgumentsAreSubstitutedNeverInterpreted) {
  lt::m_parenthesis_depth id(std::string("%1%%2%%s%n "));
  fl::except::Exception<lt::m_parenthesis_depth> e(id);
  EXPECT_STREQ(e.what(), "%1%%2%%s%n Nesting of {, [, and ( cannot exceed a depth of 32.");
  const std::exception& as_std = e;
  EXPECT_STREQ(as_std.what(), e.what());
}

}  // namespace
