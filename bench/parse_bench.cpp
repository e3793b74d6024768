// Parse benchmark: tokens to a complete tree and back to freed memory, over
// the bench corpus; and the memory of checking one large file.
// Reports MB/s, the bytes of tree per source byte and the peak memory of a
// check per source byte.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fl/except.h>
#include <kobs/call_log.h>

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

// The path a file is parsed under: a class file's must be named after its
// class (classdef [(attributes)] Name ...), or its class is not processed.
std::string path_of(const std::string& text) {
  if (text.compare(0, 9, "classdef ") != 0) return "/bench/f.m";
  std::size_t at = 9;
  if (text[at] == '(') at = text.find(')', at) + 2;
  const std::size_t end = text.find_first_of(" <\n", at);
  return "/bench/" + text.substr(at, end - at) + ".m";
}

bool is_class_file(const std::string& text) { return text.compare(0, 9, "classdef ") == 0; }

bool parses(MPARSER_T<char>& parser, const std::string& text, const std::string& path) {
  parser.set_buffer(reinterpret_cast<const unsigned char*>(text.c_str()), text.size(), path.c_str(), 0);
  try {
    return parser.parse(0) != nullptr;
  } catch (const fl::except::IUserException&) {
    // A class that the class object system refused.
    return false;
  }
}

// Only the files that parse are timed: a file with a syntax error stops
// early and would flatter the rate.
std::vector<std::string> parsable(const std::vector<std::string>& files, std::size_t* rejected) {
  MPARSER_T<char> parser(utGetMemoryContext(), utGetWarningContext());
  std::vector<std::string> out;
  for (const std::string& text : files) {
    if (parses(parser, text, path_of(text))) {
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
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> out;
    for (const std::string& text : corpus) out.push_back(path_of(text));
    return out;
  }();
  std::size_t bytes = 0, tree_bytes = 0, failed = 0;
  const std::size_t before = counting.live;
  {
    MPARSER_T<char> parser(memory, utGetWarningContext());
    for (auto _ : state) {
      for (std::size_t i = 0; i < corpus.size(); ++i) {
        const std::string& text = corpus[i];
        if (!parses(parser, text, paths[i])) ++failed;
        bytes += text.size();
      }
    }
    // The nodes of the finished trees, counted once, untimed. (The allocator
    // keeps its first chunk from file to file, so the growth of the heap
    // would miss the trees of small files.)
    for (std::size_t i = 0; i < corpus.size(); ++i) {
      const std::string& text = corpus[i];
      parser.set_buffer(reinterpret_cast<const unsigned char*>(text.c_str()), text.size(), paths[i].c_str(), 0);
      tree_bytes += count_tree_nodes(parser.parse(0), 0) * sizeof(_M_parse_tree_T<char>);
    }
  }
  std::size_t corpus_bytes = 0;
  for (const std::string& text : corpus) corpus_bytes += text.size();
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["tree_bytes_per_source_byte"] =
      static_cast<double>(tree_bytes) / static_cast<double>(corpus_bytes);
  state.counters["files"] = static_cast<double>(corpus.size());
  state.counters["files_with_errors_skipped"] = static_cast<double>(rejected);
  state.counters["failed_files"] = static_cast<double>(failed);
  state.counters["bytes_left_after_delete"] = static_cast<double>(counting.live - before);
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

// The class files of the corpus alone, under their own names (arg 1) and
// under a name that fits no class (arg 0), which stops class processing
// at its path check: the difference is the time of class processing and
// of the class object system's calls.
void BM_ParseClassFiles(benchmark::State& state) {
  static std::size_t rejected = 0;
  static const std::vector<std::string> classes = [] {
    std::vector<std::string> out;
    for (const std::string& text : parsable(mfe_bench::corpus_files(), &rejected)) {
      if (is_class_file(text)) out.push_back(text);
    }
    return out;
  }();
  const bool processed = state.range(0) != 0;
  std::vector<std::string> paths;
  for (const std::string& text : classes) paths.push_back(processed ? path_of(text) : "/bench/0.m");
  MPARSER_T<char> parser(utGetMemoryContext(), utGetWarningContext());
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < classes.size(); ++i) {
      benchmark::DoNotOptimize(parses(parser, classes[i], paths[i]));
      bytes += classes[i].size();
    }
    // The class object system stand-in keeps a log of its calls.
    state.PauseTiming();
    kobs::fake::reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["files"] = static_cast<double>(classes.size());
}
BENCHMARK(BM_ParseClassFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

// Resident memory of the process, from /proc/self/status: the current size
// (VmRSS) or its peak (VmHWM), in bytes; 0 when it cannot be read.
std::size_t resident_bytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') {
      return static_cast<std::size_t>(std::strtoull(line.c_str() + n + 1, nullptr, 10)) * 1024;
    }
  }
  return 0;
}

// Restarts the count of the peak resident size; false where the system
// does not allow it.
bool restart_peak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// The memory of `mfe check` on one large file, measured as /usr/bin/time
// measures it: the peak resident size of the process while the file is read
// into one text and parsed into its tree, above the size before, per byte of
// the file. The file is one function file of the bench generator
// (make_corpus.py --one-file) that parses whole.
void BM_CheckLargeFile(benchmark::State& state) {
  const char* path = MFE_BENCH_ONE_FILE;
  static _memory_context* memory = counting_context();
  // The first run of the process, kept for every repetition.
  static bool first = true;
  static std::size_t first_peak = 0;
  std::size_t size = 0, peak = 0, tree = 0, held = 0;
  bool measured = true;
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    const std::size_t base = resident_bytes("VmRSS");
    measured = restart_peak() && measured;
    state.ResumeTiming();
    {
      std::ifstream in(path, std::ios::binary | std::ios::ate);
      std::string text(static_cast<std::size_t>(in.tellg()), '\0');
      in.seekg(0);
      in.read(text.data(), static_cast<std::streamsize>(text.size()));
      const std::size_t before = counting.live;
      counting.peak = before;
      MPARSER_T<char> parser(memory, utGetWarningContext());
      parser.set_buffer(reinterpret_cast<const unsigned char*>(text.c_str()), text.size(), nullptr, 0);
      auto* root = parser.parse(0);
      if (root == nullptr) state.SkipWithError("the large file does not parse");
      state.PauseTiming();
      peak = resident_bytes("VmHWM") - base;
      if (first) first_peak = peak;
      first = false;
      tree = root ? count_tree_nodes(root, 0) * sizeof(_M_parse_tree_T<char>) : 0;
      held = counting.peak - before;
      size = text.size();
      state.ResumeTiming();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(size) * state.iterations());
  const double bytes = static_cast<double>(size);
  state.counters["peak_bytes_per_source_byte"] = measured ? static_cast<double>(peak) / bytes : -1;
  // The first run also pays what a fresh process pays once (code pages,
  // name tables, heap that later runs reuse), as `mfe check` does.
  state.counters["first_run_peak_bytes_per_source_byte"] = measured ? static_cast<double>(first_peak) / bytes : -1;
  state.counters["tree_bytes_per_source_byte"] = static_cast<double>(tree) / bytes;
  // The peak of what the parser took from its memory context (node chunks
  // and whatever else it allocates there), beside the nodes the tree uses.
  state.counters["parser_heap_bytes_per_source_byte"] = static_cast<double>(held) / bytes;
  state.counters["source_megabytes"] = bytes / 1e6;
}
BENCHMARK(BM_CheckLargeFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
