// Walks the whole message-ID table: every row is checked through the class,
// exception and catalogue generated from it.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include <fl/i18n.h>

#include "diagnostics/doclink.h"
#include "diagnostics/msgid_exception.h"

namespace lt = ORVANT::legacy_two_part;

namespace {

// One table row as run-time data, for the checks that need no generated class.
struct Row {
  lt::MsgKind kind;
  const char* name;
  int arity;
  const char* text;
};

// The table is expanded several times here, each time under another MFE_MSGID that is undefined
// straight afterwards. #NAME turns the name into a string, and KIND is qualified here because rows
// give the bare enumerator.
const Row kRows[] = {
#define MFE_MSGID(KIND, NAME, ARITY, TEXT) {lt::MsgKind::KIND, #NAME, ARITY, TEXT},
#include "diagnostics/message_ids.def"
#undef MFE_MSGID
};

// Distinct argument texts, so a swapped or dropped argument shows.
std::string arg_text(std::size_t i) { return "<arg" + std::to_string(i + 1) + ">"; }

// Expands to one text per argument: with an arity of 3 the result is ID("<arg1>", "<arg2>",
// "<arg3>"), with 0 it is ID(). An ID whose constructor does not accept that many strings fails to
// compile.
template <class ID, std::size_t... I>
ID make_id(std::index_sequence<I...>) {
  return ID(arg_text(I)...);
}
template <class ID>
ID make_id() {
  return make_id<ID>(std::make_index_sequence<ID::arity>{});
}

std::string render(const resource_core::BaseMsgID& id) { return mps_stringFromMsgID(id); }

TEST(MsgIdTable, CountsByKind) {
  std::map<lt::MsgKind, int> count;
  for (const Row& r : kRows) ++count[r.kind];
  // The kinds below add up to the same total, 116 + 1 + 10 + 17 + 1 + 2 = 147, so a row of any
  // further kind would show. Adding a row means changing this number and the one for its kind.
  EXPECT_EQ(std::size(kRows), 147u);
  EXPECT_EQ(count[lt::MsgKind::error], 116);
  EXPECT_EQ(count[lt::MsgKind::nomem], 1);
  EXPECT_EQ(count[lt::MsgKind::warning], 10);
  EXPECT_EQ(count[lt::MsgKind::doc_title], 17);
  EXPECT_EQ(count[lt::MsgKind::doc_link], 1);
  EXPECT_EQ(count[lt::MsgKind::location], 2);
}

// The text uses each argument and no other, holds no printf conversion or
// host location code, and leaves the "Error:"/"Warning:" word to the kind.
TEST(MsgIdTable, TextsUseExactlyTheirArguments) {
  const std::regex printf_like("%[-+ #0-9.]*[sdluUfgxc]");
  // Each marker is a number between two control characters, which keeps a digit in the message
  // text from passing for an argument. Nine markers cover placeholders %1% to %9%.
  std::array<std::string, 9> markers;
  for (std::size_t i = 0; i < markers.size(); ++i) {
    // Appended piece by piece: "\x01" + std::to_string(...) draws a false
    // -Wrestrict from g++ 12 at -O3.
    markers[i] = '\x01';
    markers[i] += std::to_string(i + 1);
    markers[i] += '\x02';
  }
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    // All nine arguments are offered whatever the arity, so a placeholder beyond it gets filled
    // and is found below.
    std::string filled = fl::i18n::fill_template(r.text, markers.data(), markers.size());
    for (std::size_t i = 0; i < markers.size(); ++i) {
      bool used = filled.find(markers[i]) != std::string::npos;
      // Checks both directions: for an arity of 2, markers 1 and 2 must appear and 3 to 9 must
      // not.
      EXPECT_EQ(used, static_cast<int>(i) < r.arity) << "argument " << i + 1;
    }
    const std::array<std::string, 9> empty{};
    // Filling with empty strings removes the placeholders before the printf search. In the raw
    // text "%1% cannot", the closing sign, the blank and the c would look like a conversion.
    std::string bare = fl::i18n::fill_template(r.text, empty.data(), empty.size());
    EXPECT_NE(std::string(r.text), "");
    EXPECT_FALSE(std::regex_search(bare, printf_like)) << r.text;
    // Runs on the raw text, because the pattern allows for a leading %1%, where the location goes.
    EXPECT_FALSE(std::regex_search(r.text, std::regex("^(%1%)?(Internal )?(Error|Warning):")));
  }
}

