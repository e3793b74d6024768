// Cost of building parse trees through the tree primitives, as the grammar
// actions do, and of copying and releasing them: statements of the form
// `x = a + b;` gathered into one statement list, flattened, copied out of the
// allocator and freed, then the allocator reset for the next round.

#include <benchmark/benchmark.h>

#include <cstring>
#include <set>
#include <string>

#include <utility/ut_memory.h>

#include "frontend/lexer/tokens.h"
#include "frontend/tree/tree_builder.h"

namespace {

class BenchBuilder : public PT_BUILDER_T<char> {
 public:
  explicit BenchBuilder(_memory_context* memory) : PT_BUILDER_T<char>(memory) {}
  const char* namehash_add(const char* name) override { return names.insert(name).first->c_str(); }
  std::set<std::string> names;
};

_M_parse_tree_T<char> token(std::uint16_t code, const char* text, std::uint64_t position) {
  _M_parse_tree_T<char> n;
  n.set_tag(kPtLeaf);
  n.leaf.text = text;
  n.leaf.position = position;
  n.leaf.length = std::strlen(text);
  n.leaf.code = code;
  return n;
}

void BM_BuildRollCopyRelease(benchmark::State& state) {
  _memory_context* memory = ut_new_memory_context();
  const int statements = static_cast<int>(state.range(0));
  {
    BenchBuilder b(memory);
    std::uint64_t nodes = 0;
    for (auto _ : state) {
      b.node_allocator.reset();
      _M_parse_tree_T<char> list = b.yr1(Stmts, token(M_EOL, "\n", 0));
      for (int i = 0; i < statements; ++i) {
        std::uint64_t p = static_cast<std::uint64_t>(i) * 10;
        auto sum = b.yr3(Add, token(M_ID, "a", p + 4), token(M_ADD, "+", p + 6), token(M_ID, "b", p + 8));
        auto assign = b.yr3(Assign, token(M_ID, "x", p), token(M_EQ, "=", p + 2), sum);
        list = b.tree_cat(list, b.yr2(ExprStmt, assign, token(M_SEMI, ";", p + 9)));
      }
      _M_parse_tree_T<char>* root = b.wrap(b.yr1(FileGoal, b.roll_up(list)));
      _M_parse_tree_T<char>* copy = copy_parse_tree(memory, root);
      benchmark::DoNotOptimize(copy);
      delete_parse_tree(memory, copy);
    }
    nodes = count_tree_nodes(&b.root_node, 0);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * statements);
    state.counters["tree_nodes"] = static_cast<double>(nodes);
  }
  if (ut_mem_live_blocks(memory) != 0) state.SkipWithError("blocks left after the allocator was destroyed");
  ut_delete_memory_context(memory);
}
BENCHMARK(BM_BuildRollCopyRelease)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
