#include "m2ir/called_procedures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <ir/ir_constants.h>

#include "m2ir/procedure_constants.h"
#include "tests/m2ir/translation_world.h"

namespace {

using m2irtest::translation_world;


// Many procedures, so that the table grows several times while members
// hold function constants: every member is found again, once each, and
// emptying leaves no reference behind.
TEST(CalledProcedures, MembersSurviveGrowthAndEmptyingReleasesThem) {
  translation_world<char> w;
  mir_called_procedures& table = w.context->called_procedures;
  table.empty();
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
  std::multiset<const _constant*> seen;
  table.for_each([&](const _constant* c) { seen.insert(c); });
  EXPECT_EQ(seen, std::multiset<const _constant*>(procedures.begin(), procedures.end()));

  table.empty();
  EXPECT_EQ(table.count(), 0u);
  EXPECT_EQ(w.live_constants(), before);
  // Usable again after emptying.
  _constant* again = mir_procedure_name_constant(w.context, "g");
  EXPECT_EQ(table.record(again).procedure, again);
  w.drop(again);
  EXPECT_EQ(table.count(), 1u);
}

}  // namespace
