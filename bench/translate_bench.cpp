// Translation benchmark: M source parsed, translated into IR terms and
// freed, beside the parse alone of the same text in the same run.
//
// Three inputs, each at three sizes (1x, 2x, 4x), so that the rate shows
// whether the cost grows with the input's size alone:
//   - BM_TranslateCorpus: the bench corpus as a code base, file by file
//     (a quarter, a half and all of it);
//   - BM_TranslateScript: one script made of the corpus's function bodies
//     (1, 2 and 4 MB): every name of it lives in one scope;
//   - BM_TranslateOneFile: one function file of the one-file corpus's
//     functions (1, 2 and 4 MB), whose names are as many as a large code
//     base has.
// Each iteration parses the text alone, then parses, translates and frees
// it; the iteration time is the translation's. Counters: parse_MB/s is the
// parse alone, translate_x_parse the translation's time over the parse's.
// Only the files that translate are timed (a file that raises stops early
// and would flatter the rate); the others are counted.
//
// The host answers as a sensible one would for this code: the builtins the
// corpus calls are functions, no variable is predefined, and a file is
// named after the function or class it defines.
//
// For instruction counts run one iteration under callgrind, collecting in
// the two passes: valgrind --tool=callgrind --toggle-collect='*parse_pass*'
// (or '*translate_pass*') translate_bench --benchmark_min_time=0
// --benchmark_filter=...
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <fl/except.h>
#include <ir/ir_term.h>
#include <kobs/call_log.h>
#include <utility/ut_memory.h>
#include <utility/ut_warning.h>

#include "bench/bench_corpus.h"
#include "m2ir/driver.h"
#include "m2ir/front_end_contexts.h"

