#include "diagnostics/doclink.h"

#include <gtest/gtest.h>

#include "diagnostics/msgid_exception.h"
#include "utility/ut_print.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

class DocLink : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = utPrintfIsHot(); }
  void TearDown() override { utSetPrintfIsHot(saved_); }

 private:
  int saved_ = 0;
};

const char* kMap = "/dalquin/dalquin_ug.map";

TEST_F(DocLink, WithoutHotPrintingTheLinkIsTheTitleText) {
  // Only the low byte of the setting counts.
  for (int hot : {0, 0x100, 0x7f00}) {
    SCOPED_TRACE(hot);
    utSetPrintfIsHot(hot);
    const std::string title = mps_stringFromMsgID(lt::mir_parfor_break_return());
    EXPECT_EQ(title, "Parallel for Loops in ORVANT, \"Break and Return Statements\"");
    EXPECT_EQ(mps_doclink(kMap, "MIR_ERROR_PARFOR_BREAK", title), title);
    // Two titles with one wording give one link text.
    EXPECT_EQ(mps_doclink_to<lt::mir_parfor_basic_reduction>(kMap, "A"),
              mps_doclink_to<lt::mir_parfor_commutativity>(kMap, "B"));
  }
}

TEST_F(DocLink, WithHotPrintingTheLinkNamesMapAnchorAndTitle) {
  for (int hot : {1, 0x1ff}) {
    SCOPED_TRACE(hot);
    utSetPrintfIsHot(hot);
    const std::string title = mps_stringFromMsgID(lt::mir_spmd_limitations());
    const std::string link = mps_doclink("/dalquin/dalquin.map", "SPMD_LIMITATIONS", title);
    EXPECT_EQ(link, mps_stringFromMsgID(lt::m_doclink(std::string("/dalquin/dalquin.map"),
                                                      std::string("SPMD_LIMITATIONS"), title)));
    EXPECT_EQ(link, title + " (/dalquin/dalquin.map#SPMD_LIMITATIONS)");
    EXPECT_NE(mps_doclink_to<lt::mir_parfor_basic_reduction>(kMap, "A"),
              mps_doclink_to<lt::mir_parfor_commutativity>(kMap, "B"));
  }
}

// A title or anchor with '%' or markup is carried as text, unexpanded.
TEST_F(DocLink, LinkPartsAreCarriedAsText) {
  utSetPrintfIsHot(1);
  EXPECT_EQ(mps_doclink("/m%1%.map", "a%%b", "100% \"done\" <b>"), "100% \"done\" <b> (/m%1%.map#a%%b)");
}

// A raise site puts the link last, after the location and the names.
TEST_F(DocLink, ErrorCarriesTheLinkAsItsLastArgument) {
  for (int hot : {0, 1}) {
    SCOPED_TRACE(hot);
    utSetPrintfIsHot(hot);
    const std::string link = mps_doclink_to<lt::mir_parfor_break_return>(kMap, "MIR_ERROR_PARFOR_BREAK");
    try {
      mxErrMsgId(lt::mir_error_parfor_break(std::string("L: "), link));
      FAIL();
    } catch (const fl::except::Exception<lt::mir_error_parfor_break>& e) {
      EXPECT_EQ(std::string(e.what()), "L: Break is not allowed in parfor loops.\n See " + link + ".");
    }
  }
}

}  // namespace
