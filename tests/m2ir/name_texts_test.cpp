#include "m2ir/name_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/m2ir/translation_world.h"

namespace {

using m2irtest::translation_world;

std::string text(const _constant* c) { return std::string(c->value.string.chars, c->value.string.length); }

// Looks up new names "w0", "w1", ... (added to `names`) until the table of
// source names holds more than it keeps past a translation.
void fill_past_kept_bound(mir_name_texts& texts, std::vector<std::string>& names) {
  for (std::uint32_t i = 0; texts.count() - texts.anonymous_count() <= mir_name_texts::kKeptNames; ++i) {
    names.push_back("w" + std::to_string(i));
    texts.text_of(names.back().c_str());
  }
}

TEST(NameTexts, ANameIsMadeOnceAndKeptForTheNextTranslationUpToTheBound) {
  translation_world<char> w;
  mir_name_texts& texts = w.context->name_texts;
  const long before = w.live_constants();
  // Enough names for the table to grow while the first ones are held.
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) names.push_back("v" + std::to_string(i));
  std::vector<_constant*> first;
  for (const std::string& n : names) first.push_back(texts.text_of(n.c_str()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(texts.text_of(names[i].c_str()), first[i]);
    EXPECT_EQ(text(first[i]), names[i]);
  }
  EXPECT_EQ(texts.count(), names.size());
  // The string constant of the characters, as any other maker gives it.
  _constant* same = mps_make_constant_string(w.types(), w.common()->string_type, "v7", 2);
  EXPECT_EQ(same, first[7]);
  w.drop(same);
  // The end of a translation keeps the names and their constants.
  texts.end_translation();
  EXPECT_EQ(texts.count(), names.size());
  EXPECT_EQ(w.live_constants(), before + static_cast<long>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) ASSERT_EQ(texts.text_of(names[i].c_str()), first[i]);
  // Beyond the bound, the end of a translation releases every constant.
  fill_past_kept_bound(texts, names);
  texts.end_translation();
  EXPECT_EQ(texts.count(), 0u);
  EXPECT_EQ(w.live_constants(), before);
}

TEST(NameTexts, NamesPackedInStorageAreEachFoundInALargeTable) {
  // Names side by side, as interned ones lie: many start their probes on one
  // slot of a large table, and each still finds its own constant.
  translation_world<char> w;
  mir_name_texts& texts = w.context->name_texts;
  std::string storage;
  std::vector<std::size_t> starts;
  for (int i = 0; i < 20000; ++i) {
    starts.push_back(storage.size());
    storage += "n" + std::to_string(i % 7 == 0 ? i : i % 100);
    if (i % 100 >= 10 || i % 7 == 0) storage += std::to_string(i);
    storage.push_back(0);
  }
  std::vector<_constant*> first;
  for (const std::size_t at : starts) first.push_back(texts.text_of(storage.data() + at));
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const char* name = storage.data() + starts[i];
    ASSERT_EQ(text(first[i]), name);
    ASSERT_EQ(texts.text_of(name), first[i]) << name;
  }
  EXPECT_EQ(texts.count(), starts.size());
  texts.clear();
}

TEST(NameTexts, TheGeneratedNamesOfAnonymousFunctionsAreKeptApartFromTheSourceNames) {
  translation_world<char> w;
  mir_name_texts& texts = w.context->name_texts;
  const long before = w.live_constants();
  std::vector<std::string> source;
  std::vector<_constant*> source_texts;
  for (int i = 0; i < 50; ++i) {
    source.push_back("s" + std::to_string(i));
    source_texts.push_back(texts.text_of(source.back().c_str()));
  }
  // Each file makes names of its own for its anonymous functions.
  std::vector<std::string> generated;
  for (std::uint32_t i = 0; i <= mir_name_texts::kKeptNames; ++i) {
    generated.push_back("sf%" + std::to_string(i) + "@(x)x+" + std::to_string(i));
  }
  _constant* first = texts.text_of(generated[0].c_str());
  EXPECT_EQ(text(first), generated[0]);
  EXPECT_EQ(texts.text_of(generated[0].c_str()), first);
  texts.end_translation();
  EXPECT_EQ(texts.text_of(generated[0].c_str()), first);
  for (const std::string& g : generated) ASSERT_EQ(text(texts.text_of(g.c_str())), g);
  EXPECT_EQ(texts.anonymous_count(), generated.size());
  // Past their bound they go, and the names of the source stay as they were.
  texts.end_translation();
  EXPECT_EQ(texts.anonymous_count(), 0u);
  EXPECT_EQ(texts.count(), source.size());
  EXPECT_EQ(w.live_constants(), before + static_cast<long>(source.size()));
  for (std::size_t i = 0; i < source.size(); ++i) ASSERT_EQ(texts.text_of(source[i].c_str()), source_texts[i]);
  // The other way round: the source names past the bound go, the generated
  // ones stay.
  _constant* kept = texts.text_of(generated[1].c_str());
  fill_past_kept_bound(texts, source);
  texts.end_translation();
  EXPECT_EQ(texts.count(), 1u);
  EXPECT_EQ(texts.text_of(generated[1].c_str()), kept);
  texts.clear();
  EXPECT_EQ(w.live_constants(), before);
}

