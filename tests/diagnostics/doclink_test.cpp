/*
 * Checks the text of documentation links with the host's hot printing off, where a link is just
 * its title, and on, where the title is followed by map and anchor. The setting lives in the host
 * and outlasts a test, so the fixture saves and restores it and the tests set it before they build
 * a link. A second part expands the message table and compares each error and warning text with
 * the link target declared for it at compile time. The titles met on the way are collected and
 * compared with the title rows of the same table.
 */
#include "diagnostics/doclink.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include <utility/ut_print.h>

#include "diagnostics/msgid_exception.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

// gtest builds a new fixture object for each test, so saved_ holds the value found just before
// that test. TearDown also runs after a failed ASSERT, so a test that stops halfway does not leave
// its setting to the next one.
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
    // Names the setting in a failure message, since the same checks run once per value. 0x100 and
    // 0x7f00 are non-zero but have a zero low byte, so both must behave like 0.
    SCOPED_TRACE(hot);
    utSetPrintfIsHot(hot);
    const std::string title = mps_stringFromMsgID(lt::mir_parfor_break_return());
    EXPECT_EQ(title, "Parallel for Loops in ORVANT, \"Break and Return Statements\"");
    // With hot printing off, map and anchor leave no trace in the link.
    EXPECT_EQ(mps_doclink(kMap, "MIR_ERROR_PARFOR_BREAK", title), title);
    // Two titles with one wording give one link text.
    EXPECT_EQ(mps_doclink_to<lt::mir_parfor_basic_reduction>(kMap, "A"),
              mps_doclink_to<lt::mir_parfor_commutativity>(kMap, "B"));
  }
}

TEST_F(DocLink, WithHotPrintingTheLinkNamesMapAnchorAndTitle) {
  // 0x1ff has the low byte 0xff: any non-zero low byte turns hot printing on, not just the value
  // 1.
  for (int hot : {1, 0x1ff}) {
    SCOPED_TRACE(hot);
    utSetPrintfIsHot(hot);
    const std::string title = mps_stringFromMsgID(lt::mir_spmd_limitations());
    const std::string link = mps_doclink("/dalquin/dalquin.map", "SPMD_LIMITATIONS", title);
    // The link is the m_doclink message itself. Its arguments run map, anchor, title, although the
    // rendered text puts the title first.
    EXPECT_EQ(link, mps_stringFromMsgID(lt::m_doclink(std::string("/dalquin/dalquin.map"),
                                                      std::string("SPMD_LIMITATIONS"), title)));
    EXPECT_EQ(link, title + " (/dalquin/dalquin.map#SPMD_LIMITATIONS)");
    // These two titles have the same wording, so the difference can only come from the anchors A
    // and B.
    EXPECT_NE(mps_doclink_to<lt::mir_parfor_basic_reduction>(kMap, "A"),
              mps_doclink_to<lt::mir_parfor_commutativity>(kMap, "B"));
  }
}

// A title or anchor with '%' or markup is carried as text, unexpanded.
TEST_F(DocLink, LinkPartsAreCarriedAsText) {
  // If the parts were expanded again, %1% in the map would be taken for a placeholder and %% in
  // the anchor would shrink to one sign.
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
      // The handler holds the real check, so a call that returned would pass unnoticed without the
      // FAIL() after it.
      mxErrMsgId(lt::mir_error_parfor_break(std::string("L: "), link));
      FAIL();
    } catch (const fl::except::Exception<lt::mir_error_parfor_break>& e) {
      EXPECT_EQ(std::string(e.what()), "L: Break is not allowed in parfor loops.\n See " + link + ".");
    }
  }
}

