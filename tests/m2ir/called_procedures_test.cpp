#include "m2ir/called_procedures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fl/except.h>
#include <ir/ir_constants.h>

#include "frontend/text/text_utils.h"
#include "m2ir/procedure_constants.h"
#include "tests/m2ir/translation_outputs.h"
#include "tests/m2ir/translation_world.h"

namespace {

using m2irtest::translation_world;


// Many procedures, so that the table grows several times while members
// hold function constants: every member is found again, once each, and is
// listed once per translation.
TEST(CalledProcedures, MembersSurviveGrowthAndAreListedOncePerTranslation) {
  translation_world<char> w;
  mir_called_procedures& table = w.context->called_procedures;
  table.clear();
  const long before = w.live_constants();
  constexpr int kCount = 300;
  std::vector<_constant*> procedures;
  for (int i = 0; i < kCount; ++i) {
    const std::string name = "f" + std::to_string(i);
    _constant* c = mir_procedure_name_constant(w.context, name.c_str());
    mir_called_procedure& member = table.record(c);
    EXPECT_EQ(member.procedure, c);
    // The table's own function constant, as a call head would make it.
    member.function = mps_new_constant(w.types(), mps_builtin_type(w.builtins(), mps_builtin::m_function_type), &c);
    w.drop(c);  // the table's reference keeps it
    procedures.push_back(c);
  }
  EXPECT_EQ(table.count(), static_cast<std::uint32_t>(kCount));
  for (_constant* c : procedures) {
    mir_called_procedure& member = table.record(c);
    ASSERT_EQ(member.procedure, c);
    ASSERT_NE(member.function, nullptr);
    EXPECT_EQ(member.function->value.constant, c);
  }
  EXPECT_EQ(table.count(), static_cast<std::uint32_t>(kCount)) << "recording again adds nothing";
  const auto listed = [&] {
    std::multiset<const _constant*> seen;
    table.for_each([&](const _constant* c) { seen.insert(c); });
    return seen;
  };
  EXPECT_EQ(listed(), std::multiset<const _constant*>(procedures.begin(), procedures.end()));

  // The next translation lists only what it records, and finds the members
  // of the earlier one with their function constants.
  table.end_translation();
  EXPECT_EQ(table.count(), 0u);
  EXPECT_TRUE(listed().empty());
  EXPECT_EQ(w.live_constants(), before + 2 * kCount) << "the members stay";
  EXPECT_EQ(table.record(procedures[7]).function->value.constant, procedures[7]);
  table.record(procedures[7]);
  _constant* g = mir_procedure_name_constant(w.context, "g");
  EXPECT_EQ(table.record(g).function, nullptr);
  w.drop(g);
  EXPECT_EQ(listed(), (std::multiset<const _constant*>{procedures[7], g}));
  EXPECT_EQ(table.count(), 2u);

  table.clear();
  EXPECT_EQ(table.count(), 0u);
  EXPECT_EQ(w.live_constants(), before);
}

// A later translation lists members the table holds already, more of them
// than any earlier list had room for: the list grows while it lists them,
// and where its memory runs out the member is left unlisted, so that the
// next record lists it, once.
TEST(CalledProcedures, ListingHeldMembersGrowsTheListOrLeavesThemUnlistedWhenItsMemoryRunsOut) {
  translation_world<char> w;
  mir_called_procedures& table = w.context->called_procedures;
  table.clear();
  const long before = w.live_constants();
  constexpr int kHalf = 100;  // past the list's first room
  std::vector<_constant*> procedures;
  for (int i = 0; i < 2 * kHalf; ++i) {
    _constant* c = mir_procedure_name_constant(w.context, ("f" + std::to_string(i)).c_str());
    table.record(c);
    w.drop(c);
    procedures.push_back(c);
    if (i + 1 == kHalf) table.end_translation();
  }
  table.end_translation();
  int failures = 0;
  for (_constant* c : procedures) {
    const std::uint32_t listed = table.count();
    ut_mem_fail_nth(w.memory, 1);
    try {
      table.record(c);
    } catch (const fl::except::IMsgIDException&) {
      ++failures;
      EXPECT_EQ(table.count(), listed) << "unlisted";
    }
    ut_mem_fail_nth(w.memory, 0);
    mir_called_procedure& member = table.record(c);
    EXPECT_EQ(member.procedure, c);
    EXPECT_EQ(&table.record(c), &member);
    EXPECT_EQ(table.count(), listed + 1);
  }
  EXPECT_GT(failures, 0) << "the list grew";
  std::multiset<const _constant*> seen;
  table.for_each([&](const _constant* c) { seen.insert(c); });
  EXPECT_EQ(seen, std::multiset<const _constant*>(procedures.begin(), procedures.end()));
  EXPECT_EQ(w.live_constants(), before + 2 * kHalf) << "no member was entered twice";
  table.clear();
  EXPECT_EQ(w.live_constants(), before);
}

// Past the bound, the end of a translation lets every member go, and the
// storage too when one translation grew it beyond what the bound needs.
TEST(CalledProcedures, EndingATranslationBeyondTheBoundReleasesEveryMember) {
  struct bound_case {
    std::uint32_t members;
    std::uint32_t slots_kept;
  };
  const bound_case cases[] = {
      {mir_called_procedures::kKeptProcedures + 1, mir_called_procedures::kKeptSlots},
      {2 * mir_called_procedures::kKeptProcedures + 1, 0},
  };
  for (const bound_case& c : cases) {
    translation_world<char> w;
    mir_called_procedures& table = w.context->called_procedures;
    table.clear();
    const long before = w.live_constants();
    for (std::uint32_t i = 0; i < c.members; ++i) {
      const std::string name = "p" + std::to_string(i);
      _constant* procedure = mir_procedure_name_constant(w.context, name.c_str());
      table.record(procedure);
      w.drop(procedure);
    }
    table.end_translation();
    EXPECT_EQ(table.count(), 0u);
    EXPECT_EQ(w.live_constants(), before);
    EXPECT_EQ(table.slot_count(), c.slots_kept) << c.members;
    _constant* again = mir_procedure_name_constant(w.context, "p0");
    EXPECT_EQ(table.record(again).procedure, again);
    w.drop(again);
    EXPECT_EQ(table.count(), 1u);
  }
}

// The procedures of anonymous functions' generated names are members of a
// table of their own: whichever way a procedure is recorded first, it is one
// member, listed once, and either table past its bound lets its own members
// go and keeps the other's.
TEST(CalledProcedures, AnonymousFunctionsProceduresAreMembersApart) {
  translation_world<char> w;
  mir_called_procedures& table = w.context->called_procedures;
  table.clear();
  const long before = w.live_constants();
  _constant* named = mir_procedure_name_constant(w.context, "plain");
  _constant* anonymous = mir_procedure_name_constant(w.context, "sf%0@(x)x");
  table.record_anonymous(anonymous);
  table.record(named);
  EXPECT_EQ(&table.record(anonymous), &table.record_anonymous(anonymous));
  EXPECT_EQ(&table.record_anonymous(named), &table.record(named));
  std::multiset<const _constant*> seen;
  table.for_each([&](const _constant* c) { seen.insert(c); });
  EXPECT_EQ(seen, (std::multiset<const _constant*>{named, anonymous}));

  for (std::uint32_t i = 0; i <= mir_called_procedures::kKeptProcedures; ++i) {
    const std::string name = "sf%" + std::to_string(i + 1) + "@(x)x";
    _constant* procedure = mir_procedure_name_constant(w.context, name.c_str());
    table.record_anonymous(procedure);
    w.drop(procedure);
  }
  table.end_translation();
  // The anonymous functions' members went; the plain one stays, in place
  // (the test holds a reference to each procedure, the table one to the
  // plain one).
  EXPECT_EQ(w.live_constants(), before + 3);
  mir_called_procedure& plain = table.record(named);
  EXPECT_EQ(plain.procedure, named);
  EXPECT_EQ(table.count(), 1u);
  w.drop(named);
  w.drop(anonymous);
  table.clear();
  EXPECT_EQ(w.live_constants(), before);
}

// The list is handed back in the order of the names' bytes, unsigned,
// whichever order the calls came in: names that share their first bytes,
// names shorter than the others and bytes past 0x7F.
TEST(CalledProcedures, TheListIsSortedByTheNamesBytes) {
  translation_world<char> w;
  mir_called_procedures& table = w.context->called_procedures;
  std::vector<std::string> names = {"abcd", "b",  "abc",   "abcdf", "a",   "abce", "ab",  "\xc3\xa9t", "z",
                                    "A",    "_x", "abcd0", "abcde", "abd", "\x7f", "a_b", "abcda",     "zz"};
  for (const std::string& n : names) {
    _constant* procedure = mir_procedure_name_constant(w.context, n.c_str());
    table.record(procedure);
    w.drop(procedure);
  }
  table.sort_by_name();
  std::vector<std::string> listed;
  table.for_each([&](const _constant* c) { listed.emplace_back(c->value.string.chars, c->value.string.length); });
  std::sort(names.begin(), names.end());  // std::string compares chars as unsigned
  EXPECT_EQ(listed, names);
  table.end_translation();
}

// A long list is sorted by keys of the names' first sixteen bytes: names
// of generated functions share their prefix and differ in a number, others
// share all sixteen bytes or end inside them, and bytes past 0x7F sit
// inside and past the key. The order is the names' bytes whether the keys
// can be had or their memory runs out (the list is then sorted in place).
TEST(CalledProcedures, ALongListIsSortedByTheNamesBytesWithOrWithoutRoomForKeys) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("make_fn%" + std::to_string(i) + "@(x)x+" + std::to_string(i % 7));
  for (const char* n : {"abcdefghijklmnop", "abcdefghijklmnopq", "abcdefghijklmnop\xc3", "abcdefghijklmno",
                        "abcdefghijklmnoq", "abcdefgh", "abcdefg\xc3\xa9", "abcdefgha", "a", "make_fn", "make_fn%",
                        "make_fn%1", "\xc3\xa9t", "z"}) {
    names.emplace_back(n);
  }
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());  // std::string compares chars as unsigned
  for (const bool keys_fail : {false, true}) {
    translation_world<char> w;
    mir_called_procedures& table = w.context->called_procedures;
    // Recorded in an order unlike the names', with every prefix of a number after the longer ones.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      _constant* procedure = mir_procedure_name_constant(w.context, it->c_str());
      table.record(procedure);
      w.drop(procedure);
    }
    if (keys_fail) ut_mem_fail_nth(w.memory, 1);
    table.sort_by_name();
    ut_mem_fail_nth(w.memory, 0);
    std::vector<std::string> listed;
    table.for_each([&](const _constant* c) { listed.emplace_back(c->value.string.chars, c->value.string.length); });
    EXPECT_EQ(listed, expected) << (keys_fail ? "sorted in place" : "sorted by keys");
    // Sorted again in place, by the heads the first sort left in the list.
    ut_mem_fail_nth(w.memory, 1);
    table.sort_by_name();
    ut_mem_fail_nth(w.memory, 0);
    listed.clear();
    table.for_each([&](const _constant* c) { listed.emplace_back(c->value.string.chars, c->value.string.length); });
    EXPECT_EQ(listed, expected) << "sorted again in place";
    table.end_translation();
  }
}