TEST(NameTexts, AnAddressThatNowHoldsAnotherTextGetsItsOwnConstant) {
  translation_world<char> w;
  mir_name_texts& texts = w.context->name_texts;
  char buffer[] = "abc";
  EXPECT_EQ(text(texts.text_of(buffer)), "abc");
  buffer[1] = 'x';
  EXPECT_EQ(text(texts.text_of(buffer)), "axc");
  buffer[2] = 0;
  EXPECT_EQ(text(texts.text_of(buffer)), "ax");
  EXPECT_EQ(text(texts.text_of(nullptr)), "");
  EXPECT_EQ(texts.count(), 2u);
  // So does the address of a generated name, short or longer than its
  // slot keeps.
  std::string short_name = "a@b";
  std::string long_name = "sf%12@(x)" + std::string(50, 'y');
  for (std::string* name : {&short_name, &long_name}) {
    const std::string generated = *name;
    char* at = name->data();
    EXPECT_EQ(text(texts.text_of(at)), generated);
    at[generated.size() - 1] = '!';
    EXPECT_EQ(text(texts.text_of(at)), generated.substr(0, generated.size() - 1) + "!");
    at[generated.size() - 1] = 0;
    EXPECT_EQ(text(texts.text_of(at)), generated.substr(0, generated.size() - 1));
  }
  EXPECT_EQ(texts.anonymous_count(), 2u);
}

TEST(NameTexts, ANameOfAnyLengthIsToldFromTheTextsItsAddressHeldBefore) {
  // Short texts are checked against the characters kept in the table, long
  // ones against the constant's: either way a change of the last character,
  // a cut and a longer text at the same address each get their own constant.
  translation_world<char> w;
  mir_name_texts& texts = w.context->name_texts;
  for (const std::size_t length : {std::size_t{11}, std::size_t{12}, std::size_t{13}, std::size_t{40}}) {
    std::string buffer(length, 'n');
    char* at = buffer.data();
    at[length - 1] = 0;
    const std::string shorter(at);
    EXPECT_EQ(text(texts.text_of(at)), shorter);
    at[length - 1] = 'n';
    EXPECT_EQ(text(texts.text_of(at)), std::string(length, 'n'));
    at[length - 1] = 'z';
    EXPECT_EQ(text(texts.text_of(at)), std::string(length - 1, 'n') + "z");
    at[length - 2] = 0;
    EXPECT_EQ(text(texts.text_of(at)), std::string(length - 2, 'n'));
    EXPECT_EQ(text(texts.text_of(at)), std::string(length - 2, 'n'));
  }
  texts.end_translation();
}

TEST(NameTexts, ALiteralFindsTheConstantOfItsTextTillTheNamesAreReleased) {
  translation_world<char> w;
  mir_name_texts& texts = w.context->name_texts;
  const long before = w.live_constants();
  // More literals than there are slots to pin them: whichever slots they
  // share, each gets the constant of its text, time after time, and the
  // constant the table holds for it.
  static const std::vector<std::string> literals = [] {
    std::vector<std::string> v;
    for (int i = 0; i < 80; ++i) v.push_back("lit" + std::to_string(i));
    return v;
  }();
  std::vector<_constant*> first;
  for (const std::string& l : literals) first.push_back(texts.text_of_literal(l.c_str()));
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < literals.size(); ++i) {
      ASSERT_EQ(texts.text_of_literal(literals[i].c_str()), first[i]) << literals[i];
      EXPECT_EQ(text(first[i]), literals[i]);
      EXPECT_EQ(texts.text_of(literals[i].c_str()), first[i]);
    }
  }
  // An ordinary end of translation keeps the literals' constants.
  texts.end_translation();
  for (std::size_t i = 0; i < literals.size(); ++i) ASSERT_EQ(texts.text_of_literal(literals[i].c_str()), first[i]);
  // Past the bound the names go, and the pins with them: nothing is left
  // held, and a literal is found again as it was first.
  std::vector<std::string> names;
  fill_past_kept_bound(texts, names);
  texts.end_translation();
  EXPECT_EQ(texts.count(), 0u);
  EXPECT_EQ(w.live_constants(), before);
  for (const std::string& l : literals) ASSERT_EQ(text(texts.text_of_literal(l.c_str())), l);
  EXPECT_EQ(texts.count(), literals.size());
  // The clear lets every constant go, the pinned ones too.
  texts.clear();
  EXPECT_EQ(w.live_constants(), before);
}

}  // namespace
