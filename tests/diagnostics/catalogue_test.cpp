// Every message ID of the catalogue renders with its arity and leaves no
// placeholder unfilled; the formatter only substitutes.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "diagnostics/message_ids.h"
#include <fl/i18n.h>

namespace lt = ORVANT::legacy_two_part;

namespace {

struct Row {
  const char* name;
  int arity;
};

const Row rows[] = {
#define MFE_MSGID(KIND, NAME, ARITY, TEXT) {#NAME, ARITY},
#include "diagnostics/message_ids.def"
#undef MFE_MSGID
};

TEST(Catalogue, EveryIdRendersWithItsArityAndNoUnfilledPlaceholder) {
  const std::regex placeholder("%[0-9]+%");
  for (const Row& r : rows) {
    std::vector<resource_core::MsgArg> args;
    for (int i = 1; i <= r.arity; ++i) args.emplace_back(std::string("<arg") + std::to_string(i) + ">");
    resource_core::BaseMsgID id(lt::kCatalog, r.name, args);
    ASSERT_NE(fl::i18n::MessageCatalog::find_template(id.getName()), nullptr) << r.name;
    const std::string text =
        fl::i18n::to_string(fl::i18n::MessageCatalog::get_message(id, fl::i18n::QvLocale::global()));
    EXPECT_FALSE(std::regex_search(text, placeholder)) << r.name << ": " << text;
    // No placeholder beyond the arity in the template itself.
    const std::string templ = fl::i18n::MessageCatalog::find_template(id.getName());
    for (auto it = std::sregex_iterator(templ.begin(), templ.end(), placeholder); it != std::sregex_iterator();
         ++it) {
      const int n = std::stoi(it->str().substr(1));
      EXPECT_LE(n, r.arity) << r.name;
      EXPECT_GE(n, 1) << r.name;
    }
  }
}

TEST(Catalogue, FormatterSubstitutesByPositionOnly) {
  const std::string args[] = {"%2%", "b", "%s"};
  struct Case {
    const char* templ;
    const char* expected;
  };
  const Case cases[] = {
      {"%1%-%2%", "%2%-b"},           // a substituted %2% is not substituted again
      {"%3%%%", "%s%"},               // %% is a per-cent sign
      {"%4% %0% %x %", "%4% %0% %x %"},  // no such argument: left as it stands
      {"100%% %2%%", "100% b%"},
      {"%12345%", "%12345%"},
  };
  for (const Case& c : cases) EXPECT_EQ(fl::i18n::fill_template(c.templ, args, 3), c.expected) << c.templ;
}

TEST(Catalogue, UnknownIdShowsItsNameAndArguments) {
  resource_core::BaseMsgID id("nowhere", "missing", {std::string("x"), 7LL});
  EXPECT_EQ(fl::i18n::to_string(fl::i18n::MessageCatalog::get_message(id, fl::i18n::QvLocale::global())),
            "nowhere:missing x 7");
}

}  // namespace
