// Translation benchmark: the bench corpus parsed, translated into IR terms
// and freed, file by file, beside the parse alone of the same files in the
// same run. Only the files that translate are timed (a file that raises
// stops early and would flatter the rate); the others are counted.
// Reports MB/s of source for both, and their ratio.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fl/except.h>
#include <ir/ir_term.h>
#include <utility/ut_memory.h>
#include <utility/ut_warning.h>

#include "bench/bench_corpus.h"
#include "m2ir/driver.h"
#include "m2ir/front_end_contexts.h"

namespace {

bool no_function(void*, void*, const char*) { return false; }
bool no_variable(void*, const char*) { return false; }

// One translation of `text` as the file "bench.m"; false when it raised.
bool translate(_M_to_IR_T<char>* context, const std::string& text) {
  static const char* const file = "bench.m";
  const char* code = context->intern_name("bench");
  bool script = false;
  unsigned long positions_count = 0, pragma_count = 0, called_count = 0;
  unsigned long* positions = nullptr;
  M_token_T<char>* pragmas = nullptr;
  _constant** called = nullptr;
  term_node* term = nullptr;
  bool ok = true;
  try {
    term = convert_M_to_IR<char>(&script, nullptr, &positions_count, &positions, &pragma_count, &pragmas,
                                 &called_count, &called, nullptr, context, code, file,
                                 reinterpret_cast<const unsigned char*>(text.c_str()), text.size(), kGoalFile, 0,
                                 nullptr, nullptr, &no_function, nullptr, nullptr, nullptr, &no_variable, nullptr, 0,
                                 nullptr, false);
  } catch (const fl::except::IMsgIDException&) {
    ok = false;
  }
  mir_release_translation(context, term, positions, pragmas, called_count, called);
  return ok;
}

struct bench_set_up {
  _M_front_end_contexts_T<char>* contexts =
      mps_new_M_front_end_contexts<char>(utGetMemoryContext(), utGetWarningContext());
  std::vector<std::string> files;
  std::size_t not_translated = 0;

  bench_set_up() {
    for (std::string& text : mfe_bench::corpus_files()) {
      if (translate(contexts->M_to_IR_ptr, text)) {
        files.push_back(std::move(text));
      } else {
        ++not_translated;
      }
    }
  }
};

bench_set_up& set_up() {
  static bench_set_up s;
  return s;
}


void BM_ParseOnly(benchmark::State& state) {
  bench_set_up& s = set_up();
  PARSER_T<char>* parser = s.contexts->M_to_IR_ptr->parser;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : s.files) {
      parser->set_buffer(reinterpret_cast<const unsigned char*>(text.c_str()), text.size(), "bench.m", kGoalFile);
      benchmark::DoNotOptimize(parser->parse(kGoalFile));
      bytes += text.size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["files"] = static_cast<double>(s.files.size());
  state.counters["files_not_translated"] = static_cast<double>(s.not_translated);
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_ParseAndTranslate(benchmark::State& state) {
  bench_set_up& s = set_up();
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : s.files) {
      benchmark::DoNotOptimize(translate(s.contexts->M_to_IR_ptr, text));
      bytes += text.size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["files"] = static_cast<double>(s.files.size());
  const mps_live_counts live = mps_ir_live_counts(s.contexts->M_to_IR_ptr->ir_context);
  state.counters["live_terms_after"] = static_cast<double>(live.terms);
}
BENCHMARK(BM_ParseAndTranslate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
