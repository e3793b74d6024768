// Scope guards and the owners of partly built terms: each releases what it
// holds exactly once, also when an exception passes.
#include <gtest/gtest.h>

#include <stdexcept>

#include <fl/except.h>
#include <fl/scope_guard.h>
#include <ir/ir_term.h>

#include "m2ir/protected_terms.h"
#include "m2ir/term_support.h"
#include "tests/m2ir/translation_world.h"

namespace {

using m2irtest::translation_world;

TEST(ScopeGuard, RunsItsCleanupOnceOrNever) {
  int runs = 0;
  {
    fl::util::scope_guard g([&] { ++runs; });
    g.invoke();
    EXPECT_EQ(runs, 1);
    // The second call does nothing, and neither does the destructor after it, so the count stays
    // at 1.
    g.invoke();
  }
  EXPECT_EQ(runs, 1) << "an invoked guard does not run again";
  {
    fl::util::scope_guard g([&] { ++runs; });
    g.cancel();
  }
  EXPECT_EQ(runs, 1) << "a cancelled guard never runs";
  try {
    fl::util::scope_guard g([&] { ++runs; });
    // Unwinding destroys the guard, which is still active, so its cleanup runs before the handler
    // is entered.
    throw std::runtime_error("passing");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(runs, 2) << "an exception passing runs the cleanup";
}

TEST(ScopeGuard, ACleanupThatThrowsLeavesInvokeButNotTheDestructor) {
  int runs = 0;
  auto throwing = [&] {
    ++runs;
    throw std::runtime_error("cleanup");
  };
  {
    fl::util::scope_guard g(throwing);
    // The exception reaches the caller of invoke(), but the guard counts as run from then on.
    EXPECT_THROW(g.invoke(), std::runtime_error);
  }
  EXPECT_EQ(runs, 1) << "it does not run again at destruction";
  // A destructor is noexcept unless declared otherwise, so the guard has to catch what its cleanup
  // throws; letting it out would end the program.
  EXPECT_NO_THROW({ fl::util::scope_guard g(throwing); });
  EXPECT_EQ(runs, 2);
}

TEST(ScopeGuard, SmallAndLargeCallbacksRunOnceAndMoveWithTheGuard) {
  int runs = 0;
  struct large {
    int* runs;
    // Makes this callback far bigger than the lambda with its single reference, so that guards of
    // both sizes are moved and cancelled.
    char padding[200];
    void operator()() const { ++*runs; }
  };
  {
    fl::util::scope_guard small([&runs] { ++runs; });
    fl::util::scope_guard big(large{&runs, {}});
    fl::util::scope_guard moved_small(std::move(small));
    fl::util::scope_guard moved_big(std::move(big));
    // A guard that was moved from can still be asked and is inactive. Four guards therefore leave
    // the block and only two callbacks run.
    EXPECT_FALSE(small.active());
    EXPECT_FALSE(big.active());
    EXPECT_TRUE(moved_small.active());
    EXPECT_TRUE(moved_big.active());
    EXPECT_EQ(runs, 0);
  }
  EXPECT_EQ(runs, 2) << "each callback runs once, from the guard it moved to";
  {
    fl::util::scope_guard big(large{&runs, {}});
    big.cancel();
  }
  EXPECT_EQ(runs, 2) << "a cancelled large callback never runs";
}

TEST(ProtectedTerms, EachOwnerDeletesWhatItStillOwns) {
  translation_world<char> w;
  {
    ProtectedTermVector terms(w.ir());
    terms.push_back(mps_make_int_term(w.common(), 0, 1));
    terms.push_back(mps_make_int_term(w.common(), 0, 2));
  }
  EXPECT_EQ(mps_ir_live_counts(w.ir()).terms, 0);
  term_node* kept = nullptr;
  {
    ProtectedTermVector terms(w.ir());
    terms.push_back(mps_make_int_term(w.common(), 0, 3));
    kept = terms.back();
    // clear() gives the terms up without deleting them, so `kept` can still be printed after the
    // block.
    terms.clear();
  }
  EXPECT_EQ(w.print(kept), "3");
  {
    ProtectTerm owned(w.ir(), mps_make_int_term(w.common(), 0, 4));
    ProtectTerm taken(w.ir(), kept);
    // take() returns the term and ends the ownership, so only the 4 in `owned` is deleted here.
    EXPECT_EQ(taken.take(), kept);
  }
  {
    ProtectTermList owning(w.ir(), 2);
    mps_fill_term_list(w.ir(), &owning.list, mps_make_int_term(w.common(), 0, 5));
    ProtectTermList lending(w.ir(), 1);
    mps_fill_term_list(w.ir(), &lending.list, kept);
    // `kept` has another owner, the test. Without this line the list would delete it at the end of
    // the block.
    lending.owns = false;
  }
  EXPECT_EQ(mps_ir_live_counts(w.ir()).terms, 1) << "only the lent term";
  {
    // Made without room: one left empty, one that takes storage at its first member.
    ProtectTermList empty(w.ir(), 0);
    ProtectTermList grown(w.ir(), 0);
    mps_grow_fill_term_list(w.ir(), &grown.list, mps_make_int_term(w.common(), 0, 6));
    mps_grow_fill_term_list(w.ir(), &grown.list, mps_make_int_term(w.common(), 0, 7));
  }
  EXPECT_EQ(mps_ir_live_counts(w.ir()).terms, 1) << "the grown list's members are deleted";
  w.drop(kept);
  variable_node* v = mps_new_variable(w.ir(), "v");
  {
    ProtectVariableList owning(w.ir(), 1);
    // The list takes over the reference it is given, so the owning lists get a copy, which adds
    // one. The lending list holds `v` without a reference of its own, and the count ends at 1
    // again.
    mps_fill_variable_list(w.ir(), &owning.list, mps_copy_variable(w.ir(), v));
    ProtectVariableList lending(w.ir(), 1);
    mps_fill_variable_list(w.ir(), &lending.list, v);
    lending.owns = false;
    ProtectVariableList grown(w.ir(), 0);
    mps_grow_fill_variable_list(w.ir(), &grown.list, mps_copy_variable(w.ir(), v));
  }
  EXPECT_EQ(v->references, 1u);
  w.drop(v);
}

// Out of memory half way through a build: every owner on the way out
// releases what it still owns and nothing it lent, as at a normal exit;
// and a list whose own storage could not be had leaves nothing.
TEST(ProtectedTerms, AnExceptionPassingReleasesWhatEachOwnerStillOwns) {
  translation_world<char> w;
  variable_node* v = mps_new_variable(w.ir(), "v");
  term_node* lent = mps_make_int_term(w.common(), 0, 9);
  // Builds with every kind of owner, some of them lending, and then fails
  // an allocation when `fail`.
  auto build = [&](bool fail) {
    ProtectedTermVector terms(w.ir());
    terms.push_back(mps_make_int_term(w.common(), 0, 1));
    ProtectTerm owned(w.ir(), mps_make_int_term(w.common(), 0, 2));
    ProtectTerm lending(w.ir(), lent);
    // Ownership is switched off at once, before the next allocation can throw; the same term is
    // lent a second time to the list below.
    lending.owns = false;
    ProtectTermList list(w.ir(), 2);
    mps_fill_term_list(w.ir(), &list.list, mps_make_int_term(w.common(), 0, 3));
    ProtectTermList lent_list(w.ir(), 1);
    mps_fill_term_list(w.ir(), &lent_list.list, lent);
    lent_list.owns = false;
    ProtectVariableList variables(w.ir(), 1);
    mps_fill_variable_list(w.ir(), &variables.list, mps_copy_variable(w.ir(), v));
    mir_term_owner building(w.ir(), mps_make_int_term(w.common(), 0, 4));
    // Armed after all owners are filled, so the next allocation, the reserve below, is the one
    // that fails while each of them holds something.
    if (fail) ut_mem_fail_nth(w.memory, 1);
    terms.reserve(1000);
  };
  build(false);
  // What the IR context's pools keep from the first build stays.
  const long blocks = ut_mem_live_blocks(w.memory);
  try {
    build(true);
    ADD_FAILURE() << "no error";
  } catch (const fl::except::IMsgIDException& e) {
    EXPECT_EQ(e.GetID(), m2irtest::id_of("nomem"));
  }
  // Disarmed before the checks, which may allocate themselves, as printing a term does.
  ut_mem_fail_nth(w.memory, 0);
  const mps_live_counts live = mps_ir_live_counts(w.ir());
  EXPECT_EQ(live.terms, 1) << "only the lent term";
  EXPECT_EQ(v->references, 1u) << "the copy's reference is released";
  EXPECT_EQ(w.print(lent), "9");
  EXPECT_EQ(ut_mem_live_blocks(w.memory), blocks) << "the owners' storage is freed";

  ut_mem_fail_nth(w.memory, 1);
  // A constructor that throws leaves no object, so no destructor runs. Whatever it took before the
  // failure it has to give back itself.
  EXPECT_ANY_THROW(ProtectTermList(w.ir(), 100));
  // Armed again, since the failure set above was used up by the first constructor.
  ut_mem_fail_nth(w.memory, 1);
  EXPECT_ANY_THROW(ProtectVariableList(w.ir(), 100));
  ut_mem_fail_nth(w.memory, 0);
  EXPECT_EQ(ut_mem_live_blocks(w.memory), blocks);
  w.drop(lent);
  w.drop(v);
}

TEST(ProtectedTerms, AVectorGrowsFromTheMemoryContext) {
  translation_world<char> w;
  const long before = ut_mem_live_blocks(w.memory);
  ProtectedTermVector terms(w.ir());
  terms.reserve(8);
  // Room for eight terms comes as a single block.
  EXPECT_EQ(ut_mem_live_blocks(w.memory), before + 1);
  ut_mem_fail_nth(w.memory, 1);
  EXPECT_ANY_THROW(terms.reserve(100));
  // A failed growth leaves the vector as it was, with its old storage and a capacity of 8.
  EXPECT_EQ(terms.capacity(), 8u);
}

}  // namespace
