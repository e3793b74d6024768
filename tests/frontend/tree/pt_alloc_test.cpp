#include "frontend/tree/pt_alloc.h"

#include <limits>
#include <vector>

#include "tests/frontend/tree/tree_fixture.h"

namespace {

using pttest::expect_nomem;
using Alloc = PTALLOC_T<char>;
using Node = _M_parse_tree_T<char>;

class PtAllocTest : public pttest::MemoryTest {};

// Writes every node of a run, so that ASan catches a run longer than its chunk.
void touch(Node* p, int n) {
  for (int i = 0; i < n; ++i) p[i].set_tag(kPtLeaf);
}

TEST_F(PtAllocTest, NewbornHoldsOneDirectoryAndOneChunk) {
  Alloc a(memory);
  EXPECT_EQ(ut_mem_live_blocks(memory), 2);
  EXPECT_EQ(a.chunk_index_in_directory(), 0);
  EXPECT_EQ(a.used_in_chunk(), 0);
  EXPECT_EQ(a.chunk_capacity(), 1000);
  ASSERT_NE(a.newest_directory(), nullptr);
  EXPECT_EQ(a.newest_directory()[0], nullptr);
}

TEST_F(PtAllocTest, SingleNodesComeFromTheFirstChunkUntilItWouldFill) {
  Alloc a(memory);
  Node* first = a.alloc(1);
  for (int i = 1; i < 999; ++i) ASSERT_EQ(a.alloc(1), first + i) << i;
  EXPECT_EQ(ut_mem_live_blocks(memory), 2);
  // used + 1 would equal the capacity: the 1000th request opens a new chunk.
  Node* next = a.alloc(1);
  EXPECT_NE(next, first + 999);
  EXPECT_EQ(a.chunk_index_in_directory(), 1);
  EXPECT_EQ(a.used_in_chunk(), 1);
  EXPECT_EQ(ut_mem_live_blocks(memory), 3);
}

// Only the newest allocation grows, and only while the chunk has room as
// alloc counts it (a request that would fill the chunk exactly is refused).
TEST_F(PtAllocTest, ExtendGrowsOnlyTheNewestAllocationWhileTheChunkHasRoom) {
  Alloc a(memory);
  Node* p = a.alloc(3);
  EXPECT_TRUE(a.extend(p + 3, 2));
  touch(p, 5);
  EXPECT_EQ(a.used_in_chunk(), 5);
  EXPECT_FALSE(a.extend(p + 3, 1));  // no longer the end
  Node* q = a.alloc(1);
  EXPECT_EQ(q, p + 5);
  EXPECT_FALSE(a.extend(p + 5, 1));
  EXPECT_FALSE(a.extend(q + 1, -1));
  EXPECT_FALSE(a.extend(nullptr, 1));
  EXPECT_EQ(a.used_in_chunk(), 6);
  const int room = a.chunk_capacity() - a.used_in_chunk();
  EXPECT_FALSE(a.extend(q + 1, room));
  ASSERT_TRUE(a.extend(q + 1, room - 1));
  touch(q + 1, room - 1);
  EXPECT_FALSE(a.extend(p + a.used_in_chunk(), 1));
  // The next node comes from a new chunk; the end of the old one is stale.
  Node* r = a.alloc(1);
  EXPECT_EQ(a.chunk_index_in_directory(), 1);
  EXPECT_FALSE(a.extend(p + 999, 1));
  EXPECT_TRUE(a.extend(r + 1, 1));
}

TEST_F(PtAllocTest, LargeRequestsGetAChunkOfTheirOwnSize) {
  Alloc a(memory);
  for (int n : {1000, 1001, 2500}) {
    Node* p = a.alloc(n);
    touch(p, n);
    EXPECT_EQ(a.chunk_capacity(), n);
    EXPECT_EQ(a.used_in_chunk(), n);
  }
  // The chunk is exactly full, so even one node opens another.
  int index = a.chunk_index_in_directory();
  a.alloc(1);
  EXPECT_EQ(a.chunk_index_in_directory(), index + 1);
  EXPECT_EQ(a.chunk_capacity(), 1000);
}

TEST_F(PtAllocTest, ZeroAndNegativeRequests) {
  Alloc a(memory);
  EXPECT_NE(a.alloc(0), nullptr);
  EXPECT_EQ(a.used_in_chunk(), 0);
  // The room is counted in bytes: no negative count may wrap into a fit.
  Node* p = a.alloc(1);
  for (int n : {-1, -2, -1000, -(1 << 26), -(1 << 30), std::numeric_limits<int>::min()}) {
    EXPECT_EQ(a.alloc(n), nullptr) << n;
    EXPECT_FALSE(a.extend(p + 1, n)) << n;
    EXPECT_EQ(a.used_in_chunk(), 1) << n;
    EXPECT_EQ(a.chunk_index_in_directory(), 0) << n;
  }
}

TEST_F(PtAllocTest, FullDirectoryLinksToANewOneAndResetReleasesBoth) {
  Alloc a(memory);
  void* const* first_directory = a.newest_directory();
  // Every request of 1000 nodes opens a chunk: 499 more fill the directory.
  for (int i = 0; i < 499; ++i) a.alloc(1000);
  EXPECT_EQ(a.chunk_index_in_directory(), 499);
  EXPECT_EQ(a.newest_directory(), first_directory);
  touch(a.alloc(1000), 1000);
  EXPECT_NE(a.newest_directory(), first_directory);
  EXPECT_EQ(a.newest_directory()[0], first_directory);
  EXPECT_EQ(a.chunk_index_in_directory(), 0);
  EXPECT_EQ(ut_mem_live_blocks(memory), 2 + 501);

  a.reset();
  EXPECT_EQ(ut_mem_live_blocks(memory), 2);
  EXPECT_EQ(a.newest_directory()[0], nullptr);
  EXPECT_EQ(a.chunk_index_in_directory(), 0);
  EXPECT_EQ(a.used_in_chunk(), 0);
  EXPECT_EQ(a.chunk_capacity(), 1000);
}

// Reset keeps the directory and chunk that the previous reset made and
// releases the rest; whatever the allocator went through, the state after a
// reset is one directory with one empty 1000-node chunk that serves 999
// nodes, and nothing is left behind.
TEST_F(PtAllocTest, ResetKeepsItsOwnFirstChunkAndReleasesTheRest) {
  Alloc a(memory);
  Node* const first = a.alloc(1);
  void* const* const directory = a.newest_directory();
  struct Case {
    const char* what;
    void (*before)(Alloc&);
    bool keeps;  // the first chunk and directory survive the reset
  } cases[] = {
      {"nothing allocated", [](Alloc&) {}, true},
      {"chunks of one directory", [](Alloc& x) { for (int i = 0; i < 30; ++i) x.alloc(700); }, true},
      {"a second directory", [](Alloc& x) { for (int i = 0; i < 520; ++i) x.alloc(1000); }, true},
      {"make_block", [](Alloc& x) { x.make_block(); x.alloc(5); }, true},
      {"clean, then a large first request", [](Alloc& x) { x.clean(); x.alloc(5000); }, false},
  };
  for (const Case& c : cases) {
    c.before(a);
    a.reset();
    EXPECT_EQ(ut_mem_live_blocks(memory), 2) << c.what;
    ASSERT_NE(a.newest_directory(), nullptr) << c.what;
    EXPECT_EQ(a.newest_directory()[0], nullptr) << c.what;
    EXPECT_EQ(a.newest_directory()[2], nullptr) << c.what;
    EXPECT_EQ(a.chunk_index_in_directory(), 0) << c.what;
    EXPECT_EQ(a.used_in_chunk(), 0) << c.what;
    EXPECT_EQ(a.chunk_capacity(), 1000) << c.what;
    if (c.keeps) {
      EXPECT_EQ(a.newest_directory(), directory) << c.what;
      EXPECT_EQ(a.newest_directory()[1], static_cast<void*>(first)) << c.what;
    }
    Node* run = a.alloc(999);
    touch(run, 999);
    EXPECT_EQ(static_cast<void*>(run), a.newest_directory()[1]) << c.what;
    EXPECT_EQ(a.chunk_index_in_directory(), 0) << c.what;
    a.reset();
  }
}

TEST_F(PtAllocTest, MakeBlockAndClean) {
  Alloc a(memory);
  void* const* old = a.newest_directory();
  a.make_block();
  EXPECT_EQ(a.newest_directory()[0], old);
  EXPECT_EQ(a.newest_directory()[1], nullptr);
  a.alloc(5);
  EXPECT_NE(a.newest_directory()[1], nullptr);
  EXPECT_EQ(a.chunk_index_in_directory(), 0);
  EXPECT_EQ(ut_mem_live_blocks(memory), 4);

  a.clean();
  EXPECT_EQ(a.newest_directory(), nullptr);
  EXPECT_EQ(ut_mem_live_blocks(memory), 0);
  // An allocator left without a directory makes one when asked for nodes.
  touch(a.alloc(3), 3);
  EXPECT_EQ(ut_mem_live_blocks(memory), 2);
  a.clean();
  a.clean();
  EXPECT_EQ(ut_mem_live_blocks(memory), 0);
}

TEST_F(PtAllocTest, ConstructionFailureLeaksNothing) {
  for (long k : {1, 2}) {
    ut_mem_fail_nth(memory, k);
    expect_nomem([&] { Alloc a(memory); });
    EXPECT_EQ(ut_mem_live_blocks(memory), 0) << k;
  }
}

// A run of requests that opens chunks and directories: 2 blocks at birth,
// then one chunk per request, and a directory after 500 chunks.
void exercise(Alloc& a) {
  for (int i = 0; i < 520; ++i) touch(a.alloc(i % 2 == 0 ? 1000 : 1200), 1000);
  a.make_block();
  touch(a.alloc(7), 7);
  a.reset();
  touch(a.alloc(3), 3);
}

TEST_F(PtAllocTest, FailureAtEachAllocationRaisesNomemAndStaysUsable) {
  long total;
  {
    long before = ut_mem_allocation_count(memory);
    Alloc a(memory);
    exercise(a);
    total = ut_mem_allocation_count(memory) - before;
  }
  ASSERT_GT(total, 500);
  std::vector<long> points;
  for (long k = 1; k <= 12; ++k) points.push_back(k);
  for (long k = total - 30; k <= total; ++k) points.push_back(k);
  for (long k : {250L, 499L, 500L, 501L, 502L, 503L}) points.push_back(k);
  for (long k : points) {
    {
      ut_mem_fail_nth(memory, k);
      try {
        Alloc a(memory);
        expect_nomem([&] { exercise(a); });
        // Still consistent: it serves and releases as before.
        a.reset();
        touch(a.alloc(2000), 2000);
      } catch (const fl::except::IMsgIDException& e) {
        EXPECT_LE(k, 2) << "only the constructor's allocations fail outside exercise";
      }
    }
    ut_mem_fail_nth(memory, 0);
    ASSERT_EQ(ut_mem_live_blocks(memory), 0) << "failure at allocation " << k;
  }
}

TEST_F(PtAllocTest, WorksOverUtf16Nodes) {
  PTALLOC_T<char16_t> a(memory);
  _M_parse_tree_T<char16_t>* p = a.alloc(1500);
  for (int i = 0; i < 1500; ++i) p[i].set_tag(kPtLeaf);
  EXPECT_EQ(a.chunk_capacity(), 1500);
}

}  // namespace