// Each ID, built with its arity, renders its catalogue text with every
// placeholder filled, its arguments in their order.
template <class ID>
void check_renders(const char* text) {
  SCOPED_TRACE(ID::name);
  ID id = make_id<ID>();
  EXPECT_EQ(id.getName(), std::string("ORVANT:legacy_two_part:") + ID::name);
  ASSERT_EQ(id.arguments().size(), static_cast<std::size_t>(ID::arity));
  std::string out = render(id);
  // The extra element keeps the array non-empty for an arity of 0; fill_template is given the true
  // count.
  std::array<std::string, ID::arity + 1> args;
  for (std::size_t i = 0; i < ID::arity; ++i) args[i] = arg_text(i);
  EXPECT_EQ(out, fl::i18n::fill_template(text, args.data(), ID::arity));
  EXPECT_FALSE(std::regex_search(out, std::regex("%[0-9]+%")));
  // Messages take location, names and link in their row's order.
  if (ID::kind != lt::MsgKind::error && ID::kind != lt::MsgKind::warning) return;
  // The other kinds have returned by now. The link message, for one, takes its title as third
  // argument but prints it first, so it would fail the order check.
  std::size_t at = 0;
  for (std::size_t i = 0; i < ID::arity; ++i) {
    // Finds the first use of each argument. The positions must not decrease, so <arg2> may appear
    // again later but not for the first time before <arg1>.
    std::size_t p = out.find(args[i]);
    EXPECT_NE(p, std::string::npos) << args[i];
    if (p != std::string::npos) {
      EXPECT_GE(p, at) << "arguments out of order";
      at = p;
    }
  }
}

TEST(MsgIdTable, EveryIdRendersWithItsArity) {
#define MFE_MSGID(KIND, NAME, ARITY, TEXT) check_renders<lt::NAME>(TEXT);
#include "diagnostics/message_ids.def"
#undef MFE_MSGID
}

// Leaves the host without an error hook for the tests that follow.
class MsgIdRaise : public ::testing::Test {
 protected:
  void TearDown() override { mfehost::array::set_error_hook({}); }
};

template <class ID>
void check_raised() {
  // For other kinds the body is not instantiated, so they need no exception class of their own
  // here.
  if constexpr (ID::kind == lt::MsgKind::error) {
    SCOPED_TRACE(ID::name);
    const std::string id_name = std::string("ORVANT:legacy_two_part:") + ID::name;
    const std::string text = render(make_id<ID>());
    // A raise that returned would skip its handler without a sound. Counting the handlers entered,
    // one for each of the four views, turns that into a failure.
    int caught = 0;
    try {
      mxErrMsgId(make_id<ID>());
    } catch (const fl::except::Exception<ID>& e) {
      ++caught;
      EXPECT_EQ(e.GetID(), id_name);
      EXPECT_EQ(e.GetBaseMsgIDObj().getName(), id_name);
      EXPECT_EQ(e.GetBaseMsgIDObj().arguments().size(), static_cast<std::size_t>(ID::arity));
      EXPECT_EQ(e.what(), text);
    }
    try {
      mxErrMsgId(make_id<ID>());
    } catch (const fl::except::IMsgIDException& e) {
      ++caught;
      EXPECT_EQ(e.GetID(), id_name);
      // Converts the wide message back, so the narrow and wide texts are held to the same content.
      EXPECT_EQ(fl::i18n::to_string(e.GetUnicodeMessageTxt()), text);
    }
    try {
      mxErrMsgId(make_id<ID>());
    } catch (const fl::except::IUserException& e) {
      ++caught;
      EXPECT_EQ(e.what(), text);
    }
    try {
      mxErrMsgId(make_id<ID>());
    } catch (const std::exception& e) {
      ++caught;
      EXPECT_EQ(e.what(), text);
    }
    EXPECT_EQ(caught, 4);
    EXPECT_EQ(mfehost::array::last_error_id(), id_name);
  }
}

TEST_F(MsgIdRaise, EveryErrorIsThrownAsItsExceptionAndCaughtThroughEachView) {
#define MFE_MSGID(KIND, NAME, ARITY, TEXT) check_raised<lt::NAME>();
#include "diagnostics/message_ids.def"
#undef MFE_MSGID
}

template <class ID>
void check_warned(int& warnings) {
  if constexpr (ID::kind == lt::MsgKind::warning) {
    SCOPED_TRACE(ID::name);
    ++warnings;
    // Emptied for each ID, so the single record found afterwards belongs to the warning just
    // raised.
    mfehost::array::clear_recorded_warnings();
    mxWarningMsgId(make_id<ID>());  // returns: a warning leaves no exception
    auto w = mfehost::array::recorded_warnings();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].name, std::string("ORVANT:legacy_two_part:") + ID::name);
    EXPECT_EQ(w[0].args.size(), static_cast<std::size_t>(ID::arity));
    EXPECT_EQ(w[0].text, render(make_id<ID>()));
  }
}

TEST(MsgIdTable, EveryWarningReachesTheSink) {
  // Counted through a reference across all expansions. The total of 10 matches the warning rows
  // counted above and shows that the compile-time branch was really taken, since a skipped ID
  // reports nothing.
  int warnings = 0;
#define MFE_MSGID(KIND, NAME, ARITY, TEXT) check_warned<lt::NAME>(warnings);
#include "diagnostics/message_ids.def"
#undef MFE_MSGID
  EXPECT_EQ(warnings, 10);
  mfehost::array::clear_recorded_warnings();
}

}  // namespace
