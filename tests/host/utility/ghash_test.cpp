// The utility library's generic hash tables and hashes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include <fl/except.h>
#include <utility/ut_ghash.h>
#include <utility/ut_memory.h>
#include <utility/ut_word_hash.h>

namespace {

struct Tables : ::testing::Test {
  _memory_context* memory = ut_new_memory_context();
  ~Tables() override {
    EXPECT_EQ(ut_mem_live_blocks(memory), 0);
    ut_delete_memory_context(memory);
  }
};

// A map of 8-byte keys to 8-byte values, as the symbol table is made.
void make_map(ut_ghash_table* t, _memory_context* memory) {
  ut_initialize_ghash_table(t, memory, nullptr, nullptr, nullptr, nullptr, 0.2f, 1.0f, 0, 0, 8, 8, 8, 16, nullptr, 23);
}

TEST_F(Tables, KeysArePresentOnceAndValueCellsStayPut) {
  ut_ghash_table t;
  make_map(&t, memory);
  EXPECT_EQ(ut_ghash_count(&t), 0u);
  EXPECT_EQ(ut_ghash_query_data(&t, &t), nullptr);
  long keys[1000];
  long* first_cell = nullptr;
  for (long k = 0; k < 1000; ++k) {
    keys[k] = k;
    const long* key = &keys[k];
    const long value = 10 * k;
    EXPECT_EQ(ut_ghash_insert(&t, &key, &value), 1);
    if (k == 0) first_cell = static_cast<long*>(ut_ghash_query_data(&t, &key));
  }
  // A second insertion of a key adds nothing and keeps the value.
  const long* key0 = &keys[0];
  const long other = -1;
  EXPECT_EQ(ut_ghash_insert(&t, &key0, &other), 0);
  EXPECT_EQ(ut_ghash_count(&t), 1000u);
  // The table grew many times; the first value cell did not move.
  EXPECT_EQ(ut_ghash_query_data(&t, &key0), first_cell);
  EXPECT_EQ(*first_cell, 0);
  for (long k = 0; k < 1000; k += 2) {
    const long* key = &keys[k];
    ut_ghash_remove_element(&t, &key);
  }
  ut_ghash_remove_element(&t, &key0);  // already gone: nothing
  EXPECT_EQ(ut_ghash_count(&t), 500u);
  for (long k = 0; k < 1000; ++k) {
    const long* key = &keys[k];
    auto* cell = static_cast<long*>(ut_ghash_query_data(&t, &key));
    if (k % 2 == 0) {
      EXPECT_EQ(cell, nullptr);
    } else {
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(*cell, 10 * k);
    }
  }
  // Every entry once from a cursor.
  std::set<const long*> seen;
  ut_ghash_cursor cursor;
  ut_ghash_cursor_init(&t, &cursor);
  void* key = nullptr;
  void* value = nullptr;
  while (ut_ghash_iterate(&t, &cursor, &key, &value) != 0) {
    const long* k = *static_cast<const long* const*>(key);
    EXPECT_TRUE(seen.insert(k).second);
    EXPECT_EQ(*static_cast<long*>(value), 10 * *k);
  }
  EXPECT_EQ(seen.size(), 500u);
  ut_ghash_empty(&t, 0);
  EXPECT_EQ(ut_ghash_count(&t), 0u);
  EXPECT_EQ(ut_ghash_insert(&t, &key0, &other), 1);  // still usable
  ut_clear_ghash_table(&t);
  EXPECT_EQ(ut_ghash_count(&t), 0u);
  ut_clear_ghash_table(&t);  // twice is harmless
}

// The table shapes the inline forms read differently from the library: 8-byte
// keys with values, a set, short keys over a bucket count that is no power of
// two, and a hash callback (which they leave to the library) that chains keys
// in few buckets.
struct table_shape {
  const char* name;
  ut_ghash_hash_fn hash;
  std::uint32_t key_size, value_size, initial_buckets;
};
const table_shape kTableShapes[] = {
    {"map", nullptr, 8, 8, 16},
    {"set", nullptr, 8, 0, 8},
    {"short keys, 10 buckets", nullptr, 4, 4, 10},
    {"hash callback",
     [](void*, const void* key) -> std::uint64_t { return *static_cast<const std::uint32_t*>(key) % 7; }, 4, 4, 0},
};

// The inline lookup against the library's, over the table shapes it reads
// differently: 8-byte keys with values, a set, short keys and a bucket
// count that is no power of two, and callbacks (which it leaves to the
// library).
TEST_F(Tables, TheInlineQueryFindsWhatTheLibraryFinds) {
  for (const table_shape& sh : kTableShapes) {
    SCOPED_TRACE(sh.name);
    ut_ghash_table t;
    ut_initialize_ghash_table(&t, memory, sh.hash, nullptr, nullptr, nullptr, 0.5f, 1.0f, 0, 0, sh.key_size,
                              sh.value_size, sh.value_size, sh.initial_buckets, nullptr, 0);
    std::uint64_t probe = 5;
    EXPECT_EQ(ut_ghash_query_data_inline(&t, &probe), nullptr) << "an empty table";
    for (std::uint64_t k = 0; k < 300; k += 3) {
      const std::uint64_t value = k + 1;
      ut_ghash_insert(&t, &k, &value);
    }
    for (std::uint64_t k = 0; k < 310; ++k) {
      void* cell = ut_ghash_query_data(&t, &k);
      ASSERT_EQ(ut_ghash_query_data_inline(&t, &k), cell) << k;
      EXPECT_EQ(cell != nullptr, k % 3 == 0 && k < 300) << k;
    }
    ut_clear_ghash_table(&t);
  }
}

// An insertion of a key known absent and a removal by cell, inline and in
// the library, against the keyed forms: over the shapes the inline forms
// leave to the library (a set, short keys, a hash callback that chains
// keys in few buckets) and from an empty table through growth.
TEST_F(Tables, InsertingAnAbsentKeyAndRemovingByCellKeepTheKeyedTablesEntries) {
  for (const table_shape& sh : kTableShapes) {
    SCOPED_TRACE(sh.name);
    ut_ghash_table keyed, fast;
    for (ut_ghash_table* t : {&keyed, &fast}) {
      ut_initialize_ghash_table(t, memory, sh.hash, nullptr, nullptr, nullptr, 0.2f, 1.0f, 0, 0, sh.key_size,
                                sh.value_size, sh.value_size, sh.initial_buckets, nullptr, 0);
    }
    std::map<std::uint64_t, void*> cells;
    for (std::uint64_t k = 1; k <= 200; ++k) {
      const std::uint64_t value = k * 3;
      ut_ghash_insert(&keyed, &k, &value);
      void* cell = k % 2 == 0 ? ut_ghash_insert_absent_inline(&fast, &k, &value)
                              : ut_ghash_insert_absent(&fast, &k, k % 3 == 0 ? nullptr : &value);
      ASSERT_EQ(cell, ut_ghash_query_data(&fast, &k)) << k;
      if (sh.value_size != 0) {
        std::uint64_t stored = 0;
        std::memcpy(&stored, cell, sh.value_size);
        EXPECT_EQ(stored, k % 2 != 0 && k % 3 == 0 ? 0 : value) << k;
      }
      cells[k] = cell;
    }
    ASSERT_EQ(ut_ghash_count(&fast), ut_ghash_count(&keyed));
    // Every third key goes by its cell, in both forms, so that entries at
    // the head, inside and at the end of chains go.
    for (std::uint64_t k = 3; k <= 200; k += 3) {
      ut_ghash_remove_element(&keyed, &k);
      if (k % 2 == 0) {
        ut_ghash_remove_cell_inline(&fast, cells[k]);
      } else {
        ut_ghash_remove_cell(&fast, cells[k]);
      }
    }
    ut_ghash_remove_cell(&fast, nullptr);
    ut_ghash_remove_cell_inline(&fast, nullptr);
    EXPECT_EQ(ut_ghash_count(&fast), ut_ghash_count(&keyed));
    for (std::uint64_t k = 0; k <= 201; ++k) {
      void* cell = ut_ghash_query_data(&fast, &k);
      EXPECT_EQ(cell != nullptr, ut_ghash_query_data(&keyed, &k) != nullptr) << k;
      if (cell != nullptr) {
        EXPECT_EQ(cell, cells[k]) << "a cell that stayed did not move: " << k;
      }
    }
    ut_clear_ghash_table(&keyed);
    ut_clear_ghash_table(&fast);
  }
}

// A key inserted as absent while present: the new entry hides the old one
// until it is removed by its cell, and the old one is found again.
TEST_F(Tables, AKeyInsertedAsAbsentWhilePresentHidesTheOldEntryUntilRemoved) {
  ut_ghash_table t;
  make_map(&t, memory);
  const long first = 1, second = 2;
  const long* key = &first;
  void* old_cell = ut_ghash_insert_absent_inline(&t, &key, &first);
  void* new_cell = ut_ghash_insert_absent_inline(&t, &key, &second);
  EXPECT_EQ(ut_ghash_count(&t), 2u);
  EXPECT_EQ(ut_ghash_query_data_inline(&t, &key), new_cell);
  ut_ghash_remove_cell_inline(&t, new_cell);
  EXPECT_EQ(ut_ghash_query_data_inline(&t, &key), old_cell);
  EXPECT_EQ(*static_cast<long*>(old_cell), 1);
  ut_ghash_remove_cell_inline(&t, old_cell);
  EXPECT_EQ(ut_ghash_count(&t), 0u);
  EXPECT_EQ(ut_ghash_query_data_inline(&t, &key), nullptr);
  ut_clear_ghash_table(&t);
}

// A set whose key-copy and key-delete callbacks count references, as the
// called-procedure set holds constants.
struct counted {
  int references = 0;
};
void copy_key(void* user, void* destination, const void* source) {
  ++*static_cast<int*>(user);
  ++(*static_cast<counted* const*>(source))->references;
  std::memcpy(destination, source, sizeof(counted*));
}
void delete_key(void* user, void* cell) {
  --*static_cast<int*>(user);
  --(*static_cast<counted**>(cell))->references;
}

TEST_F(Tables, ASetTakesAndReleasesItsKeysThroughItsCallbacks) {
  int held = 0;
  ut_ghash_table t;
  ut_initialize_ghash_table(&t, memory, nullptr, nullptr, copy_key, delete_key, 0.25f, 1.0f, 0, 0, 8, 0, 0, 8, &held,
                            13);
  counted a, b;
  counted* pa = &a;
  counted* pb = &b;
  EXPECT_EQ(ut_ghash_insert(&t, &pa, nullptr), 1);
  EXPECT_EQ(ut_ghash_insert(&t, &pa, nullptr), 0);
  EXPECT_EQ(ut_ghash_insert(&t, &pb, nullptr), 1);
  EXPECT_EQ(a.references, 1);
  EXPECT_EQ(held, 2);
  EXPECT_EQ(*static_cast<counted**>(ut_ghash_query_data(&t, &pa)), &a);
  ut_ghash_remove_element(&t, &pa);
  EXPECT_EQ(a.references, 0);
  // The forms for a key known absent and for a removal by cell use the
  // callbacks too.
  void* cell = ut_ghash_insert_absent_inline(&t, &pa, nullptr);
  EXPECT_EQ(a.references, 1);
  EXPECT_EQ(cell, ut_ghash_query_data(&t, &pa));
  ut_ghash_remove_cell_inline(&t, cell);
  EXPECT_EQ(a.references, 0);
  EXPECT_EQ(held, 1);
  ut_clear_ghash_table(&t);
  EXPECT_EQ(b.references, 0);
  EXPECT_EQ(held, 0);
}

std::uint64_t hash_text(void*, const void* key) {
  return std::hash<std::string>()(*static_cast<const char* const*>(key));
}
int compare_text(void*, const void* a, const void* b) {
  return std::strcmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

TEST_F(Tables, KeysCompareThroughTheCallbacksGiven) {
  ut_ghash_table t;
  ut_initialize_ghash_table(&t, memory, hash_text, compare_text, nullptr, nullptr, 0.75f, 0.5f, 0, 0, 8, 4, 4, 0,
                            nullptr, 0);
  const char* one = "one";
  std::string copy = "one";
  const char* same = copy.c_str();
  const int value = 7;
  EXPECT_EQ(ut_ghash_insert(&t, &one, &value), 1);
  EXPECT_EQ(ut_ghash_insert(&t, &same, &value), 0) << "equal texts are one key";
  ASSERT_NE(ut_ghash_query_data(&t, &same), nullptr);
  EXPECT_EQ(*static_cast<int*>(ut_ghash_query_data(&t, &same)), 7);
  ut_clear_ghash_table(&t);
}

TEST_F(Tables, AFailedInsertionRaisesAndLeavesTheTableAsItWas) {
  ut_ghash_table t;
  make_map(&t, memory);
  long keys[64];
  int failures = 0;
  for (long k = 0; k < 64; ++k) {
    keys[k] = k;
    const long* key = &keys[k];
    const std::uint32_t before = ut_ghash_count(&t);
    ut_mem_fail_nth(memory, 1);
    try {
      ut_ghash_insert(&t, &key, &k);
    } catch (const fl::except::IMsgIDException&) {
      ++failures;
      EXPECT_EQ(ut_ghash_query_data(&t, &key), nullptr);
      EXPECT_EQ(ut_ghash_count(&t), before);
    }
    ut_mem_fail_nth(memory, 0);
    if (ut_ghash_query_data(&t, &key) == nullptr) ut_ghash_insert(&t, &key, &k);
    EXPECT_EQ(ut_ghash_count(&t), static_cast<std::uint32_t>(k + 1));
  }
  EXPECT_GT(failures, 0);
  ut_clear_ghash_table(&t);
}

// The bucket array doubles exactly when one more entry would pass the
// maximum load, for loads below, at and above one entry per bucket.
TEST_F(Tables, TheBucketArrayGrowsWhenOneMoreEntryWouldPassTheMaximumLoad) {
  for (float load : {0.2f, 0.75f, 1.0f, 2.5f}) {
    ut_ghash_table t;
    ut_initialize_ghash_table(&t, memory, nullptr, nullptr, nullptr, nullptr, load, 1.0f, 0, 0, 8, 8, 8, 4, nullptr,
                              0);
    for (std::uint64_t key = 1; key <= 300; ++key) {
      std::uint32_t expected = t.bucket_count == 0 ? 4 : t.bucket_count;
      if (t.bucket_count != 0 && static_cast<double>(t.count + 1) > static_cast<double>(load) * t.bucket_count) {
        expected *= 2;
      }
      ASSERT_EQ(ut_ghash_insert(&t, &key, &key), 1);
      ASSERT_EQ(t.bucket_count, expected) << "load " << load << ", entry " << key;
    }
    ut_clear_ghash_table(&t);
  }
}

// The word hash reads the last bytes of a text as a copy of them into a
// zeroed word would, whatever the length and the alignment of the text.
TEST(Hashes, TheWordHashReadsEveryLengthAsWholeWordsAndAZeroPaddedTail) {
  auto reference = [](std::uint64_t state, const unsigned char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, b + i, n - i < 8 ? n - i : 8);
      state = (state ^ word) * kUtWordHashMultiplier;
      state ^= state >> 29;
    }
    return state;
  };
  unsigned char bytes[40];
  for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(0x81 + 7 * i);
  for (std::size_t offset : {0u, 1u, 3u}) {
    for (std::size_t n = 0; n <= 24; ++n) {
      EXPECT_EQ(ut_hash_words(12345, bytes + offset, n), reference(12345, bytes + offset, n))
          << "offset " << offset << ", length " << n;
    }
  }
}

TEST(Hashes, AreTheSameEverywhereAndHonourTheSeed) {
  EXPECT_EQ(ut_hash_n_bytes(0, 0, ""), 2166136261u);
  EXPECT_EQ(ut_hash_n_bytes(0, 1, "a"), 0xe40c292cu);
  EXPECT_EQ(ut_hash_string("a", 0), 0xe40c292cu);
  EXPECT_NE(ut_hash_string("a", 1), ut_hash_string("a", 0));
  EXPECT_EQ(ut_hash_string("foo", ut_hash_string("bar", 0)), ut_hash_string("foo", ut_hash_string("bar", 0)));
  EXPECT_EQ(ut_hash_string(nullptr, 5), ut_hash_n_bytes(5, 0, ""));
}

}  // namespace
