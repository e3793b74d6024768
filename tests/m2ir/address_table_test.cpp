#include "m2ir/address_table.h"

#include <gtest/gtest.h>

#include <fl/except.h>

#include <cstdint>
#include <map>
#include <vector>

#include "tests/m2ir/translation_world.h"

namespace {

struct entry {
  const int* key;
  std::int64_t value;
};

struct address_keys {
  static const int* key(const entry& e) { return e.key; }
  static std::uint32_t hash(const int* key) { return mir_address_hash(key); }
};
// Every key in one probe chain, which wraps round the end of the slots.
struct one_chain {
  static const int* key(const entry& e) { return e.key; }
  static std::uint32_t hash(const int*) { return 0xFFFFFFFFu; }
};

// Keys placed by the table's size: spread while it is small, all in one
// chain once it has grown, so that growth moves every member to another
// home.
struct placed_by_size {
  static const int* key(const entry& e) { return e.key; }
  static std::uint32_t slot_of(const int* key, std::uint32_t slot_count) {
    return slot_count <= 256 ? mir_address_hash(key) : 7;
  }
};

template <class Traits>
class AddressTableTest : public ::testing::Test {
 protected:
  AddressTableTest() { table.init(memory); }
  ~AddressTableTest() override {
    table.clear([](entry&) {});
    EXPECT_EQ(ut_mem_live_blocks(memory), 0);
    ut_delete_memory_context(memory);
  }
  // Every key of `keys[0, n)` finds its own member, lying within one cache
  // line; the rest find none.
  void expect_members(std::size_t n) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      entry* e = table.find(&keys[i]);
      if (i >= n) {
        EXPECT_EQ(e, nullptr) << i;
        continue;
      }
      ASSERT_NE(e, nullptr) << i;
      EXPECT_EQ(e->key, &keys[i]);
      EXPECT_EQ(e->value, static_cast<std::int64_t>(i));
      const auto at = reinterpret_cast<std::uintptr_t>(e);
      EXPECT_LE(at % 64 + sizeof(entry), 64u) << i;
    }
    EXPECT_EQ(table.count(), n);
  }

  _memory_context* memory = ut_new_memory_context();
  mir_address_table<entry, Traits> table;
  std::vector<int> keys = std::vector<int>(300);
};

using Hashes = ::testing::Types<address_keys, one_chain, placed_by_size>;
TYPED_TEST_SUITE(AddressTableTest, Hashes);

TYPED_TEST(AddressTableTest, MembersAreFoundThroughGrowthAndEmptying) {
  EXPECT_EQ(this->table.find(&this->keys[0]), nullptr) << "no storage yet";
  for (std::size_t i = 0; i < 200; ++i) this->table.insert({&this->keys[i], static_cast<std::int64_t>(i)});
  this->expect_members(200);
  EXPECT_GE(this->table.slot_count(), 2 * 200u) << "at most half full";

  // Emptying releases each member once; storage within the bound is kept.
  std::map<const int*, int> released;
  const std::uint32_t slots = this->table.slot_count();
  this->table.empty([&](entry& e) { ++released[e.key]; }, slots);
  EXPECT_EQ(released.size(), 200u);
  for (const auto& [key, times] : released) EXPECT_EQ(times, 1) << key - this->keys.data();
  EXPECT_EQ(this->table.slot_count(), slots);
  this->expect_members(0);
  for (std::size_t i = 0; i < 300; ++i) this->table.insert({&this->keys[i], static_cast<std::int64_t>(i)});
  this->expect_members(300);

  // Storage past the bound is given back, and made again when needed.
  this->table.empty([](entry&) {}, 64);
  EXPECT_EQ(this->table.slot_count(), 0u);
  EXPECT_EQ(ut_mem_live_blocks(this->memory), 0);
  this->expect_members(0);
  this->table.insert({&this->keys[0], 0});
  this->expect_members(1);
}

TYPED_TEST(AddressTableTest, RunningOutOfMemoryWhenGrowingLeavesTheTableAsItWas) {
  // Filled up to the point where the next insertion grows the slots.
  std::size_t n = 0;
  do {
    this->table.insert({&this->keys[n], static_cast<std::int64_t>(n)});
    ++n;
  } while (!this->table.full());
  const std::uint32_t slots = this->table.slot_count();
  const long blocks = ut_mem_live_blocks(this->memory);
  ut_mem_fail_nth(this->memory, 1);
  try {
    this->table.insert({&this->keys[n], static_cast<std::int64_t>(n)});
    ADD_FAILURE() << "the growth did not fail";
  } catch (const fl::except::IMsgIDException& e) {
    EXPECT_EQ(e.GetID(), m2irtest::id_of("nomem"));
  }
  EXPECT_EQ(ut_mem_live_blocks(this->memory), blocks);
  EXPECT_EQ(this->table.slot_count(), slots);
  this->expect_members(n);
  this->table.insert({&this->keys[n], static_cast<std::int64_t>(n)});
  this->expect_members(n + 1);
}

}  // namespace