namespace {

// The functions the corpus calls that it does not define.
const std::unordered_set<std::string_view>& builtins() {
  static const std::unordered_set<std::string_view> names = {
      "zeros", "ones",    "size",  "numel",   "sum",     "max",    "min",     "abs",    "sqrt",
      "floor", "strcat",  "sprintf", "isempty", "cellfun", "repmat", "reshape", "find",   "any",
      "pi",    "fprintf", "disp",  "hold",    "format",  "warning", "close",  "clc"};
  return names;
}

bool is_function(void*, void*, const char* name) { return builtins().count(name) != 0; }
bool no_variable(void*, const char*) { return false; }

// One source text with the names it is translated under.
struct source {
  std::string text;
  std::string file;  // "/bench/NAME.m"
  std::string code;  // NAME
};

// The name a file defines: the class of `classdef [(attributes)] Name ...`,
// the function of `function [outputs =] name(...)`; "bench" otherwise.
std::string defined_name(const std::string& text) {
  std::size_t at = std::string::npos, end = std::string::npos;
  if (text.compare(0, 9, "classdef ") == 0) {
    at = 9;
    if (text[at] == '(') at = text.find(')', at) + 2;
    end = text.find_first_of(" <\n", at);
  } else if (text.compare(0, 9, "function ") == 0) {
    const std::size_t line = text.find('\n');
    const std::size_t equals = text.find('=');
    at = equals != std::string::npos && equals < line ? equals + 1 : 9;
    at = text.find_first_not_of(' ', at);
    end = text.find_first_of("( \n", at);
  }
  if (at == std::string::npos || end == std::string::npos || end <= at) return "bench";
  return text.substr(at, end - at);
}

source make_source(std::string text) {
  std::string name = defined_name(text);
  return {std::move(text), "/bench/" + name + ".m", name};
}

// One translation of `s`; false when it raised.
bool translate(_M_to_IR_T<char>* context, const source& s) {
  const char* code = context->intern_name(s.code.c_str());
  bool script = false;
  unsigned long positions_count = 0, pragma_count = 0, called_count = 0;
  unsigned long* positions = nullptr;
  M_token_T<char>* pragmas = nullptr;
  _constant** called = nullptr;
  term_node* term = nullptr;
  bool ok = true;
  try {
    term = convert_M_to_IR<char>(&script, nullptr, &positions_count, &positions, &pragma_count, &pragmas,
                                 &called_count, &called, nullptr, context, code, s.file.c_str(),
                                 reinterpret_cast<const unsigned char*>(s.text.c_str()), s.text.size(), kGoalFile, 0,
                                 nullptr, nullptr, &is_function, nullptr, nullptr, nullptr, &no_variable, nullptr, 0,
                                 nullptr, false);
  } catch (const fl::except::IMsgIDException&) {
    ok = false;
  }
  mir_release_translation(context, term, positions, pragmas, called_count, called);
  return ok;
}

// The passes are kept out of line so that callgrind can collect in them
// alone (--toggle-collect).
[[gnu::noinline]] void parse_pass(PARSER_T<char>* parser, const std::vector<source>& sources) {
  for (const source& s : sources) {
    parser->set_buffer(reinterpret_cast<const unsigned char*>(s.text.c_str()), s.text.size(), s.file.c_str(),
                       kGoalFile);
    benchmark::DoNotOptimize(parser->parse(kGoalFile));
  }
}

[[gnu::noinline]] void translate_pass(_M_to_IR_T<char>* context, const std::vector<source>& sources) {
  for (const source& s : sources) benchmark::DoNotOptimize(translate(context, s));
}

// The front-end contexts every benchmark translates with.
_M_front_end_contexts_T<char>* contexts() {
  static _M_front_end_contexts_T<char>* c =
      mps_new_M_front_end_contexts<char>(utGetMemoryContext(), utGetWarningContext());
  return c;
}

// The sources of `texts` that translate, and the count of those that do not.
struct input {
  std::vector<source> sources;
  std::size_t bytes = 0;
  std::size_t not_translated = 0;
};

input translatable(std::vector<std::string> texts) {
  input in;
  for (std::string& text : texts) {
    source s = make_source(std::move(text));
    if (translate(contexts()->M_to_IR_ptr, s)) {
      in.bytes += s.text.size();
      in.sources.push_back(std::move(s));
    } else {
      ++in.not_translated;
    }
  }
  kobs::fake::reset();
  return in;
}

// Times the parse alone and the translation of `in`, iteration by
// iteration, so that a change of the machine's load falls on both.
void run(benchmark::State& state, const input& in) {
  _M_to_IR_T<char>* context = contexts()->M_to_IR_ptr;
  using clock = std::chrono::steady_clock;
  double parse_seconds = 0, translate_seconds = 0;
  for (auto _ : state) {
    const clock::time_point start = clock::now();
    parse_pass(context->parser, in.sources);
    const clock::time_point parsed = clock::now();
    translate_pass(context, in.sources);
    const clock::time_point translated = clock::now();
    // The class object system stand-in keeps a log of its calls.
    kobs::fake::reset();
    const double p = std::chrono::duration<double>(parsed - start).count();
    const double t = std::chrono::duration<double>(translated - parsed).count();
    parse_seconds += p;
    translate_seconds += t;
    state.SetIterationTime(t);
  }
  const double bytes = static_cast<double>(in.bytes) * static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["parse_MB/s"] = parse_seconds > 0 ? bytes / parse_seconds / (1024.0 * 1024.0) : 0;
  state.counters["translate_x_parse"] = parse_seconds > 0 ? translate_seconds / parse_seconds : 0;
  state.counters["source_MB"] = static_cast<double>(in.bytes) / (1024.0 * 1024.0);
  state.counters["files"] = static_cast<double>(in.sources.size());
  state.counters["files_not_translated"] = static_cast<double>(in.not_translated);
  const mps_live_counts live = mps_ir_live_counts(context->ir_context);
  state.counters["live_terms_after"] = static_cast<double>(live.terms);
}

// The first files of the corpus that make up `fraction` of its bytes.
std::vector<std::string> corpus_part(double fraction) {
  std::vector<std::string> files = mfe_bench::corpus_files();
  std::size_t total = 0;
  for (const std::string& f : files) total += f.size();
  const double limit = fraction * static_cast<double>(total);
  std::size_t kept = 0, bytes = 0;
  while (kept < files.size() && static_cast<double>(bytes) < limit) bytes += files[kept++].size();
  files.resize(kept);
  return files;
}

constexpr std::size_t kMegabyte = 1024 * 1024;

// The function bodies of the corpus, one after another, as one script of
// at least `megabytes`: each function file loses its `function` line and
// its closing `end`; class files are left out.
std::string corpus_script(std::size_t megabytes) {
  std::string script;
  for (const std::string& file : mfe_bench::corpus_files()) {
    if (script.size() >= megabytes * kMegabyte) break;
    if (file.compare(0, 9, "function ") != 0) continue;
    const std::size_t body = file.find('\n') + 1;
    const std::size_t end = file.rfind("\nend\n");
    if (end == std::string::npos || end < body) continue;
    script.append(file, body, end + 1 - body);
  }
  return script;
}

// One function file of at least `megabytes`, made of the functions of the
// one-file corpus that translate alone, each renamed f1, f2, ... (the
// corpus names its functions with the words its variables use, and in one
// file a variable named like a function of the file is an error).
std::string one_file_part(std::size_t megabytes) {
  std::ifstream in(MFE_BENCH_ONE_FILE, std::ios::binary);
  std::ostringstream read;
  read << in.rdbuf();
  const std::string all = read.str();
  std::string file;
  std::size_t count = 0;
  for (std::size_t at = 0; at < all.size() && file.size() < megabytes * kMegabyte;) {
    const std::size_t next = std::min(all.find("\nfunction ", at), all.size());
    const std::string function = all.substr(at, next + 1 - at);
    at = next + 1;
    const std::size_t name = function.find('=') + 1;
    const std::size_t paren = function.find('(', name);
    if (name == 0 || paren == std::string::npos) continue;
    std::string renamed = function.substr(0, name) + " f" + std::to_string(++count) + function.substr(paren);
    if (translate(contexts()->M_to_IR_ptr, make_source(renamed))) file += renamed;
  }
  return file;
}

// The input of one benchmark at one scale, made when first asked for, so
// that a filtered run makes only what it times.
template <class Make>
const input& at_scale(std::map<std::int64_t, input>& made, std::int64_t scale, Make make) {
  auto found = made.find(scale);
  if (found == made.end()) found = made.emplace(scale, make(scale)).first;
  return found->second;
}

void BM_TranslateCorpus(benchmark::State& state) {
  static std::map<std::int64_t, input> made;
  run(state, at_scale(made, state.range(0), [](std::int64_t scale) {
        return translatable(corpus_part(static_cast<double>(scale) / 4));
      }));
}

void BM_TranslateScript(benchmark::State& state) {
  static std::map<std::int64_t, input> made;
  run(state, at_scale(made, state.range(0), [](std::int64_t scale) {
        return translatable({corpus_script(static_cast<std::size_t>(scale))});
      }));
}

void BM_TranslateOneFile(benchmark::State& state) {
  static std::map<std::int64_t, input> made;
  run(state, at_scale(made, state.range(0), [](std::int64_t scale) {
        return translatable({one_file_part(static_cast<std::size_t>(scale))});
      }));
}

// The scales of each input: 1x, 2x, 4x.
void scales(benchmark::internal::Benchmark* b) {
  for (int scale : {1, 2, 4}) b->Arg(scale);
  b->ArgName("x")->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_TranslateCorpus)->Apply(scales);
BENCHMARK(BM_TranslateScript)->Apply(scales);
BENCHMARK(BM_TranslateOneFile)->Apply(scales);

}  // namespace

BENCHMARK_MAIN();