// Each message with a link has its target, and the link is its last
// argument; a message without a "See ..." placeholder for its last argument
// has no target. Every documentation title titles some link.
template <class ID>
void check_link_target(const char* text, std::set<std::string>& titles) {
  // The table expansion instantiates this for rows of every kind; titles, locations and the like
  // drop out here and add nothing to the set.
  if constexpr (ID::kind == lt::MsgKind::error || ID::kind == lt::MsgKind::warning) {
    SCOPED_TRACE(ID::name);
    // For an arity of 3 the text searched for is "See %3%". The comparison below works both ways:
    // a target without this placeholder fails, and so does the placeholder without a target.
    const std::string last = "See %" + std::to_string(ID::arity) + "%";
    EXPECT_EQ(has_doc_link<ID>, std::string(text).find(last) != std::string::npos);
    // The target is named only inside this branch, so an ID without a link never asks for one.
    if constexpr (has_doc_link<ID>) {
      using target = doc_link_target<ID>;
      static_assert(target::title::kind == lt::MsgKind::doc_title);
      // Several messages may share a title; the set keeps it once.
      titles.insert(target::title::name);
      // The parfor analysis links each error at its own name in capitals.
      const std::string name = ID::name;
      // For example, mir_error_parfor_break must have the anchor MIR_ERROR_PARFOR_BREAK, so
      // renaming such a message means changing its anchor too.
      if (name.starts_with("mir_error_parfor_") || name.starts_with("mir_error_uninitialized_")) {
        std::string upper = name;
        // std::toupper is defined only for unsigned char values and EOF, hence the cast from a
        // possibly negative char.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_STREQ(target::map, kMap);
        EXPECT_EQ(target::anchor, upper);
      }
    }
  }
}

TEST(DocLinkTargets, EveryLinkedMessageHasItsTargetAndEveryTitleIsUsed) {
  // used is filled from the link targets and titles from the table's doc_title rows. Equal sets
  // mean that no title lacks a link and no link uses a title of another kind.
  std::set<std::string> used, titles;
#define MFE_MSGID(KIND, NAME, ARITY, TEXT)                                          \
  check_link_target<lt::NAME>(TEXT, used);                                          \
  if (lt::MsgKind::KIND == lt::MsgKind::doc_title) titles.insert(#NAME);
#include "diagnostics/message_ids.def"
#undef MFE_MSGID
  EXPECT_EQ(used, titles);
  EXPECT_EQ(titles.size(), 17u);
  static_assert(!has_doc_link<lt::mir_spmd_nesting>);
}

TEST_F(DocLink, TargetsGiveTheLinkOfTheirMessage) {
  struct Row {
    // Each instantiation of doc_link_for has this one signature, so links of different messages
    // fit in one table.
    std::string (*link)();
    std::string title;
    std::string hot;
  };
  const std::string spmd = "SPMD in ORVANT, \"Limitations\"";
  const std::string temporaries = "Parallel for Loops in ORVANT, \"Temporary Variables\"";
  const Row rows[] = {
      {doc_link_for<lt::mir_spmd_return>, spmd, spmd + " (/dalquin/dalquin_ug.map#SPMD_LIMITATIONS)"},
      {doc_link_for<lt::mir_spmd_not_supported_in_pcode_script_files>, spmd,
       spmd + " (/dalquin/dalquin.map#SPMD_LIMITATIONS)"},
      {doc_link_for<lt::mir_parfor_not_supported_in_pcode_script_files>, "Fenwarp Release Notes, \"Limitations\"",
       "Fenwarp Release Notes, \"Limitations\" (/dalquin/dalquin.map#parfor_pcode)"},
      {doc_link_for<lt::mir_warning_maybe_uninitialized_temporary>, temporaries,
       temporaries + " (/dalquin/dalquin_ug.map#PARFOR_TEMPORARY_VARIABLES)"},
      {doc_link_for<lt::mir_warning_changing_try_catch>,
       "ORVANT Release Notes, \"Warning Generated by try-catch\"",
       "ORVANT Release Notes, \"Warning Generated by try-catch\" (/techdoc/helptargets.map#V0301d_try_catch_warning)"},
  };
  for (const Row& r : rows) {
    // The same function is called under both settings in turn, so a link text kept from the first
    // call would fail the second check.
    utSetPrintfIsHot(0);
    EXPECT_EQ(r.link(), r.title);
    utSetPrintfIsHot(1);
    EXPECT_EQ(r.link(), r.hot);
  }
}

}  // namespace
