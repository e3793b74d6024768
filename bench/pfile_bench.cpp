// Encoding and decoding speed of P-files over a synthetic source of many
// short statements (names repeat, as in real code), and encoding of sources
// whose names are all distinct (a large code base in one file), whose rate
// per token must hold as the count of names grows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "frontend/pfile/pfile_encoder.h"
#include "frontend/pfile/pread.h"

namespace {

struct Tok {
  unsigned kind;
  std::string text;
};

std::vector<Tok> synthetic_tokens(int statements) {
  std::vector<Tok> out;
  for (int i = 0; i < statements; ++i) {
    out.push_back({40, "var" + std::to_string(i % 500)});
    out.push_back({95, "="});
    out.push_back({40, "fn" + std::to_string(i % 50)});
    out.push_back({52, "("});
    out.push_back({42, std::to_string(i % 1000)});
    out.push_back({51, ","});
    out.push_back({44, "'text" + std::to_string(i % 200) + "'"});
    out.push_back({53, ")"});
    out.push_back({50, ";"});
    out.push_back({100, "\n"});
  }
  return out;
}

PfileImage encode(const std::vector<Tok>& tokens) {
  PfileEncoder enc;
  for (const auto& t : tokens) enc.add(t.kind, reinterpret_cast<const unsigned char*>(t.text.data()), t.text.size());
  return enc.finish(true, 11);
}

void BM_Encode(benchmark::State& state) {
  const auto tokens = synthetic_tokens(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PfileImage image = encode(tokens);
    benchmark::DoNotOptimize(image.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(tokens.size()));
}
BENCHMARK(BM_Encode)->Arg(1000)->Arg(20000);

// `names` assignments `nameK = K;`, every name new.
std::vector<Tok> distinct_name_tokens(int names) {
  std::vector<Tok> out;
  for (int i = 0; i < names; ++i) {
    out.push_back({40, "name" + std::to_string(i)});
    out.push_back({95, "="});
    out.push_back({42, std::to_string(i)});
    out.push_back({50, ";"});
    out.push_back({100, "\n"});
  }
  return out;
}

void BM_EncodeDistinctNames(benchmark::State& state) {
  const auto tokens = distinct_name_tokens(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PfileImage image = encode(tokens);
    benchmark::DoNotOptimize(image.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(tokens.size()));
}
BENCHMARK(BM_EncodeDistinctNames)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

void BM_DecodeAndStep(benchmark::State& state) {
  const PfileImage image = encode(synthetic_tokens(static_cast<int>(state.range(0))));
  Pread reader;
  std::size_t tokens = 0;
  for (auto _ : state) {
    reader.getData(image.data(), image.size());
    while (reader.getRawKind() != 0) {
      benchmark::DoNotOptimize(reader.getSpelling());
      reader.step();
    }
    tokens = reader.tokenCount();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(tokens));
}
BENCHMARK(BM_DecodeAndStep)->Arg(1000)->Arg(20000);

}  // namespace

BENCHMARK_MAIN();
