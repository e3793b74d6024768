// Failures at every point of a class file's processing: a refusal of the
// class object system at each of its calls, and an allocation failing at
// each allocation. Each must end the parse with its error and leave no
// memory, name id, string record or allocation-list context behind.

#include <new>
#include <string>

#include <utility/ut_memory.h>

#include "tests/classdef/class_fixture.h"
#include "tests/frontend/text/failing_new.h"

namespace cdtest {
namespace {

// A class file that reaches every kind of call. (No `~` argument: each
// would intern a name of its own in every parse, which the allocation walk
// would count as left behind.)
const char* const kRichClass =
    "classdef (Sealed, Hidden = false) Foo < Base & pkg.Other\n"
    "  properties (SetAccess = private)\n    a = [1 2]\n    b@double\n  end\n"
    "  events (ListenAccess = public)\n    Changed\n  end\n"
    "  enumeration\n    Red (1)\n  end\n"
    "  methods (Hidden)\n"
    "    function obj = Foo(x)\n      obj = obj@Base(x);\n      if x, return, end\n    end\n"
    "    function r = step(obj, v@double)\n      r = step@Base(obj, v);\n    end\n"
    "    function v = get.a(obj)\n      v = obj.a;\n    end\n"
    "    r = external(obj, y)\n"
    "  end\n"
    "end\n"
    "function helper()\nend\n";

template <class T>
class Failures : public ClassTest<T> {};
TYPED_TEST_SUITE(Failures, Widths);

TYPED_TEST(Failures, ARefusalAtEachCall) {
  ASSERT_NE(this->run(kRichClass), nullptr) << this->error_place(kRichClass) << " " << this->raised_id;
  const std::size_t count = kobs::fake::calls().size();
  ASSERT_GT(count, 20u);
  for (std::size_t n = 1; n <= count; ++n) {
    this->plan = [n] { kobs::fake::fail_nth(static_cast<int>(n), "demo:injected", u"injected"); };
    EXPECT_EQ(this->run(kRichClass), nullptr) << n;
    EXPECT_EQ(this->raised_id, "demo:injected") << n;
    EXPECT_EQ(this->pending_name(), "m_bad_kobs") << n;
    // Reported inside the class (the synthesised parts at the parser's
    // place, past the class's `end`).
    EXPECT_LT(this->p->full_error_position(), std::string(kRichClass).size()) << n;
    EXPECT_EQ(kobs::fake::calls().size(), n) << "nothing is called after the refusal";
    EXPECT_EQ(mfehost::array::alloc_list_depth(), 0u) << n;
    // Only the parser's class id may still hold a name.
    EXPECT_LE(kobs::COSDictionary::live_items(), 1) << n;
  }
  this->plan = nullptr;
  EXPECT_NE(this->run(kRichClass), nullptr);
}

// The parse-tree allocator's blocks come from the parser's memory context:
// a class file big enough to need several of them, with each block request
// failing in turn.
TYPED_TEST(Failures, AFailingNodeBlockAtEachRequest) {
  std::string source = "classdef Foo < Base\n  methods\n";
  for (int i = 0; i < 60; ++i) {
    source += "    function r = m" + std::to_string(i) + "(obj, x)\n      r = m" + std::to_string(i) +
              "@Base(obj, [x x; x x]);\n    end\n";
  }
  source += "  end\nend\n";
  ASSERT_NE(this->run(source), nullptr);
  const long before = ut_mem_allocation_count(this->memory);
  ASSERT_NE(this->run(source), nullptr);
  const long requests = ut_mem_allocation_count(this->memory) - before;
  ASSERT_GT(requests, 3);
  for (long n = 1; n <= requests; ++n) {
    ut_mem_fail_nth(this->memory, n);
    EXPECT_EQ(this->run(source), nullptr) << n;
    EXPECT_EQ(this->raised_id, "ORVANT:legacy_two_part:nomem") << n;
    EXPECT_EQ(mfehost::array::alloc_list_depth(), 0u) << n;
  }
  ut_mem_fail_nth(this->memory, 0);
}

// Every allocation of the standard allocator during a class file's parse
// failing in turn: the parse ends by the failure, and nothing it allocated
// stays behind. (The lexer keeps per-text state until the next text, so
// the count is taken after a good parse each time; the stand-in's log and
// open classes are reset after each parse.)
TYPED_TEST(Failures, AFailingAllocationAtEachPoint) {
  const auto parse_once = [&] {
    try {
      this->parse(kRichClass, 0, "/work/Foo.m");
    } catch (...) {
      kobs::fake::reset();
      throw;
    }
    kobs::fake::reset();
  };
  parse_once();  // fills the caches that live for the process
  int points = 0;
  for (long n = 1; n <= 20000; ++n) {
    const long before = failing_new::live_blocks();
    bool failed = false;
    failing_new::fail_nth(n);
    try {
      parse_once();
    } catch (const std::bad_alloc&) {
      failed = true;
    } catch (const fl::except::IUserException& e) {
      // Out of memory inside the host raises its own error.
      failed = true;
      EXPECT_EQ(e.GetID(), "ORVANT:legacy_two_part:nomem") << n;
    }
    failing_new::disarm();
    if (!failed) break;
    ++points;
    parse_once();
    EXPECT_EQ(failing_new::live_blocks(), before) << "blocks left behind when allocation " << n << " failed";
    EXPECT_EQ(mfehost::array::alloc_list_depth(), 0u) << n;
  }
  EXPECT_GT(points, 50);
}

}  // namespace
}  // namespace cdtest