// Translations are numbered in 32 bits: where the numbers wrap, a member
// listed long ago under the number that comes round again is not taken for
// listed in the new translation.
TEST(CalledProcedures, AMemberIsListedAgainWhereTheTranslationNumbersWrap) {
  translation_world<char> w;
  mir_called_procedures& table = w.context->called_procedures;
  table.clear();
  const long before = w.live_constants();
  _constant* procedure = mir_procedure_name_constant(w.context, "p");
  table.renumber_translation(1);
  table.record(procedure);
  const std::uint32_t held = procedure->references;
  table.end_translation();
  table.renumber_translation(UINT32_MAX);
  table.end_translation();
  EXPECT_EQ(procedure->references, held - 1) << "the members go where the numbers wrap";
  EXPECT_EQ(table.record(procedure).procedure, procedure);
  EXPECT_EQ(table.count(), 1u);
  table.record(procedure);
  EXPECT_EQ(table.count(), 1u);
  w.drop(procedure);
  table.clear();
  EXPECT_EQ(w.live_constants(), before);
}

// Recording the procedure just recorded is answered without a probe: after
// the list ends, the table is cleared or the translation is renumbered, the
// same procedure recorded at once is still listed (and entered) anew.
TEST(CalledProcedures, TheProcedureJustRecordedIsListedAnewAfterTheListEnds) {
  struct reset_case {
    const char* label;
    void (*reset)(mir_called_procedures&);
    std::uint32_t listed_after;  // renumbering does not end the list
  };
  const reset_case resets[] = {
      {"end", [](mir_called_procedures& t) { t.end_translation(); }, 1},
      {"clear", [](mir_called_procedures& t) { t.clear(); }, 1},
      {"renumber", [](mir_called_procedures& t) { t.renumber_translation(7); }, 2},
  };
  for (const auto& [label, reset, listed_after] : resets) {
    translation_world<char> w;
    mir_called_procedures& table = w.context->called_procedures;
    table.clear();
    const long before = w.live_constants();
    _constant* procedure = mir_procedure_name_constant(w.context, "p");
    EXPECT_EQ(&table.record(procedure), &table.record(procedure)) << label;
    EXPECT_EQ(table.count(), 1u) << label;
    reset(table);
    mir_called_procedure& member = table.record(procedure);
    EXPECT_EQ(member.procedure, procedure) << label;
    EXPECT_EQ(&table.record(procedure), &member) << label;
    EXPECT_EQ(table.count(), listed_after) << label;
    w.drop(procedure);
    EXPECT_EQ(w.live_constants(), before + 1) << label << ": the table holds the procedure";
    table.clear();
    EXPECT_EQ(w.live_constants(), before) << label;
  }
}

