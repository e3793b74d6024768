// Message arguments come out as given: non-ASCII names, very long names and
// per-cent signs in names or file names are never cut, mangled or expanded.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <fl/i18n.h>

#include "diagnostics/doclink.h"
#include "diagnostics/msgid_exception.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

// Ends in a newline, so the message proper starts on a line of its own.
const std::string kLoc = "File: a.m Line: 3 Column: 7\n";

// Raises the ID and returns the text its exception reports. The return value copies what() into a
// string before the handler ends, since the exception and its buffer may be gone afterwards. An
// exception of another type passes through and fails the test.
template <class ID>
std::string caught_text(const ID& id) {
  try {
    mxErrMsgId(id);
  } catch (const fl::except::Exception<ID>& e) {
    return e.what();
  }
  // Matches no expected text, so a call that returns shows up as a failed comparison.
  return "(not thrown)";
}

TEST(MsgIdArguments, NonAsciiNamesAsUtf16OrNarrowedGiveTheSameText) {
  // The last character lies outside the 16-bit range and takes a surrogate pair: 9 characters make
  // 10 UTF-16 units. Code that treats each unit as a character would break it.
  const std::u16string wide = u"Gr\u00f6\u00dfe_\u20ac_\U0001F600";
  // The expected text comes from the library's own converter, so the test does not fix the bytes
  // by hand.
  const std::string narrow = fl::i18n::codecvt_ustring_to_string("", true)(wide);
  const std::string expected = kLoc + "Multiple constructors for the class \"" + narrow + "\".";
  EXPECT_EQ(caught_text(lt::m_multi_constructor(kLoc, wide)), expected);
  EXPECT_EQ(caught_text(lt::m_multi_constructor(kLoc, narrow)), expected);
  try {
    mxErrMsgId(lt::m_multi_constructor(kLoc, wide));
  } catch (const fl::except::IMsgIDException& e) {
    // Looks for the original UTF-16 units, which shows that the name reaches the wide message
    // without loss.
    EXPECT_NE(e.GetUnicodeMessageTxt().find(wide), std::u16string::npos);
  }
}

TEST(MsgIdArguments, VeryLongNamesComeOutWhole) {
  // 1 << 20 is 1,048,576 characters, so a smaller fixed buffer on the way would cut the name.
  const std::string name(1 << 20, 'n');
  std::string text = caught_text(lt::m_super_ctor_dup(kLoc, name));
  EXPECT_EQ(text, kLoc + "A constructor call to superclass " + name + " appears more than once.");
}

// A '%' in an argument is text: it is neither a placeholder nor an escape,
// whatever follows it.
TEST(MsgIdArguments, PerCentSignsInArgumentsComeOutLiterally) {
  const struct {
    const char* file;
    const char* name;
  } cases[] = {
      {"100%.m", "a%b"},
      {"x%1%.m", "%2%"},
      {"d/%%/f.m", "%%"},
      {"%", "%3%%4%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The location is rendered first and then passed as an argument to a second message, so a '%'
    // in the file name goes through substitution twice and must survive both.
    std::string loc = mps_stringFromMsgID(lt::lex_file_line_column(std::string(c.file), 12, 0));
    EXPECT_EQ(loc, std::string("File: ") + c.file + " Line: 12 Column: 0");
    EXPECT_EQ(caught_text(lt::m_illegal_reserved_keyword_usage(loc, std::string(c.name))),
              loc + "Illegal use of reserved keyword \"" + c.name + "\".");
    EXPECT_EQ(caught_text(lt::mir_parfor_not_supported_in_pcode_script_files(std::string(c.file), std::string(c.name))),
              std::string("Parfor statements are not supported in P-code script files (") + c.file + "). See " +
                  c.name + ".");
  }
}

TEST(MsgIdArguments, LiteralPerCentInACatalogueTextStaysOneSign) {
  EXPECT_EQ(caught_text(lt::m_unterminated_block_comment(kLoc)),
            kLoc + "Unterminated %{ block. Use %} to terminate.");
}

TEST(MsgIdArguments, RepeatedNameFillsBothPlaces) {
  const std::string link = "LINK";
  // The name is passed once for each place it fills; the ID does not reuse a single argument for
  // both.
  const std::string ambiguous = caught_text(lt::mir_ambiguity_with_end(kLoc, std::string("v"), std::string("v")));
  // rfind with start position 0 can match only at the beginning, so a result of 0 means "starts
  // with".
  EXPECT_EQ(ambiguous.rfind(kLoc + "The construct \"v(...end...)\" is ambiguous", 0), 0u);
  EXPECT_NE(ambiguous.find("because \"v\" cannot"), std::string::npos);
  // The host keeps recorded warnings between tests. Clearing them first makes the count of one
  // below refer to this warning alone.
  mfehost::array::clear_recorded_warnings();
  mxWarningMsgId(lt::mir_warning_maybe_uninitialized_temporary(kLoc, std::string("tmp"), std::string("tmp"), link));
  auto w = mfehost::array::recorded_warnings();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_NE(w[0].text.find("The temporary variable tmp will be cleared"), std::string::npos);
  EXPECT_NE(w[0].text.find("If tmp is used before"), std::string::npos);
  // " See LINK." is 10 characters long, so this compares exactly the end of the text.
  EXPECT_EQ(w[0].text.substr(w[0].text.size() - 10), " See LINK.");
  mfehost::array::clear_recorded_warnings();
}

TEST(MsgIdArguments, ScreenCarriesTheRawKindAsDecimalText) {
  for (const char* kind : {"64", "127"}) {
    try {
      mxErrMsgId(lt::screen(std::string(kind)));
    } catch (const fl::except::Exception<lt::screen>& e) {
      const auto& args = e.GetBaseMsgIDObj().arguments();
      ASSERT_EQ(args.size(), 1u);
      // boost::get by reference throws if the argument is held as another type, so this also
      // proves that the kind stays a string and was not turned into a number.
      EXPECT_EQ(boost::get<std::string>(args[0]), kind);
      EXPECT_NE(std::string(e.what()).find(std::string("kind ") + kind + " "), std::string::npos);
    }
  }
}

// The block-diagram error copies its message ID with a copy constructor of
// its own; a clone and a rethrown copy still hold the name.
TEST(MsgIdArguments, IllegalExpressionSurvivesCloneAndRethrow) {
  static_assert(!std::is_trivially_copy_constructible_v<lt::tremlock_error_illegal_expression>);
  // clone() hands over a heap copy that the caller owns. It is declared outside the try block so
  // that it outlives the thrown original.
  std::unique_ptr<const boost::exception_detail::clone_base> copy;
  try {
    mxErrMsgId(lt::tremlock_error_illegal_expression(std::string("blk/expr")));
  } catch (const fl::except::Exception<lt::tremlock_error_illegal_expression>& e) {
    copy.reset(e.clone());
  }
  ASSERT_TRUE(copy);
  // rethrow() throws with the full type of the clone, so the handler for the exact exception class
  // matches again.
  try {
    copy->rethrow();
    FAIL();
  } catch (const fl::except::Exception<lt::tremlock_error_illegal_expression>& e) {
    const auto& args = e.GetBaseMsgIDObj().arguments();
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(boost::get<std::string>(args[0]), "blk/expr");
    EXPECT_STREQ(e.what(), "blk/expr illegal expression.");
  }
}

}  // namespace
