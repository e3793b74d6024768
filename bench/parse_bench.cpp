// Parse benchmark: tokens to a complete tree and back to freed memory, over
// the bench corpus.
// Reports MB/s and the peak bytes of tree per source byte.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_corpus.h"
#include "frontend/parser/parser.h"

namespace {

// Counts the bytes a memory context has out, and their peak, by wrapping
// its functions (the context keeps its own bookkeeping).
struct Counting {
  ut_alloc_fn alloc;
  ut_free_fn free;
  std::size_t live = 0;
  std::size_t peak = 0;
};
Counting counting;
constexpr std::size_t kHeader = sizeof(std::max_align_t);

void* counting_alloc(_memory_context* c, std::size_t size) {
  auto* block = static_cast<char*>(counting.alloc(c, size + kHeader));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  counting.live += size;
  if (counting.live > counting.peak) counting.peak = counting.live;
  return block + kHeader;
}

void counting_free(_memory_context* c, void* p) {
  if (!p) return;
  char* block = static_cast<char*>(p) - kHeader;
  std::size_t size;
  std::memcpy(&size, block, sizeof size);
  counting.live -= size;
  counting.free(c, block);
}

void* counting_realloc(_memory_context* c, void* p, std::size_t size) {
  void* fresh = counting_alloc(c, size);
  if (fresh && p) {
    std::size_t old;
    std::memcpy(&old, static_cast<char*>(p) - kHeader, sizeof old);
    std::memcpy(fresh, p, old < size ? old : size);
    counting_free(c, p);
  }
  return fresh;
}

_memory_context* counting_context() {
  _memory_context* ctx = ut_new_memory_context();
  counting.alloc = ctx->alloc;
  counting.free = ctx->free;
  ctx->alloc = counting_alloc;
  ctx->free = counting_free;
  ctx->realloc = counting_realloc;
  return ctx;
}

// Only the files that parse are timed: a file with a syntax error stops
// early and would flatter the rate.
std::vector<std::string> parsable(const std::vector<std::string>& files, std::size_t* rejected) {
  MPARSER_T<char> parser(utGetMemoryContext(), utGetWarningContext());
  std::vector<std::string> out;
  for (const std::string& text : files) {
    parser.set_buffer(reinterpret_cast<const unsigned char*>(text.c_str()), text.size(), nullptr, 0);
    if (parser.parse(0)) {
      out.push_back(text);
    } else {
      ++*rejected;
    }
  }
  return out;
}

void BM_Parse(benchmark::State& state) {
  static std::size_t rejected = 0;
  static const std::vector<std::string> corpus = parsable(mfe_bench::corpus_files(), &rejected);
  static _memory_context* memory = counting_context();
  std::size_t bytes = 0, tree_bytes = 0, failed = 0;
  const std::size_t before = counting.live;
  {
    MPARSER_T<char> parser(memory, utGetWarningContext());
    const std::size_t base = counting.live;
    for (auto _ : state) {
      for (const std::string& text : corpus) {
        counting.peak = counting.live;
        parser.set_buffer(reinterpret_cast<const unsigned char*>(text.c_str()), text.size(), nullptr, 0);
        auto* tree = parser.parse(0);
        if (!tree) ++failed;
        benchmark::DoNotOptimize(tree);
        bytes += text.size();
        tree_bytes += counting.peak - base;
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  // Each file's peak of parser memory above the idle parser, over its size.
  state.counters["tree_bytes_per_source_byte"] = static_cast<double>(tree_bytes) / static_cast<double>(bytes);
  state.counters["files"] = static_cast<double>(corpus.size());
  state.counters["files_with_errors_skipped"] = static_cast<double>(rejected);
  state.counters["failed_files"] = static_cast<double>(failed);
  state.counters["bytes_left_after_delete"] = static_cast<double>(counting.live - before);
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

// The lexer's share of BM_Parse: the same files through the parser's own
// lexer, every token read and nothing built. BM_Parse minus this is the
// time of the automaton, the grammar actions and the tree.
void BM_LexSameFiles(benchmark::State& state) {
  static std::size_t rejected = 0;
  static const std::vector<std::string> corpus = parsable(mfe_bench::corpus_files(), &rejected);
  MPARSER_T<char> parser(utGetMemoryContext(), utGetWarningContext());
  std::size_t bytes = 0, tokens = 0;
  M_token_T<char> token{};
  for (auto _ : state) {
    for (const std::string& text : corpus) {
      parser.set_buffer(reinterpret_cast<const unsigned char*>(text.c_str()), text.size(), nullptr, 0);
      parser.lexer.initial_lstate(0);
      do {
        parser.lexer.next_token(&token);
        ++tokens;
      } while (token.code != M_EOI);
      bytes += text.size();
    }
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["bytes_per_token"] = static_cast<double>(bytes) / static_cast<double>(tokens);
}
BENCHMARK(BM_LexSameFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