template <class T>
bool known_function(void*, void*, const T* name) {
  const std::string n = m_parser::to_cstring<T>(name).get();
  return n == "disp" || n == "h";
}

// Translates `source` as the file f.m; the printed IR and called names.
template <class T>
std::pair<std::string, std::vector<std::string>> translate(translation_world<T>& w, const std::string& source) {
  m2irtest::translation_outputs<T> t(w);
  const std::basic_string<T> text = mfetest::widen<T>(source);
  const std::basic_string<T> file = mfetest::widen<T>("f.m");
  t.term = convert_M_to_IR<T>(&t.is_script, &t.result_variable, &t.position_count, &t.positions, &t.pragma_count,
                              &t.pragmas, &t.called_count, &t.called, &t.tree, w.context, w.name("f"), file.c_str(),
                              reinterpret_cast<const mir_source_unit<T>*>(text.c_str()), text.size(), 0, 0, nullptr,
                              nullptr, &known_function<T>, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                              false);
  return {w.print(t.term), t.called_names()};
}

// What the translations of a context keep for the next (name texts,
// procedure and function constants) changes nothing a later translation
// gives: the same IR and the same called names as in a fresh context, when
// an earlier file used the same names in other roles.
template <class T>
void later_translation_gives_what_a_fresh_one_does() {
  const std::string file = "function f\nx = 1;\ny = g(x) + h;\ndisp(y)\nq = k;\nend\n";
  const std::string other = "function f\ng = 2;\nh(g)\nz = k(1) + disp + m(3);\nx = q;\nend\n";
  translation_world<T> fresh;
  const auto alone = translate(fresh, file);
  translation_world<T> w;
  translate(w, file);
  translate(w, other);
  EXPECT_EQ(translate(w, file), alone);
  EXPECT_EQ(alone.second, (std::vector<std::string>{"disp", "g", "h", "k", "plus"}));
}

TEST(CalledProcedures, ALaterTranslationGivesWhatAFreshContextGives) {
  later_translation_gives_what_a_fresh_one_does<char>();
  later_translation_gives_what_a_fresh_one_does<char16_t>();
}

}  // namespace
