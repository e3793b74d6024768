// Lexing speed over a deterministic M corpus written by bench/make_corpus.py:
// the tokenizer alone, the narrow lexer and the UTF-16 lexer, in MB/s of
// source. The corpus sizes 1x and 4x show that the time stays linear.
//
// The corpus is the one the build writes, or $MFE_LEXER_CORPUS.
//
// BM_ScanFloor and BM_TableScanFloor are references, not M's tokenizer:
// scans that only find where tokens start, with no context and nothing
// stored, the bounds of a scanner that branches on each token's first
// character and of one that steps a table of states per byte. The shared
// build machine runs in faster and slower spells (the same binary swings by
// up to a half between them), so read the tokenizer and the lexers against
// the floors of the same run. In a fast spell (one core, taskset, 8 MB
// corpus) both floors run at about 500 MB/s, the tokenizer at about 320 MB/s
// (0.63 of the first floor), the narrow lexer at about 230 MB/s and the
// UTF-16 lexer at about 330 MB/s of UTF-16 bytes; in a slow spell all of
// them at about 0.7 of that. Instruction counts (valgrind --tool=callgrind)
// do not depend on the spell: compare those when judging a change.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <fl/i18n.h>
#include <tokenizer/mtok.h>

#include "bench/bench_corpus.h"
#include "frontend/lexer/lexer.h"

namespace {

using mfe_bench::corpus;

std::string scaled(int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += corpus();
  return s;
}

void BM_Tokenizer(benchmark::State& state) {
  std::string text = scaled(static_cast<int>(state.range(0)));
  MTOK_T<char> tok;
  std::size_t tokens = 0;
  for (auto _ : state) {
    tok.initialize(reinterpret_cast<const unsigned char*>(text.data()), text.size(), false);
    while (tok.next_token() != 0) ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Tokenizer)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The least any scanner of this corpus does: one pass that finds where
// tokens start, a byte at a time (names and numbers, blank runs, line ends,
// comments to the end of the line, quoted strings, every other byte alone),
// with no state, no token kinds and nothing stored. It is not M's tokenizer;
// it measures what the machine allows a byte-at-a-time scan of this text, a
// bound that the tokenizer, which does all of that and more, cannot pass.
void BM_ScanFloor(benchmark::State& state) {
  std::string text = scaled(static_cast<int>(state.range(0)));
  enum : unsigned char { other, word, blank, line, percent, quote };
  static constexpr auto classes = [] {
    struct table_t {
      unsigned char c[256];
    } t{};
    for (int c = 'a'; c <= 'z'; ++c) t.c[c] = t.c[c - 'a' + 'A'] = word;
    for (int c = '0'; c <= '9'; ++c) t.c[c] = word;
    t.c[int{'_'}] = word;
    t.c[int{' '}] = t.c[int{'\t'}] = blank;
    t.c[int{'\n'}] = line;
    t.c[int{'%'}] = percent;
    t.c[int{'\''}] = quote;
    return t;
  }();
  std::size_t tokens = 0;
  for (auto _ : state) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
      switch (classes.c[*p++]) {
        case word:
          while (p < end && classes.c[*p] == word) ++p;
          break;
        case blank:
          while (p < end && classes.c[*p] == blank) ++p;
          break;
        case percent: {
          const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
          p = nl ? static_cast<const unsigned char*>(nl) : end;
          break;
        }
        case quote:
          while (p < end && *p != '\'' && *p != '\n') ++p;
          if (p < end && *p == '\'') ++p;
          break;
        default:
          break;
      }
      ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ScanFloor)->Arg(1)->Unit(benchmark::kMillisecond);

// The same bound for a scanner of the other kind: a table of states,
// stepped once per byte with no branch (names and numbers, blank runs,
// comments to the end of the line, strings, every other byte alone), that
// only counts where tokens start.
void BM_TableScanFloor(benchmark::State& state) {
  std::string text = scaled(static_cast<int>(state.range(0)));
  enum : unsigned char { other, word, blank, line, percent, quote, kClasses };
  enum : unsigned char { single, in_word, in_blanks, in_comment, in_string, string_closed, kStates };
  struct tables_t {
    unsigned char cls[256];
    unsigned char next[kStates][kClasses];
  };
  static constexpr tables_t t = [] {
    tables_t t{};
    for (int c = 'a'; c <= 'z'; ++c) t.cls[c] = t.cls[c - 'a' + 'A'] = word;
    for (int c = '0'; c <= '9'; ++c) t.cls[c] = word;
    t.cls[int{'_'}] = word;
    t.cls[int{' '}] = t.cls[int{'\t'}] = blank;
    t.cls[int{'\n'}] = line;
    t.cls[int{'%'}] = percent;
    t.cls[int{'\''}] = quote;
    for (int s = 0; s < kStates; ++s) {
      for (int c = 0; c < kClasses; ++c) {
        unsigned char n = c == word ? in_word : c == blank ? in_blanks : c == percent ? in_comment
                        : c == quote ? in_string : single;
        if (s == in_comment) n = c == line ? single : in_comment;
        if (s == in_string) n = c == quote ? string_closed : c == line ? single : in_string;
        t.next[s][c] = n;
      }
    }
    return t;
  }();
  std::size_t tokens = 0;
  for (auto _ : state) {
    unsigned s = single;
    for (unsigned char c : text) {
      unsigned n = t.next[s][t.cls[c]];
      tokens += (n != s) | (n == single);
      s = n;
    }
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TableScanFloor)->Arg(1)->Unit(benchmark::kMillisecond);

template <class T>
void lex_all(benchmark::State& state, const typename LEXER_T<T>::uchar_t* text, std::size_t size) {
  LEXER_T<T> lexer;
  M_token_T<T> t;
  std::size_t tokens = 0;
  for (auto _ : state) {
    lexer.set_buffer(text, size, nullptr, 0);
    do {
      lexer.next_token(&t);
      ++tokens;
    } while (t.code != M_EOI);
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size * sizeof(T)));
}

void BM_NarrowLexer(benchmark::State& state) {
  std::string text = scaled(static_cast<int>(state.range(0)));
  lex_all<char>(state, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}
BENCHMARK(BM_NarrowLexer)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_Utf16Lexer(benchmark::State& state) {
  std::u16string text = fl::i18n::to_ustring(scaled(static_cast<int>(state.range(0))));
  lex_all<char16_t>(state, reinterpret_cast<const unsigned short*>(text.data()), text.size());
}
BENCHMARK(BM_Utf16Lexer)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
